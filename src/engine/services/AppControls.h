#pragma once

#include <string>
#include <string_view>

namespace pp {

// What the program around the game lets the settings panel change: the window's fullscreen, the
// drawing quality, a fresh start of the save, and the program's own end. Each program offers what
// it has (the desktop window all of it, the browser page neither fullscreen nor quit, the
// simulator only the fresh start); the stand-in offers nothing and does nothing.
class AppControls {
  public:
    virtual ~AppControls() = default;

    virtual bool CanQuit() const { return false; }
    // Ends the program after this frame, as closing the window does.
    virtual void Quit() {}

    virtual bool CanFullscreen() const { return false; }
    virtual bool IsFullscreen() const { return false; }
    virtual void SetFullscreen(bool) {}

    virtual bool CanChooseQuality() const { return false; }
    // "low", "high" or "auto"; anything else is taken as "auto".
    virtual void SetQuality(std::string_view) {}

    virtual bool CanResetProgress() const { return false; }
    // At the end of this frame, once the scene is torn down: the save is moved aside (renamed with
    // the date, never deleted), a fresh one opened with the settings carried over, and the park
    // rebuilt on it as at a first launch.
    virtual void ResetProgress() {}
};

}  // namespace pp
