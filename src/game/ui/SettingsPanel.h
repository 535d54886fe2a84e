#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class Image;
class RectTransform;
class SceneObject;
class Text;

// The settings and pause panel behind the HUD's gear: sound on or off, the music and effects
// volumes, vibration on or off, fullscreen, the drawing quality, a reset of the progress (asked
// twice), quit, and resume. While it is open the game stands still (time scale 0, as under an ad).
// Every change is saved at once in the save's own keys ("sound", "musicVolume", "sfxVolume",
// "vibration", "fullscreen", "quality") and heard or seen at once. The rows the program does not
// offer (Services::App(): fullscreen and quit in a browser) are hidden.
class SettingsPanel : public Behaviour {
  public:
    static inline SettingsPanel* instance = nullptr;

    // The panel, hidden while closed.
    SceneObject* panel = nullptr;
    Text* soundLabel = nullptr;
    Image* soundSwitch = nullptr;
    Text* vibrationLabel = nullptr;
    Image* vibrationSwitch = nullptr;
    Image* musicFill = nullptr;
    Text* musicValue = nullptr;
    Image* sfxFill = nullptr;
    Text* sfxValue = nullptr;
    // One press of a volume's - or + button.
    float volumeStep = 0.1f;
    // Shrunk to fit a short window (landscape).
    RectTransform* card = nullptr;
    SceneObject* fullscreenRow = nullptr;
    Text* fullscreenLabel = nullptr;
    Image* fullscreenSwitch = nullptr;
    SceneObject* qualityRow = nullptr;
    Text* qualityLabel = nullptr;
    SceneObject* quitButton = nullptr;
    SceneObject* resetButton = nullptr;
    // The question before the progress is reset, over the panel.
    SceneObject* resetConfirm = nullptr;

    // Publishes itself and shows the stored values.
    void OnCreate() override;
    // Keeps the game still while open, whatever else set the time scale meanwhile; F11 and
    // Alt+Enter flip fullscreen, open or not.
    void OnUpdate() override;
    void OnDestroy() override;

    bool IsOpen() const;
    void OnClickSettingsButton();
    // With the reset's question up, only the question goes (Escape backs out one step).
    void OnClickResumeButton();
    void OnClickFullscreenToggle();
    // Auto, high, low, and round again.
    void OnClickQualityButton();
    void OnClickQuitButton();
    void OnClickResetProgressButton();
    // The save is moved aside and the park starts again on a fresh one, the settings kept.
    void OnClickResetConfirmButton();
    void OnClickResetCancelButton();
    void OnClickSoundToggle();
    void OnClickVibrationToggle();
    // Adds steps (negative: lowers) to a volume, within 0..1.
    void OnClickMusicVolume(float steps);
    void OnClickSfxVolume(float steps);

    static void RegisterFields(FieldList& f);

  private:
    void Refresh();
    void FitCard();
};

}  // namespace pp
