#pragma once

#include "engine/scene/Scene.h"
#include "game/core/GamePreferences.h"
#include "support/WorldFixture.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace pp::test {

// A money pile "ShredderMoneyPile" at (4, 0, 0) whose items (template "Money",
// worth 5, inactive until spilled) fly to the HUD's coin label; a camera looks
// down on the park. `pileFields` adds fields to the pile's MoneyCollector.
inline std::string MoneyPileLayout(const std::string& pileFields = "") {
    return R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "Cam", "tag": "MainCamera", "position": [0, 10, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera"}]},
  {"name": "UI", "components": [{"type": "UIController", "commonPanel": "/Canvas/Common"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [{"name": "Common", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                                                   "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
                 "children": [{"name": "Coins", "components": [
                     {"type": "RectTransform", "anchorMin": [0.8, 0.95], "anchorMax": [0.8, 0.95]},
                     {"type": "Text", "text": "0"}]}]}]},
  {"name": "Pile", "position": [4, 0, 0],
   "components": [{"type": "MoneyCollector", "MoneyPrefab": {"template": "Money"},
                   "moneyParentName": "ShredderMoneyPile")" +
           pileFields + R"(}]}
]})";
}

inline const char* kMoneyTemplate = R"({"name": "Money", "active": false,
    "components": [{"type": "MeshRenderer"}, {"type": "MoneyCollectorItem", "moneyItemValue": 5}]})";
inline const char* kMoneyIconTemplate = R"({"name": "moneyUI",
    "components": [{"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image"}]})";

// Shared by the tests of the piles: the tutorial switch and what lies on a pile.
class PileTest : public WorldFixture {
  protected:
    void SetTutorialDone(bool done) { store.SetInt(GamePreferences::tutorial, done ? 1 : 0); }

    Transform& Pile(const std::string& path) { return scene().Find(path)->GetTransform(); }

    static std::vector<glm::vec3> LocalPositions(const Transform& pile) {
        std::vector<glm::vec3> out;
        for (const Transform* child : pile.Children()) out.push_back(child->LocalPosition());
        return out;
    }

    static void ExpectNear(glm::vec3 got, glm::vec3 want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
        EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
    }
};

}  // namespace pp::test
