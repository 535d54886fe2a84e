#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

namespace pp {

class Button;
class FieldList;
class SceneObject;
class Text;

// The pump-machine panel of one pool: its robot length and magnet power rows.
// It only holds widgets; UIController fills them in.
class VaccumUpgradeUI : public Behaviour {
  public:
    // Pool ID of the pool these rows belong to.
    int ID = 0;

    Button* UpdgradeRobotLengthButton = nullptr;
    Text* robotLengthLevelTxt = nullptr;
    Text* robotLengthPriceTxt = nullptr;
    // Shown only while the length upgrade can be bought.
    std::vector<SceneObject*> robotLengthNoMoneyObjectsList;
    // Offers the length upgrade for a rewarded video.
    SceneObject* adsLenghthButton = nullptr;

    Button* UpdgradeMagnetButton = nullptr;
    Text* MagnetLevelTxt = nullptr;
    Text* MagnetPriceTxt = nullptr;
    // Shown only while the power upgrade can be bought.
    std::vector<SceneObject*> magnetPowerNoMoneyObjectsList;
    // Offers the power upgrade for a rewarded video.
    SceneObject* adsPowerButton = nullptr;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
