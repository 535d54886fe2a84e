#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class Image;
class SceneObject;
class Text;

// The settings and pause panel behind the HUD's gear: sound on or off, the music and effects
// volumes, vibration on or off, and resume. While it is open the game stands still (time scale 0,
// as under an ad). Every change is saved at once in the save's own keys ("sound", "musicVolume",
// "sfxVolume", "vibration") and heard at once.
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

    // Publishes itself and shows the stored values.
    void OnCreate() override;
    // Keeps the game still while open, whatever else set the time scale meanwhile.
    void OnUpdate() override;
    void OnDestroy() override;

    bool IsOpen() const;
    void OnClickSettingsButton();
    void OnClickResumeButton();
    void OnClickSoundToggle();
    void OnClickVibrationToggle();
    // Adds steps (negative: lowers) to a volume, within 0..1.
    void OnClickMusicVolume(float steps);
    void OnClickSfxVolume(float steps);

    static void RegisterFields(FieldList& f);

  private:
    void Refresh();
};

}  // namespace pp
