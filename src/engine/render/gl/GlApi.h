#pragma once

// The OpenGL entry points: desktop OpenGL 3.3 core through libepoxy, or OpenGL ES 3.0 (WebGL 2)
// from the web toolchain's own headers. The renderer uses only what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define POOLPARK_GLES 1
#else
#include <epoxy/gl.h>
#endif
