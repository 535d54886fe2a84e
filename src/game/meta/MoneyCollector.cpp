/*
 * Builds a pile of money in two ways. CreateMoneyItem starts a coroutine that clones one item each
 * tenth of a second and lets it jump to its place, while CreateMoneyAtStart rebuilds the pile in
 * place from the stored count. Both take the next place from the number of children, so the pile
 * has no counter of its own. The stored count, kept under moneyParentName, is raised here and
 * lowered by MoneyCollectorItem when an item is credited.
 */
#include "game/meta/MoneyCollector.h"

#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameAudio.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/MoneyCollectorItem.h"

namespace pp {

void MoneyCollector::RegisterFields(FieldList& f) {
    f.Add("MoneyPrefab", &MoneyCollector::MoneyPrefab)
        .Add("moneyParentName", &MoneyCollector::moneyParentName)
        .Add("maxNumberOfRows", &MoneyCollector::maxNumberOfRows)
        .Add("numberInColum", &MoneyCollector::numberInColum)
        .Add("numberInRow", &MoneyCollector::numberInRow)
        .Add("distanceBetweenInRows", &MoneyCollector::distanceBetweenInRows)
        .Add("distanceBetweenItemsInOneColumn", &MoneyCollector::distanceBetweenItemsInOneColumn)
        .Add("distancebetweenEachColumn", &MoneyCollector::distancebetweenEachColumn)
        .Add("maxMoneyHolding", &MoneyCollector::maxMoneyHolding);
}
PP_REGISTER_COMPONENT(MoneyCollector);

// Shared by both builders, so a rebuilt pile gets the same layout as a spilled one.
StackGrid MoneyCollector::Grid() const {
    return {numberInColum, numberInRow, distanceBetweenInRows, distanceBetweenItemsInOneColumn,
            distancebetweenEachColumn};
}

// The clone is a child from here on, so callers read ChildCount before the call to get its slot.
SceneObject* MoneyCollector::NewItem(bool countedInStore) {
    if (!MoneyPrefab || !MoneyPrefab->HasObject()) {
        Log::Warning("MoneyCollector " + Object().Path() + ": no MoneyPrefab");
        return nullptr;
    }
    SceneObject* item = Object().GetScene().Instantiate(MoneyPrefab->Object(), &Object());
    if (auto* money = item->GetComponent<MoneyCollectorItem>()) money->countedInStore = countedInStore;
    return item;
}

void MoneyCollector::CreateMoneyItem(glm::vec3 mainJumpPosition, int _cashPerTrash) {
    StartRoutine("CreateMoneyItemCor", CreateMoneyItemCor(mainJumpPosition, moneyParentName, _cashPerTrash));
}

// The name is taken by value because the coroutine lives on after the call that started it.
Routine MoneyCollector::CreateMoneyItemCor(glm::vec3 pos, std::string moneyParentName, int _cashPerTrash) {
    for (int i = 0; i < _cashPerTrash; ++i) {
        // Read again after each wait: items collected meanwhile have left the pile, so i would
        // give the wrong slot.
        const int n = GetTransform().ChildCount();
        if (n > maxMoneyHolding) co_return;
        // Items spilled before the tutorial is done are not in the stored count;
        // the item remembers it so that its collection lowers the count only if it was.
        const bool counted = GamePreferences::GetTutorial() > 0;
        SceneObject* item = NewItem(counted);
        if (!item) co_return;
        item->GetTransform().SetPosition(pos);
        Tweens::LocalJump(item->GetTransform(), Grid().Slot(n), 4.0f, 1, 0.45f).OnComplete([] {
            GameAudio::Play("money_land");
        });
        item->SetActive(true);
        if (counted) SaveManager::AddMoneyMoneyCollector(moneyParentName);
        co_await Wait::Seconds(0.1f);
    }
}

void MoneyCollector::CreateMoneyAtStart() {
    const StackGrid grid = Grid();
    for (int i = 0; i < SaveManager::GetMoneyFromMoneyCollector(moneyParentName); ++i) {
        const int n = GetTransform().ChildCount();
        // Nothing can leave the pile during this loop: once full, every later step would be skipped.
        if (n > maxMoneyHolding) break;
        // These items are already in the stored count; raising it here would also move the loop's
        // limit, which is read again on each pass.
        SceneObject* item = NewItem(true);
        if (!item) return;
        item->GetTransform().SetLocalPosition(grid.Slot(n));
        item->SetActive(true);
    }
}

}  // namespace pp
