#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

namespace pp {

class GameSession;

// The window program's platform part: what differs between the desktop and the browser. Each
// platform has its own source for these (main.cpp on the desktop, WebPlatform.cpp in a browser); everything
// else is shared.
class WindowPlatform {
  public:
    // A running game, stepped one frame at a time by RunFrames.
    class Game {
      public:
        virtual ~Game() = default;
        // The start's next piece, at most about `budget` of work where it can be cut (the park's
        // load); true while more remains. All pieces come before the first Frame. A browser's page
        // goes back to its event loop between them, the desktop runs them in a row.
        virtual bool StartStep(std::chrono::duration<double> budget) = 0;
        // One frame: input, update, drawing. False when the game should end.
        virtual bool Frame() = 0;
        // After the last frame: the exit status.
        virtual int Finish() = 0;
        // Made by the start's pieces: not before StartStep has returned false.
        virtual GameSession& Session() = 0;
    };

    // For the messages that name the context.
    static const char* const kContextName;

    // The save's folder when no --data-dir is given.
    static std::filesystem::path DefaultDataDir();
    // The folder an older version kept that save in (its files move over at the first start);
    // empty where there was none.
    static std::filesystem::path FormerDataDir(const std::filesystem::path& dataDir);
    // Where the log and the event log go when no option names them; empty: the data folder.
    static std::filesystem::path DefaultLogFile();
    static std::filesystem::path DefaultEventsFile();
    // The OpenGL context the renderer is written for, asked of SDL before the window opens.
    static void SetContextAttributes();
    // Calls Frame until it returns false, then Finish. The desktop returns Finish's status; the
    // browser returns at once and its page calls the frames.
    static int RunFrames(std::unique_ptr<Game> game);
    // While the window has no focus, between the frames that keep its picture.
    static void WaitWhilePaused();
    // After a frame was drawn (the browser writes the save to its storage).
    static void FrameDrawn(Game& game);
    // Until the next frame is due, where the display's own pace does not hold the loop.
    static void PaceFrame(std::chrono::steady_clock::time_point due);
    // The largest render scale for the 3D scene (1: every pixel of the drawable). The browser
    // keeps the canvas at the screen's full pixel ratio for a sharp HUD, and caps the scene's.
    static float SceneScaleLimit();
};

}  // namespace pp
