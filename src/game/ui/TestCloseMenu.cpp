/*
 * Registers one component whose only field is a reference to a Tabber; it has no behaviour.
 */
#include "game/ui/TestCloseMenu.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "game/ui/Tabber.h"

namespace pp {

void TestCloseMenu::RegisterFields(FieldList& f) {
    f.Add("tabberMenu", &TestCloseMenu::tabberMenu);
}
PP_REGISTER_COMPONENT(TestCloseMenu);

}  // namespace pp
