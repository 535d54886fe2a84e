#include "game/meta/LockedItem.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void LockedItem::OnStart() {}
void LockedItem::RefreshMoneyTMPRO() {}
void LockedItem::UnlockPool(int /*value*/) {}
void LockedItem::ToggleCollider(bool /*enable*/) {}
void LockedItem::RegisterFields(FieldList& /*f*/) {}
void LockedItem::PoolUnclocked() {}

}  // namespace pp
