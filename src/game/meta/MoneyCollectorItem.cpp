#include "game/meta/MoneyCollectorItem.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void MoneyCollectorItem::ToggleCollider(bool /*enable*/) {}
void MoneyCollectorItem::ActivateObject(const std::string& /*moneyParentName*/) {}
void MoneyCollectorItem::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
