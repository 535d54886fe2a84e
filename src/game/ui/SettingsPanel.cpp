#include "game/ui/SettingsPanel.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace pp {
namespace {

const glm::vec4 kOnColour{0.184f, 0.702f, 0.290f, 1.0f};   // #2fb34a
const glm::vec4 kOffColour{0.478f, 0.525f, 0.573f, 1.0f};  // #7a8692

// Volumes move in whole steps, so that ten presses always reach the end exactly.
float Stepped(float value, float steps, float step) {
    // A step of zero or less would divide by zero or turn the buttons round, so 0.1 stands in.
    // Rounding also pulls odd stored values onto the grid: 0.47 plus one step of 0.1 is 0.57,
    // which becomes 0.6.
    const float s = step > 0.0f ? step : 0.1f;
    return std::clamp(std::round((value + steps * s) / s) * s, 0.0f, 1.0f);
}

void ShowSwitch(Text* label, Image* image, bool on) {
    if (label) label->text = on ? "ON" : "OFF";
    if (image) image->colour = on ? kOnColour : kOffColour;
}

void ShowVolume(Image* fill, Text* value, float v) {
    if (fill) fill->SetFillAmount(v);
    // Rounds rather than cuts, so a float just under 0.7 still reads 70%.
    if (value) value->text = std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
}

}  // namespace

void SettingsPanel::RegisterFields(FieldList& f) {
    f.Add("panel", &SettingsPanel::panel)
        .Add("soundLabel", &SettingsPanel::soundLabel)
        .Add("soundSwitch", &SettingsPanel::soundSwitch)
        .Add("vibrationLabel", &SettingsPanel::vibrationLabel)
        .Add("vibrationSwitch", &SettingsPanel::vibrationSwitch)
        .Add("musicFill", &SettingsPanel::musicFill)
        .Add("musicValue", &SettingsPanel::musicValue)
        .Add("sfxFill", &SettingsPanel::sfxFill)
        .Add("sfxValue", &SettingsPanel::sfxValue)
        .Add("volumeStep", &SettingsPanel::volumeStep)
        .Add("card", &SettingsPanel::card)
        .Add("fullscreenRow", &SettingsPanel::fullscreenRow)
        .Add("fullscreenLabel", &SettingsPanel::fullscreenLabel)
        .Add("fullscreenSwitch", &SettingsPanel::fullscreenSwitch)
        .Add("qualityRow", &SettingsPanel::qualityRow)
        .Add("qualityLabel", &SettingsPanel::qualityLabel)
        .Add("quitButton", &SettingsPanel::quitButton)
        .Add("resetButton", &SettingsPanel::resetButton)
        .Add("resetConfirm", &SettingsPanel::resetConfirm);
    f.Method("OnClickSettingsButton", &SettingsPanel::OnClickSettingsButton)
        .Method("OnClickResumeButton", &SettingsPanel::OnClickResumeButton)
        .Method("OnClickSoundToggle", &SettingsPanel::OnClickSoundToggle)
        .Method("OnClickVibrationToggle", &SettingsPanel::OnClickVibrationToggle)
        .Method("OnClickMusicVolume", &SettingsPanel::OnClickMusicVolume)
        .Method("OnClickSfxVolume", &SettingsPanel::OnClickSfxVolume)
        .Method("OnClickFullscreenToggle", &SettingsPanel::OnClickFullscreenToggle)
        .Method("OnClickQualityButton", &SettingsPanel::OnClickQualityButton)
        .Method("OnClickQuitButton", &SettingsPanel::OnClickQuitButton)
        .Method("OnClickResetProgressButton", &SettingsPanel::OnClickResetProgressButton)
        .Method("OnClickResetConfirmButton", &SettingsPanel::OnClickResetConfirmButton)
        .Method("OnClickResetCancelButton", &SettingsPanel::OnClickResetCancelButton);
}
PP_REGISTER_COMPONENT(SettingsPanel);

void SettingsPanel::OnCreate() {
    instance = this;
    Refresh();
}

void SettingsPanel::OnDestroy() {
    // A newer panel may have taken the pointer already; only the current holder clears it.
    if (instance == this) instance = nullptr;
}

bool SettingsPanel::IsOpen() const {
    return panel && panel->ActiveSelf();
}

void SettingsPanel::OnUpdate() {
    if (Input::FullscreenToggled()) OnClickFullscreenToggle();
    if (!IsOpen()) return;
    Time::timeScale = 0.0f;
    // The window may have been turned or resized under the open panel.
    FitCard();
}

void SettingsPanel::OnClickSettingsButton() {
    // Without a panel time must not stop, because OnClickResumeButton returns early when nothing
    // is open and would never start it again.
    if (!panel || IsOpen()) return;
    Refresh();
    panel->SetActive(true);
    Time::timeScale = 0.0f;
}

void SettingsPanel::OnClickResumeButton() {
    if (!IsOpen()) return;
    if (resetConfirm && resetConfirm->ActiveSelf()) {
        resetConfirm->SetActive(false);
        return;
    }
    panel->SetActive(false);
    // As after an ad: play goes on at normal speed.
    Time::timeScale = 1.0f;
}

void SettingsPanel::OnClickSoundToggle() {
    GamePreferences::SetSounds(!GamePreferences::IsSoundOn());
    // Runs after the preference is written, so that the audio side can pick up the new value.
    GameAudio::ApplySettings();
    Refresh();
}

void SettingsPanel::OnClickVibrationToggle() {
    const bool on = !GamePreferences::IsVibrationOn();
    GamePreferences::SetVibration(on);
    // Turning it on is felt at once.
    if (on && GameManager::instance) GameManager::instance->VibrateLight();
    Refresh();
}

void SettingsPanel::OnClickMusicVolume(float steps) {
    GamePreferences::SetMusicVolume(Stepped(GamePreferences::GetMusicVolume(), steps, volumeStep));
    GameAudio::ApplySettings();
    Refresh();
}

void SettingsPanel::OnClickSfxVolume(float steps) {
    GamePreferences::SetSFxVolume(Stepped(GamePreferences::GetSFxVolume(), steps, volumeStep));
    GameAudio::ApplySettings();
    Refresh();
}

void SettingsPanel::OnClickFullscreenToggle() {
    AppControls& app = Services::App();
    if (!app.CanFullscreen()) return;
    const bool on = !app.IsFullscreen();
    app.SetFullscreen(on);
    GamePreferences::SetFullscreen(on);
    Refresh();
}

void SettingsPanel::OnClickQualityButton() {
    AppControls& app = Services::App();
    if (!app.CanChooseQuality()) return;
    const std::string now = GamePreferences::GetQuality();
    const std::string next = now == "auto" ? "high" : now == "high" ? "low" : "auto";
    GamePreferences::SetQuality(next);
    app.SetQuality(next);
    Refresh();
}

void SettingsPanel::OnClickQuitButton() {
    if (Services::App().CanQuit()) Services::App().Quit();
}

void SettingsPanel::OnClickResetProgressButton() {
    if (!IsOpen() || !resetConfirm || !Services::App().CanResetProgress()) return;
    resetConfirm->SetActive(true);
}

void SettingsPanel::OnClickResetConfirmButton() {
    if (!resetConfirm || !resetConfirm->ActiveSelf()) return;
    resetConfirm->SetActive(false);
    panel->SetActive(false);
    Time::timeScale = 1.0f;
    Services::App().ResetProgress();
}

void SettingsPanel::OnClickResetCancelButton() {
    if (resetConfirm) resetConfirm->SetActive(false);
}

void SettingsPanel::FitCard() {
    // The whole card in view, also in a window lower than it is tall.
    if (!card) return;
    const Canvas* canvas = card->GetCanvas();
    // A margin all round (and clear of the banner strip), counted from where the card is placed.
    const glm::vec2 room =
        canvas ? canvas->CanvasSize() * 0.92f - 2.0f * glm::abs(card->anchoredPosition) : card->sizeDelta;
    const float fit = std::min(
        {1.0f, room.x / std::max(card->sizeDelta.x, 1.0f), room.y / std::max(card->sizeDelta.y, 1.0f)});
    card->Object().GetTransform().SetLocalScale(glm::vec3(fit, fit, 1.0f));
}

void SettingsPanel::Refresh() {
    const AppControls& app = Services::App();
    if (fullscreenRow) fullscreenRow->SetActive(app.CanFullscreen());
    if (qualityRow) qualityRow->SetActive(app.CanChooseQuality());
    if (quitButton) quitButton->SetActive(app.CanQuit());
    if (resetButton) resetButton->SetActive(app.CanResetProgress());
    ShowSwitch(fullscreenLabel, fullscreenSwitch, app.IsFullscreen());
    if (qualityLabel) {
        std::string q = GamePreferences::GetQuality();
        std::transform(q.begin(), q.end(), q.begin(), [](unsigned char c) { return std::toupper(c); });
        qualityLabel->text = q;
    }
    FitCard();
    ShowSwitch(soundLabel, soundSwitch, GamePreferences::IsSoundOn());
    ShowSwitch(vibrationLabel, vibrationSwitch, GamePreferences::IsVibrationOn());
    ShowVolume(musicFill, musicValue, std::clamp(GamePreferences::GetMusicVolume(), 0.0f, 1.0f));
    ShowVolume(sfxFill, sfxValue, std::clamp(GamePreferences::GetSFxVolume(), 0.0f, 1.0f));
}

}  // namespace pp
