#pragma once

#include <string>

struct SDL_Window;

namespace pp {

// Xlib reports an X error by printing half a dozen lines and ending the process with status 1.
// With no working OpenGL driver, GLX's context request is refused that way while SDL opens the
// window. While a trap lives, the first X error is kept instead, so that the window can refuse to
// start in its own one line. Elsewhere (the browser, a build without Xlib) it catches nothing.
// One at a time, on the thread that opens the window.
class XErrorTrap {
  public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // "" while no error came, else the first, e.g. "the X server refused X_GLXCreateContext:
    // BadValue (integer parameter out of range for operation)". With a window, its display's
    // requests are flushed first, so that an error still on its way counts.
    std::string FirstError(SDL_Window* window) const;
};

}  // namespace pp
