#pragma once

// What the platform the programs are built for offers, for the few places that must differ.
namespace pp::Platform {

#ifdef __EMSCRIPTEN__
// The web build runs on the page's one thread (no SharedArrayBuffer needed to serve it).
inline constexpr bool kThreads = false;
inline constexpr bool kWeb = true;
#else
inline constexpr bool kThreads = true;
inline constexpr bool kWeb = false;
#endif

}  // namespace pp::Platform
