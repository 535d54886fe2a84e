// poolpark in a web browser: WebAssembly + WebGL 2. The page (web/shell.html) loads the assets'
// data file and calls main; the save lives in the browser's IndexedDB.

#include "WindowPlatform.h"
#include "WindowProgram.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/GameSession.h"
#include "engine/services/Log.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/time/World.h"

namespace pp {
namespace {

// The save's folder, kept in IndexedDB; the log and the event log stay in the page's memory (the
// console shows the log), so that a frame's copy to IndexedDB is the save alone.
constexpr const char* kSaveFolder = "/save";
constexpr const char* kScratchFolder = "/tmp/poolpark";

std::vector<std::string> gArgs;
std::unique_ptr<WindowPlatform::Game> gGame;
// Whether the start's pieces are all done (the session exists from then on).
bool gStarted = false;
bool gFirstPiece = true;
bool gFirstFrame = true;
// The start runs in pieces of about this much work, each its own task of the page: a page busy
// longer than about 50 ms at a time does not answer a tap, and its loading bar stands still.
constexpr std::chrono::duration<double> kStartPiece{0.008};
// The save's commits already copied to IndexedDB, and whether a copy is under way.
int gSyncedCommits = 0;
bool gSyncing = false;
// After a failed copy the next waits a while: storage that refuses (a private window, a full
// quota) is not asked every frame.
constexpr double kRetryMilliseconds = 2000.0;
double gRetryAt = 0.0;

void TellPage(const char* hook, const std::string& text) {
    // clang-format off
    EM_ASM({
        var hook = Module[UTF8ToString($0)];
        if (typeof hook == 'function') hook(UTF8ToString($1));
    }, hook, text.c_str());
    // clang-format on
}

void Fatal(const std::string& message) {
    std::cerr << "poolpark: " << message << "\n";
    TellPage("onFatal", message);
}

// Copies the save folder's changed files to IndexedDB; one copy at a time, the next one starts
// from its answer when more was committed meanwhile.
void SyncSave() {
    if (gSyncing || !gStarted || emscripten_get_now() < gRetryAt) return;
    const int commits = gGame->Session().SaveFile().Commits();
    if (commits == gSyncedCommits) return;
    gSyncing = true;
    gSyncedCommits = commits;
    // clang-format off
    EM_ASM({
        FS.syncfs(false, function(err) {
            if (err && !Module.ppSyncWarned) {
                Module.ppSyncWarned = true;
                console.warn('poolpark: the save could not be written to the browser storage (' + err +
                             '); progress is kept while the page stays open, and written when the storage takes it');
            }
            Module.ccall('poolpark_web_synced', null, ['number'], [err ? 0 : 1]);
        });
    });
    // clang-format on
}

// The canvas' drawing size follows its size on the page (the page keeps it portrait), in the
// screen's own pixels.
void FollowCanvasSize() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const int width = static_cast<int>(std::lround(cssWidth));
    const int height = static_cast<int>(std::lround(cssHeight));
    int current[2] = {0, 0};
    SDL_GetWindowSize(window, &current[0], &current[1]);
    if (width >= 64 && height >= 64 && (width != current[0] || height != current[1]))
        SDL_SetWindowSize(window, width, height);
}

void Finish() {
    emscripten_cancel_main_loop();
    const int status = gGame->Finish();
    SyncSave();
    Log::Info("poolpark stopped with status " + std::to_string(status));
    TellPage("onExit", std::to_string(status));
}

void OneFrame() {
    try {
        FollowCanvasSize();
        if (!gGame->Frame()) {
            Finish();
            return;
        }
        if (gFirstFrame) {
            gFirstFrame = false;
            TellPage("onFirstFrame", "");
        }
        // clang-format off
        EM_ASM({ if (typeof Module.onFrame == 'function') Module.onFrame($0); }, static_cast<int>(Time::frameCount));
        // clang-format on
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        Log::Error(e.what());
        Fatal(e.what());
    }
}

// A hidden tab draws no frames, but its sound would play on and its clock run: the game pauses at
// once, and its save is copied while the page can still do it. A phone held sideways shows the
// page's "turn your phone" note over a game that goes on drawing: it pauses as a window that lost
// its focus does, from the next frame. The page tells (visibilitychange, pagehide, the
// orientation) and mutes its sound itself.
void Pause(bool paused, bool hidden, const std::string& why) {
    if (!gStarted) return;
    Log::Info(why + (paused ? ": play paused" : ": play resumes"));
    if (hidden) {
        gGame->Session().GetWorld().Focus(!paused);
        SyncSave();
        return;
    }
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = paused ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    event.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
}

// The start's next piece; the next one follows in a task of its own, the frames after the last.
// The first piece opens the window, which shows the sky: the page's next frame presents it
// before the save and the park are read (a page in a background tab draws no frames: a timer
// goes on there).
void StartPiece() {
    try {
        const bool more = gGame->StartStep(kStartPiece);
        if (gFirstPiece) {
            gFirstPiece = false;
            // clang-format off
            EM_ASM({
                var gone = false;
                var next = function () {
                    if (!gone) Module.ppNextPiece();
                    gone = true;
                };
                // The session's piece opens the save: not before IndexedDB has been read.
                var afterSave = function () {
                    if (Module.ppSaveRead) next();
                    else Module.ppAfterSaveRead = next;
                };
                requestAnimationFrame(function () {
                    if (typeof Module.onFirstShown == 'function') Module.onFirstShown();
                    afterSave();
                });
                setTimeout(afterSave, 250);
            });
            // clang-format on
            return;
        }
        if (more) {
            EM_ASM({ Module.ppNextPiece(); });
            return;
        }
        gStarted = true;
        gSyncedCommits = 0;
        SyncSave();
        // The browser calls the frames at the display's pace.
        emscripten_set_main_loop(OneFrame, 0, EM_FALSE);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        Fatal(e.what());
    }
}

void Start() {
    std::string failure;
    const int status = WindowMain(gArgs, &failure);
    if (!gGame && status != 0)
        Fatal(failure.empty() ? "the game stopped (status " + std::to_string(status) + ")" : failure);
}

}  // namespace

const char* const WindowPlatform::kContextName = "WebGL 2";

std::filesystem::path WindowPlatform::DefaultDataDir() {
    return kSaveFolder;
}

std::filesystem::path WindowPlatform::FormerDataDir(const std::filesystem::path&) {
    // The browser's save has always been here.
    return {};
}

std::filesystem::path WindowPlatform::DefaultLogFile() {
    return std::filesystem::path(kScratchFolder) / "poolpark.log";
}

std::filesystem::path WindowPlatform::DefaultEventsFile() {
    return std::filesystem::path(kScratchFolder) / "events.jsonl";
}

void WindowPlatform::SetContextAttributes() {
    // WebGL 2 is OpenGL ES 3.0. No multisampled default framebuffer: the renderer resolves its own.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

int WindowPlatform::RunFrames(std::unique_ptr<Game> game) {
    gGame = std::move(game);
    StartPiece();
    // The pieces and then the frames are the page's to call; this returns at once.
    return 0;
}

void WindowPlatform::WaitWhilePaused() {
    // The page's frames come at the display's pace, paused or not.
}

void WindowPlatform::FrameDrawn(Game&) {
    SyncSave();
}

void WindowPlatform::PaceFrame(std::chrono::steady_clock::time_point) {
    // The browser's animation frames pace the game.
}

float WindowPlatform::SceneScaleLimit() {
    // The 3D scene at no more than 1.5 pixels a CSS pixel: a phone's ratio of 3 would fill nine
    // times the pixels of ratio 1 for a picture few can tell apart.
    constexpr double kMaxSceneRatio = 1.5;
    return static_cast<float>(
        std::min(1.0, kMaxSceneRatio / std::max(emscripten_get_device_pixel_ratio(), 1.0)));
}

}  // namespace pp

extern "C" {

// The start, in a task of its own after main.
EMSCRIPTEN_KEEPALIVE void poolpark_web_start() {
    pp::Start();
}

// The start's next piece, in a task of its own.
EMSCRIPTEN_KEEPALIVE void poolpark_web_start_piece() {
    pp::StartPiece();
}

// Called by the page when it is hidden or shown (hidden 1), or the phone is turned (hidden 0); why
// says what happened.
EMSCRIPTEN_KEEPALIVE void poolpark_web_pause(int paused, int hidden, const char* why) {
    pp::Pause(paused != 0, hidden != 0, why ? why : "page");
}

EMSCRIPTEN_KEEPALIVE void poolpark_web_synced(int ok) {
    pp::gSyncing = false;
    if (!ok) {
        // Copied again, whole, once the storage takes it.
        pp::gSyncedCommits = -1;
        pp::gRetryAt = emscripten_get_now() + pp::kRetryMilliseconds;
    }
    // clang-format off
    EM_ASM({ if (typeof Module.onSaveSynced == 'function') Module.onSaveSynced(!!$0); }, ok);
    // clang-format on
    pp::SyncSave();
}

// The save as one JSON object, for the page's tests; "{}" before the game has started.
EMSCRIPTEN_KEEPALIVE const char* poolpark_store_json() {
    static std::string text;
    text = pp::gStarted ? pp::GameSession::DumpStore(pp::gGame->Session().Store()) : "{}";
    return text.c_str();
}
}

int main(int argc, char** argv) {
    pp::gArgs.assign(argv + 1, argv + argc);
    // The save folder comes from IndexedDB while the game opens its window: the game's first
    // frame needs no save. A message to itself is a task of its own at once (a timer's would wait
    // a few milliseconds once nested): the start, then each of its pieces.
    // clang-format off
    EM_ASM({
        var folder = UTF8ToString($0);
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
        Module.ppSaveRead = false;
        FS.syncfs(true, function(err) {
            if (err) console.warn('poolpark: the browser storage could not be read (' + err + '); the game starts afresh');
            Module.ppSaveRead = true;
            var waiting = Module.ppAfterSaveRead;
            Module.ppAfterSaveRead = null;
            if (waiting) waiting();
        });
        var channel = new MessageChannel();
        var started = false;
        channel.port1.onmessage = function () {
            if (started) {
                Module.ccall('poolpark_web_start_piece', null, [], []);
            } else {
                started = true;
                Module.ccall('poolpark_web_start', null, [], []);
            }
        };
        Module.ppNextPiece = function () { channel.port2.postMessage(0); };
        Module.ppNextPiece();
    }, pp::kSaveFolder);
    // clang-format on
    // The page keeps running after main returns: the frames are the browser's to call.
    return 0;
}
