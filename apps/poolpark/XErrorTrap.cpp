#include "XErrorTrap.h"

#ifdef POOLPARK_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace pp {

namespace {

struct XTrapCaught {
    Display* display = nullptr;
    std::string error;  // the error's own text
    int request = 0, minor = 0;
};

XErrorHandler gXTrapPrevious = nullptr;
XTrapCaught gXTrapCaught;

// No requests in here: an error handler must not make any.
int XTrapHandler(Display* display, XErrorEvent* e) {
    if (gXTrapCaught.display) return 0;
    char text[256] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    gXTrapCaught = {display, text, e->request_code, e->minor_code};
    return 0;
}

// The request's name as Xlib's own report gives it ("X_GLXCreateContext"), else its numbers.
std::string XTrapRequestName(const XTrapCaught& c) {
    std::string key = std::to_string(c.request);
    if (c.request >= 128) {
        // An extension's request is named by the extension and its minor code.
        int count = 0;
        char** names = XListExtensions(c.display, &count);
        for (int i = 0; i < count; ++i) {
            int major = 0, event = 0, error = 0;
            if (XQueryExtension(c.display, names[i], &major, &event, &error) && major == c.request) {
                key = std::string(names[i]) + "." + std::to_string(c.minor);
                break;
            }
        }
        if (names) XFreeExtensionList(names);
    }
    char name[128] = "";
    XGetErrorDatabaseText(c.display, "XRequest", key.c_str(), "", name, sizeof name);
    if (name[0]) return name;
    return "request " + std::to_string(c.request) + "." + std::to_string(c.minor);
}

}  // namespace

XErrorTrap::XErrorTrap() {
    gXTrapCaught = {};
    gXTrapPrevious = XSetErrorHandler(XTrapHandler);
}

XErrorTrap::~XErrorTrap() {
    XSetErrorHandler(gXTrapPrevious);
}

std::string XErrorTrap::FirstError(SDL_Window* window) const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
    if (!gXTrapCaught.display) return {};
    return "the X server refused " + XTrapRequestName(gXTrapCaught) + ": " + gXTrapCaught.error;
}

}  // namespace pp

#else

namespace pp {

XErrorTrap::XErrorTrap() = default;
XErrorTrap::~XErrorTrap() = default;

std::string XErrorTrap::FirstError(SDL_Window*) const {
    return {};
}

}  // namespace pp

#endif
