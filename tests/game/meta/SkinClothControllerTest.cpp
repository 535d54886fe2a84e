/*
 * Switches one look between swimwear and street clothes and checks after each switch that one list
 * is shown and the other hidden.
 */
#include "engine/scene/SceneObject.h"
#include "game/meta/SkinClothController.h"
#include "support/WorldFixture.h"

namespace pp::test {
namespace {

class SkinClothControllerTest : public WorldFixture {};

TEST_F(SkinClothControllerTest, SwimwearAndStreetClothesAreNeverShownTogether) {
    LoadLayout(R"({"objects": [{"name": "Look", "components": [{"type": "SkinClothController",
        "swimClothList": ["Trunks", "Cap"], "normalClothList": ["Shirt", null, "Jeans"]}],
      "children": [{"name": "Trunks", "active": false}, {"name": "Cap"}, {"name": "Shirt"}, {"name": "Jeans"}]}]})");
    auto* clothes = scene().Find("/Look")->GetComponent<SkinClothController>();
    auto active = [&](const char* name) { return scene().Find(std::string("/Look/") + name)->ActiveSelf(); };
    // The layout starts mixed, with Trunks off and Cap on, so the first call has to set each item
    // rather than flip it. The later rounds cover both directions, and the null in normalClothList
    // must not keep Jeans from being switched.
    for (bool swim : {true, false, true}) {
        clothes->ToggleSwimCloth(swim);
        EXPECT_EQ(active("Trunks"), swim);
        EXPECT_EQ(active("Cap"), swim);
        EXPECT_EQ(active("Shirt"), !swim);
        EXPECT_EQ(active("Jeans"), !swim);
    }
}

}  // namespace
}  // namespace pp::test
