/*
 * Starts the music, gives the buttons their tap sound and keeps two looping sounds matched to the
 * game. OnStart does the one-time work, then OnUpdate decides anew in each frame whether each loop
 * should sound, without remembering the previous answer. Both loops are silent while time stands
 * still or an ad is showing.
 */
#include "game/core/SoundController.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/poolclean/PlayerController.h"
#include "game/poolclean/RobotController.h"

namespace pp {

void SoundController::RegisterFields(FieldList& f) {
    f.Add("shredderRunSeconds", &SoundController::shredderRunSeconds)
        .Add("startFadeSeconds", &SoundController::startFadeSeconds);
}
PP_REGISTER_COMPONENT(SoundController);

void SoundController::OnCreate() {
    instance = this;
}

void SoundController::OnStart() {
    GameAudio::ApplySettings();
    // The first run opens in the cleaning: its switch, which comes later in this frame, fades over.
    GameAudio::SwitchMusic(false, startFadeSeconds);
    for (SceneObject* root : Object().GetScene().Roots()) {
        // The buttons are collected once, so one created later gets no tap from this loop.
        for (Button* b : root->GetComponentsInChildren<Button>(true)) {
            b->AddListener([] { GameAudio::Play("button_tap"); });
        }
    }
}

void SoundController::Hold(const char* cue, bool on) {
    if (on) {
        GameAudio::StartLoop(cue);
    } else {
        GameAudio::StopLoop(cue);
    }
}

void SoundController::OnUpdate() {
    const bool running = Time::timeScale > 0.0f && !GameAudio::AdShowing();
    const PlayerController* player = PlayerController::Instance;
    const bool suction = running && RobotController::Instance && player && player->allowNormalPlayMovement &&
                         Input::GetPointer();
    // Every frame, not on changes only: a loop that sound off or an ad stopped comes back by itself.
    Hold("robot_suction", suction);
    // Each new bag restarts the window: with 1.2 s, a bag asked for 0.8 s ago keeps the loop on,
    // and one 1.3 s ago lets it stop.
    Hold("shredder_run", running && GameAudio::SecondsSinceAsked("bag_shred") < shredderRunSeconds);
}

void SoundController::OnDestroy() {
    // No further update will come to end the loops, so they are stopped here.
    Hold("robot_suction", false);
    Hold("shredder_run", false);
    if (instance == this) instance = nullptr;
}

void SoundController::OnApplicationFocus(bool focused) {
    Services::Audio().SetPaused(!focused);
}

}  // namespace pp
