/*
 * Turns collected items into trash bags and restores the pile from the save. InstantiateTrash
 * starts a coroutine that empties the GameManager's counter, saves the number of bags for the pool
 * and then drops them one by one. OnStart rebuilds the pile from that saved number without any
 * jump. In both cases a bag's slot is the number of children before it was added. The pool ID
 * comes from the pump machine and is also the index into the queue's pool list.
 */
#include "game/meta/PickUpArea.h"

#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/PoolController.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/QueueController.h"

namespace pp {

void PickUpArea::RegisterFields(FieldList& f) {
    f.Add("thisPumpMachineController", &PickUpArea::thisPumpMachineController)
        .Add("numberOfItemsInEachTrashBag", &PickUpArea::numberOfItemsInEachTrashBag)
        .Add("valueOfCollectedTrash", &PickUpArea::valueOfCollectedTrash)
        .Add("trashObject", &PickUpArea::trashObject)
        .Add("mainJumpTransform", &PickUpArea::mainJumpTransform)
        .Add("maxNumberOfRows", &PickUpArea::maxNumberOfRows)
        .Add("numberInColum", &PickUpArea::numberInColum)
        .Add("numberInRow", &PickUpArea::numberInRow)
        .Add("distanceBetweenInRows", &PickUpArea::distanceBetweenInRows)
        .Add("distanceBetweenItemsInOneColumn", &PickUpArea::distanceBetweenItemsInOneColumn)
        .Add("distancebetweenEachColumn", &PickUpArea::distancebetweenEachColumn)
        .Add("maxTrashHolding", &PickUpArea::maxTrashHolding);
}
PP_REGISTER_COMPONENT(PickUpArea);

void PickUpArea::OnCreate() {
    instance = this;
}

void PickUpArea::OnDestroy() {
    // A newer area may have taken the pointer over, and then it has to stay set.
    if (instance == this) instance = nullptr;
}

void PickUpArea::OnStart() {
    firstTrashInst = true;
    if (GamePreferences::GetTutorial() > 0) CreateSavedTrash();
}

StackGrid PickUpArea::Grid() const {
    return {numberInColum, numberInRow, distanceBetweenInRows, distanceBetweenItemsInOneColumn,
            distancebetweenEachColumn};
}

int PickUpArea::PoolID() const {
    return thisPumpMachineController ? thisPumpMachineController->ID : -1;
}

PoolController* PickUpArea::Pool() const {
    const QueueController* queue = QueueController::instance;
    const int id = PoolID();
    // The ID serves as an index, so the list must be in ID order; the -1 from PoolID is turned
    // away here.
    if (!queue || id < 0 || id >= static_cast<int>(queue->poolControllerList.size())) return nullptr;
    return queue->poolControllerList[static_cast<size_t>(id)];
}

void PickUpArea::InstantiateTrash() {
    StartRoutine("InstantiateTrashCor", InstantiateTrashCor());
}

Routine PickUpArea::InstantiateTrashCor() {
    int collected = 0;
    if (GameManager* gm = GameManager::instance) {
        collected = gm->noOfCollectedItems;
        // Zeroed as it is taken over, so that the same items are not turned into bags twice.
        gm->noOfCollectedItems = 0;
    }
    const int bags = numberOfItemsInEachTrashBag > 0 ? collected / numberOfItemsInEachTrashBag : 0;
    if (bags <= 0) {
        valueOfCollectedTrash = 0;
    } else {
        // With 10 items to a bag, 47 items give 47 / 10 = 4 and so 5 bags; 9 items give 0 and,
        // outside the tutorial, no bags.
        valueOfCollectedTrash = bags + 1;
        // Saved before the first bag appears, so quitting during the drop still restores the full
        // number.
        SaveManager::SetTrashesInHolder(PoolID(), bags + 1);
    }
    // The tutorial run makes 5 bags whatever was collected.
    if (GamePreferences::GetTutorial() <= 0) {
        valueOfCollectedTrash = 5;
    } else if (valueOfCollectedTrash <= 0) {
        co_return;
    }

    for (int i = 0; i < valueOfCollectedTrash; ++i) {
        CreateTrash();
        if (i == valueOfCollectedTrash - 1 && SaveManager::IsPoolClean(PoolID())) {
            // The pump machine of a clean pool vanishes as its last bag comes out.
            if (PoolController* pool = Pool()) pool->TogglePumpMachineObject(false, true);
        }
        // A jump takes 0.3 seconds, so about three bags are in the air at a time.
        co_await Wait::Seconds(0.1f);
    }
}

void PickUpArea::CreateTrash() {
    Transform& pile = GetTransform();
    const int n = pile.ChildCount();
    if (n > maxTrashHolding) return;
    if (!trashObject) {
        Log::Warning("PickUpArea " + Object().Path() + ": no trashObject");
        return;
    }
    const glm::vec3 from = mainJumpTransform ? mainJumpTransform->Position() : pile.Position();
    SceneObject* bag = Object().GetScene().Instantiate(*trashObject, &Object());
    bag->GetTransform().SetPosition(from);
    bag->SetActive(true);
    Tweens::LocalJump(bag->GetTransform(), Grid().Slot(n), 4.0f, 1, 0.3f);
}

void PickUpArea::CreateSavedTrash() {
    if (SaveManager::IsPoolClean(PoolID())) {
        if (PoolController* pool = Pool()) pool->TogglePumpMachineObject(false, false);
    }
    if (!firstTrashInst) return;
    // The restore runs once per start; a second pass would add the saved bags on top of those
    // already there.
    firstTrashInst = false;
    valueOfCollectedTrash = SaveManager::GetTrashesInHolder(PoolID());
    if (!trashObject) {
        if (valueOfCollectedTrash > 0) Log::Warning("PickUpArea " + Object().Path() + ": no trashObject");
        return;
    }
    Transform& pile = GetTransform();
    const StackGrid grid = Grid();
    for (int i = 0; i < valueOfCollectedTrash; ++i) {
        const int n = pile.ChildCount();
        if (n > maxTrashHolding) break;
        SceneObject* bag = Object().GetScene().Instantiate(*trashObject, &Object());
        bag->GetTransform().SetLocalPosition(grid.Slot(n));
        bag->SetActive(true);
    }
}

}  // namespace pp
