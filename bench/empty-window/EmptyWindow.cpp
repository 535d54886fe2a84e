// The yardstick for the window's frame and start-up figures: an SDL2 + OpenGL 3.3 core window
// that only clears and swaps, as fast as it can. bench/window-frames.sh runs it beside the game.
//
// usage: poolpark-empty-window [--size WxH] [--seconds S]
// prints "first frame shown at EPOCH" (wall-clock seconds, after the first swap) and, at the
// end, "frames N in S s: median frame M ms, mean frame A ms".

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Epoch() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    int width = 720, height = 1280;
    double seconds = 5.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--size") {
            if (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2) return 2;
        } else if (a == "--seconds") {
            seconds = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: poolpark-empty-window [--size WxH] [--seconds S]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "poolpark-empty-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "poolpark-empty-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    std::vector<double> frames;
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    for (bool quit = false; !quit;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) quit |= e.type == SDL_QUIT;
        glClearColor(0.62f, 0.83f, 0.96f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        const auto now = std::chrono::steady_clock::now();
        if (frames.empty() && last == start) std::printf("first frame shown at %.6f\n", Epoch());
        frames.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (std::chrono::duration<double>(now - start).count() >= seconds) break;
    }
    // The first frame's time is the start-up's, not a frame's.
    if (frames.size() > 1) frames.erase(frames.begin());
    double sum = 0.0;
    for (double f : frames) sum += f;
    std::sort(frames.begin(), frames.end());
    std::printf("frames %zu in %.2f s: median frame %.3f ms, mean frame %.3f ms\n", frames.size(),
                std::chrono::duration<double>(last - start).count(), frames[frames.size() / 2],
                sum / static_cast<double>(frames.size()));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
