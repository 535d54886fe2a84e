// Links SDL2's window and a WebGL 2 (GLES 3.0) context: the calls the game's
// window makes in the browser.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

// Catches the wrong SDL header at compile time.
static_assert(SDL_MAJOR_VERSION == 2, "SDL.h must be SDL2's, not Emscripten's SDL 1 emulation");

namespace {
// Global because the main loop callback takes no arguments.
SDL_Window* window = nullptr;

void Frame() {
    SDL_Event e;
    // Drains the queue and discards the events.
    while (SDL_PollEvent(&e)) {
    }
    glClearColor(0.2f, 0.5f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}
}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::printf("SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // Context attributes must be set before the window is created to take effect.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window = SDL_CreateWindow("poolpark", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 360,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (window == nullptr || SDL_GL_CreateContext(window) == nullptr) {
        std::printf("window: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("GL %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // A rate of 0 lets the browser pace the frames through requestAnimationFrame. The final 1
    // simulates an endless loop, so control does not go on to the return.
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
