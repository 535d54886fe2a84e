// poolpark on the desktop: SDL2 + OpenGL 3.3 core.

#include "WindowPlatform.h"
#include "WindowProgram.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/GameSession.h"
#include "engine/services/Log.h"

namespace pp {
namespace {

// Woken this often while paused, to notice the window coming back.
constexpr int kPausedWaitMilliseconds = 100;

// SDL turns SIGINT and SIGTERM into a quit event; a closed terminal (SIGHUP) quits the same way:
// the play time written, the save flushed, a clean exit.
std::atomic<bool> g_hangUp{false};
void OnHangUp(int) {
    g_hangUp = true;
}

}  // namespace

const char* const WindowPlatform::kContextName = "OpenGL 3.3 core";

std::filesystem::path WindowPlatform::DefaultDataDir() {
    // No organisation folder: ~/.local/share/poolpark/, not poolpark/poolpark/.
    char* path = SDL_GetPrefPath("", "poolpark");
    if (!path)
        throw StartupError(std::string("no per-user data folder (") + SDL_GetError() + "); use --data-dir");
    std::filesystem::path dir(path);
    SDL_free(path);
    return dir;
}

std::filesystem::path WindowPlatform::FormerDataDir(const std::filesystem::path& dataDir) {
    // SDL_GetPrefPath("poolpark", "poolpark"), the folder before: inside the new one. Worked out,
    // not asked of SDL, which would create it.
    return dataDir / "poolpark";
}

std::filesystem::path WindowPlatform::DefaultLogFile() {
    return {};
}

std::filesystem::path WindowPlatform::DefaultEventsFile() {
    return {};
}

// SDL reads these attributes when it creates the window and context, so they must be set before
// either. macOS gives a 3.3 core context only when it is forward compatible.
void WindowPlatform::SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
}

int WindowPlatform::RunFrames(std::unique_ptr<Game> game) {
    while (game->StartStep(std::chrono::duration<double>::max())) {
    }
    while (!g_hangUp && game->Frame()) {
    }
    if (g_hangUp) Log::Info("hang-up signal: quitting");
    return game->Finish();
}

void WindowPlatform::WaitWhilePaused() {
    // With a null event SDL leaves whatever arrived in the queue for the next poll, and an event
    // ends the wait early.
    SDL_WaitEventTimeout(nullptr, kPausedWaitMilliseconds);
}

void WindowPlatform::FrameDrawn(Game&) {
    // The save is on disk once the frame's commit returns.
}

void WindowPlatform::PaceFrame(std::chrono::steady_clock::time_point due) {
    // A frame that is already late goes on without sleeping.
    if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
}

float WindowPlatform::SceneScaleLimit() {
    return 1.0f;
}

}  // namespace pp

int main(int argc, char** argv) {
    std::signal(SIGHUP, pp::OnHangUp);
    return pp::WindowMain(std::vector<std::string>(argv + 1, argv + argc));
}
