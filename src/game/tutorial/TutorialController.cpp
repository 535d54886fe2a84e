/*
 * Leads a new player through the park with camera tours, guide arrows and pointing hands. Play
 * code reaches the guide through PlayEvents, and the handlers look up the current instance at the
 * moment of the call. Each tour is a routine that starts flights with MoveCamTo and then waits for
 * a fixed time longer than the flight, so one lands before the next begins. Flying reparents the
 * camera, so a tour has to end with a flight back to a rig. The water park tour does this by
 * handing over to the pool one tour, which also records the tutorial as done and removes its
 * props.
 */
#include "game/tutorial/TutorialController.h"

#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameAudio.h"
#include "game/core/GamePreferences.h"
#include "game/core/PlayEvents.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PoolController.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/QueueController.h"
#include "game/ui/UIController.h"

#include <memory>
#include <utility>

namespace pp {

namespace {

void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void TutorialController::RegisterFields(FieldList& f) {
    f.Add("_camController", &TutorialController::_camController)
        .Add("tutorialParentCam", &TutorialController::tutorialParentCam)
        .Add("metaParentCam", &TutorialController::metaParentCam)
        .Add("camAboveQueueTransform", &TutorialController::camAboveQueueTransform)
        .Add("camAbovePoolOneTransform", &TutorialController::camAbovePoolOneTransform)
        .Add("camAboveTutorialPool", &TutorialController::camAboveTutorialPool)
        .Add("camAboveTrashholder", &TutorialController::camAboveTrashholder)
        .Add("arrowAboveVaccum", &TutorialController::arrowAboveVaccum)
        .Add("arrowAboveTrashHolder", &TutorialController::arrowAboveTrashHolder)
        .Add("arrowAboveShredder", &TutorialController::arrowAboveShredder)
        .Add("arrowAboveMoneyCollector", &TutorialController::arrowAboveMoneyCollector)
        .Add("arrowAbovePlayerUpgrades", &TutorialController::arrowAbovePlayerUpgrades)
        .Add("arrowAboveRobotUpgrades", &TutorialController::arrowAboveRobotUpgrades)
        .Add("arrowAboveUnlockPool", &TutorialController::arrowAboveUnlockPool)
        .Add("arrowAboveVacuumPoolOne", &TutorialController::arrowAboveVacuumPoolOne)
        .Add("tutorialPumpMachineController", &TutorialController::tutorialPumpMachineController)
        .Add("tutorialPickUpArea", &TutorialController::tutorialPickUpArea)
        .Add("poolTutorialObjectsList", &TutorialController::poolTutorialObjectsList)
        .Add("handAnimationForGoButton", &TutorialController::handAnimationForGoButton)
        .Add("handAnimUpgradeTutorial", &TutorialController::handAnimUpgradeTutorial)
        .Add("waterParkList", &TutorialController::waterParkList)
        // No step of the flow starts these two tours; a layout may bind them.
        .Method("MoveCamAboveVaccum", &TutorialController::MoveCamAboveVaccum)
        .Method("MoveCamAboveUpgrades", &TutorialController::MoveCamAboveUpgrades);
}
PP_REGISTER_COMPONENT(TutorialController);

namespace {

struct GuideArrowRow {
    const char* name;
    SceneObject* TutorialController::*arrow;
};
// The names are the keys that callers and events pass, so their spelling must match exactly. A new
// arrow needs a row here to be found by name and to be covered by "all".
constexpr GuideArrowRow kGuideArrows[] = {
    {"vaccum", &TutorialController::arrowAboveVaccum},
    {"money", &TutorialController::arrowAboveMoneyCollector},
    {"shredder", &TutorialController::arrowAboveShredder},
    {"trashHolder", &TutorialController::arrowAboveTrashHolder},
    {"robotUpgrades", &TutorialController::arrowAboveRobotUpgrades},
    {"playerUpgrades", &TutorialController::arrowAbovePlayerUpgrades},
    {"poolOne", &TutorialController::arrowAboveVacuumPoolOne},
    {"unlockPool", &TutorialController::arrowAboveUnlockPool},
};

// Runs `act` on the guide when there is one.
template <typename F>
auto OnGuide(F act) {
    // The guide is looked up at each call instead of being captured, so a subscription may outlive
    // the guide it was made under. Arguments go on as lvalues, which lets a handler write its
    // answer into the sender's variable. Without a guide nothing is written and the sender's
    // initial value stands.
    return [act](auto&&... args) {
        if (TutorialController* tutorial = TutorialController::instance) act(*tutorial, args...);
    };
}

// Subscribes, once, to what play announces for the guide.
void ListenToPlayForGuide() {
    // Subscriptions are not undone when a guide is destroyed, so a second guide must not add
    // another set, or each event would be handled twice.
    static bool listening = false;
    if (listening) return;
    listening = true;

    PlayEvents& play = PlayEvents::Current();
    play.GuideArrowToggled.Subscribe(
        OnGuide([](TutorialController& tutorial, const std::string& name, bool enable) {
            tutorial.ToggleTutorialArrows(name, enable);
        }));
    // A question asked through an event: the answer goes back through the reference argument.
    play.GuideArrowAsked.Subscribe(OnGuide([](TutorialController& tutorial, const std::string& name,
                                              bool& showing) { showing = tutorial.IsArrowShowing(name); }));
    play.WaterParkTourDue.Subscribe(OnGuide([](TutorialController& tutorial) { tutorial.ShowWaterPark(); }));
    play.TutorialPumpAsked.Subscribe(OnGuide([](TutorialController& tutorial, PumpMachineController*& pump) {
        pump = tutorial.tutorialPumpMachineController;
    }));
    play.GoButtonHintDone.Subscribe(OnGuide([](TutorialController& tutorial) {
        if (tutorial.handAnimationForGoButton) tutorial.handAnimationForGoButton->SetActive(false);
    }));
}

}  // namespace

void TutorialController::OnCreate() {
    instance = this;
    ListenToPlayForGuide();
}

// Looks at the whole hierarchy, so an arrow switched on under a hidden parent does not count as
// showing. An unknown name or an unbound arrow gives false.
bool TutorialController::IsArrowShowing(const std::string& name) const {
    for (const GuideArrowRow& row : kGuideArrows) {
        if (name != row.name) continue;
        const SceneObject* arrow = this->*row.arrow;
        return arrow && arrow->ActiveInHierarchy();
    }
    return false;
}

void TutorialController::OnStart() {
    if (GamePreferences::GetTutorial() != 0) {
        // At scene start the props vanish at once, without the shrinking used at the end of the
        // tour.
        HideObjectForPoolTutorial(false);
        return;
    }
    // Shrunk to nothing so that WaterParkDeskShow can make them grow into view later.
    for (SceneObject* o : waterParkList)
        if (o) o->GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void TutorialController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialController::ToggleTutorialArrows(const std::string& name, bool enable) {
    if (name == "all") {
        // The bulk switch is silent and has no side effects: no step sound, no hand for the go
        // button, and canColliderWithVaccum keeps its value.
        for (const GuideArrowRow& row : kGuideArrows) Show(this->*row.arrow, enable);
        return;
    }
    if (name == "poolOne") {
        // Only a change counts, so hiding an arrow already hidden never brings up the hand.
        if (!arrowAboveVacuumPoolOne || arrowAboveVacuumPoolOne->ActiveSelf() == enable) return;
        arrowAboveVacuumPoolOne->SetActive(enable);
        if (enable) GameAudio::Play("tutorial_step");
        // Hiding this arrow leads to the next step: the hand on the go button, which stays until
        // GoButtonHintDone hides it.
        if (!enable) Show(handAnimationForGoButton, true);
        return;
    }
    for (const GuideArrowRow& row : kGuideArrows) {
        if (name != row.name) continue;
        // A guide arrow coming up is the next step of the tour.
        if (enable && this->*row.arrow && !(this->*row.arrow)->ActiveSelf()) GameAudio::Play("tutorial_step");
        Show(this->*row.arrow, enable);
        // The vacuum reacts to the character only while its step is on. The flag follows the call
        // even when no arrow is bound.
        if (name == "vaccum" && CharacterControl::Instance)
            CharacterControl::Instance->canColliderWithVaccum = enable;
        return;
    }
}

void TutorialController::StartTutorial() {
    StartRoutine("StartTutorialCor", StartTutorialCor());
}

void TutorialController::ShowWaterPark() {
    StartRoutine("CamAboveWaterPark", CamAboveWaterPark());
}

void TutorialController::ShowPoolOne() {
    StartRoutine("CamAbovePoolOneCor", CamAbovePoolOneCor());
}

void TutorialController::MoveCamAboveVaccum() {
    StartRoutine("CamAboveVaccumCor", CamAboveVaccumCor());
}

void TutorialController::MoveCamAboveUpgrades() {
    StartRoutine("CamAboveUpgrades", CamAboveUpgrades());
}

// Pops the desks up with a bounce: to 1.25 in 0.5 s, down to 0.85 in 0.1 s and to 1.0 in another
// 0.1 s, so 0.7 s in all. Each stage starts from the completion of the one before.
void TutorialController::WaterParkDeskShow() {
    for (SceneObject* o : waterParkList) {
        if (!o) continue;
        Transform& t = o->GetTransform();
        // A tween's callbacks run only while its target lives, so `t` is safe in them.
        Tweens::Scale(t, glm::vec3(1.25f), 0.5f).SetEase(Ease::Linear).OnComplete([&t] {
            Tweens::Scale(t, glm::vec3(0.85f), 0.1f).SetEase(Ease::Linear).OnComplete([&t] {
                // Settles at the desk's natural size rather than staying shrunk.
                Tweens::Scale(t, glm::vec3(1.0f), 0.1f).SetEase(Ease::Linear);
            });
        });
    }
}

void TutorialController::HideObjectForPoolTutorial(bool afterTut) {
    for (SceneObject* o : poolTutorialObjectsList) {
        if (!o) continue;
        if (!afterTut) {
            o->SetActive(false);
            continue;
        }
        // Deactivated only after the shrinking, which would not be seen on an inactive object. The
        // scale stays at zero, so switching such an object on again is not enough to show it.
        Tweens::Scale(o->GetTransform(), glm::vec3(0.0f), 1.0f).SetEase(Ease::Linear).OnComplete([o] {
            o->SetActive(false);
        });
    }
}

// CharacterControl stores the opposite sense, hence the negation. StartTutorialCor and
// CamAboveUpgrades take the input away themselves; the vacuum and pool one tours only give it
// back.
void TutorialController::SetCharacterInput(bool enabled) {
    if (CharacterControl::Instance) CharacterControl::Instance->disableInput = !enabled;
}

// Flies the camera by hanging it under the anchor with its place in the world kept, then bringing
// its local position and rotation to zero. It therefore ends exactly in the anchor's pose and
// stays attached to it. The call returns at once; onArrive runs on landing.
void TutorialController::MoveCamTo(Transform* anchor, float duration, std::function<void()> onArrive) {
    if (!_camController || !anchor) {
        // Nothing to fly, but what the arrival does (giving the input back) must still happen.
        if (onArrive) onArrive();
        return;
    }
    Transform& cam = *_camController;
    // A move still under way lands first, so its arrival is not lost and
    // two moves never fight over the camera.
    Tweens::Kill(cam, true);
    // Has to follow the Kill above: landing the old move writes its final local values, which
    // under the new anchor would throw the camera to the wrong place.
    cam.SetParent(anchor, true);
    Tweens::LocalMove(cam, glm::vec3(0.0f), duration).SetEase(Ease::Linear);
    // The arrival hangs on the rotation alone, so it runs once; the move has the same duration and
    // easing and ends with it.
    TweenHandle rotate =
        Tweens::LocalRotate(cam, glm::vec3(0.0f), duration, RotateMode::Fast).SetEase(Ease::Linear);
    if (!onArrive) return;
    // The camera outlives this controller; its tween must not call into a destroyed one.
    std::weak_ptr<bool> alive = Object().LifeToken();
    rotate.OnComplete([alive, fn = std::move(onArrive)] {
        if (!alive.expired()) fn();
    });
}

Routine TutorialController::StartTutorialCor() {
    SetCharacterInput(false);
    if (_camController && camAboveTutorialPool) {
        // Unlike in MoveCamTo, a running move is dropped without landing, because the camera is
        // placed by a cut here.
        Tweens::Kill(*_camController, false);
        _camController->SetParent(camAboveTutorialPool, false);
        _camController->SetLocalPosition(glm::vec3(0.0f));
        // glm takes w first, so this is the identity rotation.
        _camController->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    if (QueueController* queue = QueueController::instance) {
        if (!queue->poolControllerList.empty() && queue->poolControllerList.front())
            queue->poolControllerList.front()->ToggleMagicParticle(true);
    }
    co_await Wait::Seconds(2.0f);

    // Trash and arrow wait for the landing, so the player sees them appear. The area comes from
    // the character's current pump, else from the tutorial pump, and from tutorialPickUpArea when
    // that pump has none.
    MoveCamTo(camAboveTrashholder, 0.8f, [this] {
        PickUpArea* area = tutorialPickUpArea;
        const CharacterControl* character = CharacterControl::Instance;
        const PumpMachineController* pump = character && character->_currentPumpMachineController
                                                ? character->_currentPumpMachineController
                                                : tutorialPumpMachineController;
        if (pump && pump->thisPickUpArea) area = pump->thisPickUpArea;
        if (area) area->InstantiateTrash();
        ToggleTutorialArrows("trashHolder", true);
    });
    // Counted from the start of the 0.8 s flight, which leaves 1.7 s to look at the trash.
    co_await Wait::Seconds(2.5f);

    // Input returns on landing, not before, so the character cannot walk off unseen.
    MoveCamTo(metaParentCam, 0.8f, [] { SetCharacterInput(true); });
}

Routine TutorialController::CamAboveWaterPark() {
    co_await Wait::Seconds(1.0f);
    // The desks grow and the park starts only once the camera is there to show it.
    MoveCamTo(camAboveQueueTransform, 0.8f, [this] {
        if (QueueController::instance) QueueController::instance->ToggleWaterParkMagicParticle(true);
        WaterParkDeskShow();
        if (QueueController::instance) QueueController::instance->StartWaterPark();
    });
    co_await Wait::Seconds(2.5f);
    // The next tour waits another 0.5 s, so the camera rests above the queue for 2.5 - 0.8 + 0.5 =
    // 2.2 s.
    ShowPoolOne();
}

Routine TutorialController::CamAbovePoolOneCor() {
    co_await Wait::Seconds(0.5f);
    MoveCamTo(camAbovePoolOneTransform, 0.8f);
    co_await Wait::Seconds(2.5f);
    // Nothing is tied to this landing: input, saving and the hiding of props follow at once, while
    // the camera is still flying back. The props take 1 s to shrink and so outlast the 0.8 s
    // flight.
    MoveCamTo(metaParentCam, 0.8f);
    currentCamControllerParentTransform = nullptr;
    SetCharacterInput(true);
    SaveManager::WaterParkTutorialDone();
    HideObjectForPoolTutorial(true);
}

Routine TutorialController::CamAboveVaccumCor() {
    co_await Wait::Seconds(1.0f);
    // Must be read before MoveCamTo, which reparents the camera immediately; afterwards the parent
    // would be the tour's own anchor.
    currentCamControllerParentTransform = _camController ? _camController->Parent() : nullptr;
    // Raising this arrow on arrival also lets the character collide with the vacuum.
    MoveCamTo(tutorialParentCam, 1.0f, [this] { ToggleTutorialArrows("vaccum", true); });
    co_await Wait::Seconds(3.0f);
    // A camera that had no parent to go back to returns to the park's rig.
    Transform* back =
        currentCamControllerParentTransform ? currentCamControllerParentTransform : metaParentCam;
    MoveCamTo(back, 1.0f, [] { SetCharacterInput(true); });
}

Routine TutorialController::CamAboveUpgrades() {
    SetCharacterInput(false);
    // Stays false until the return flight lands. MoveCamTo runs the arrival even without a camera,
    // so the flag and the input come back in that case too.
    if (UIController::Instance) UIController::Instance->tutorialShowEnd = false;
    co_await Wait::Seconds(0.5f);
    currentCamControllerParentTransform = _camController ? _camController->Parent() : nullptr;
    MoveCamTo(tutorialParentCam, 1.0f);
    co_await Wait::Seconds(3.0f);
    Transform* back =
        currentCamControllerParentTransform ? currentCamControllerParentTransform : metaParentCam;
    // Both are restored together on landing, so neither changes while the camera is still away.
    MoveCamTo(back, 1.0f, [] {
        SetCharacterInput(true);
        if (UIController::Instance) UIController::Instance->tutorialShowEnd = true;
    });
}

}  // namespace pp
