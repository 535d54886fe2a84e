#include "game/meta/MoneyCollector.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void MoneyCollector::CreateMoneyItem(glm::vec3 /*mainJumpPosition*/, int /*_cashPerTrash*/) {}
void MoneyCollector::CreateMoneyAtStart() {}
void MoneyCollector::RegisterFields(FieldList& /*f*/) {}
Routine MoneyCollector::CreateMoneyItemCor(glm::vec3 /*pos*/, std::string /*moneyParentName*/, int /*_cashPerTrash*/) {
    co_return;
}

}  // namespace pp
