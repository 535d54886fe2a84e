/*
 * Moves the character between walking and sitting at a pump machine, as two routines that each
 * prepare the scene, wait, then finish. Sitting closes collisions and input, places the body, ends
 * the action loop and empties the hands before the mode switch. Standing up finds a spot, runs the
 * walking set-up again and opens collisions last. Both share _currentPumpMachineController and
 * _currentVaccumID with the zone code, so a machine must have been entered first for a seat to
 * exist.
 */
#include "game/meta/CharacterControl.h"

#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"
#include "game/core/GameManager.h"
#include "game/core/PlayEvents.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PoolController.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/QueueController.h"

#include <string>

namespace pp {

void CharacterControl::CharacterSitOnPumpMachine() {
    // The go button pressed twice during the second of sitting down switches once.
    if (IsRoutineRunning("CharacterSitVaccumCor")) return;
    StartRoutine("CharacterSitVaccumCor", CharacterSitVaccumCor());
}

void CharacterControl::BackToMeta() {
    StartRoutine("BackToMetaCor", BackToMetaCor());
}

Routine CharacterControl::CharacterSitVaccumCor() {
    // Zones can be destroyed during a wait or by an event's listeners, so the names are checked
    // again after each of those.
    ForgetDestroyed();
    canCollide = false;
    ShowJoystickWidget(false);
    _inputMagnitude = 0.0f;
    disableInput = true;

    if (_currentPumpMachineController && _currentPumpMachineController->sitPosTransform)
        PlaceAt(*_currentPumpMachineController->sitPosTransform, true);
    if (_characterAnimator) _characterAnimator->SetBool("sitBool", true);
    PlayEvents::Current().PumpMachineTouched.Emit(false, _currentVaccumID);
    ToggleUpdateCharacterCor(false);
    // Bags in hand are destroyed here, and their pools' saved trash counts stay as they are.
    DropTrashBackToTrashHolder();

    co_await Wait::Seconds(1.0f);

    ForgetDestroyed();
    PlayEvents::Current().CleaningRunDue.Emit();
    if (GameManager* gm = GameManager::instance) gm->ToggleGamePlays(false, _currentVaccumID);
    ForgetDestroyed();
    if (PumpMachineController* pump = _currentPumpMachineController) {
        if (pump->ID == 1) PlayEvents::Current().GoButtonHintDone.Emit();
        ++pump->enterPumpMachineCounter;
    }
}

Routine CharacterControl::BackToMetaCor() {
    ForgetDestroyed();
    const Transform* spot = nullptr;
    if (!TutorialIsDone()) {
        spot = startPosTransform;
    } else if (QueueController* queue = QueueController::instance) {
        // With no machine entered yet (-1), the spot beside pool 0 is used.
        const int index = _currentVaccumID < 0 ? 0 : _currentVaccumID;
        if (index < static_cast<int>(queue->poolControllerList.size())) {
            if (const PoolController* pool = queue->poolControllerList[static_cast<size_t>(index)])
                spot = pool->playerPosNearPool;
        }
        if (!spot)
            Log::Warning("CharacterControl: no spot beside pool " + std::to_string(index) +
                         "; standing up here");
    }
    if (spot) PlaceAt(*spot, false);
    if (_characterAnimator) _characterAnimator->SetBool("sitBool", false);
    InitializeCharacterControl();

    co_await Wait::Seconds(0.1f);

    ForgetDestroyed();
    if (TutorialIsDone()) {
        if (_currentPumpMachineController && _currentPumpMachineController->thisPickUpArea)
            _currentPumpMachineController->thisPickUpArea->InstantiateTrash();
        // While the tutorial is pending this routine leaves disableInput alone, so the joystick
        // can show without the character being released here.
        disableInput = false;
    }
    ShowJoystickWidget(true);
    canCollide = true;
}

}  // namespace pp
