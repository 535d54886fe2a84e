#pragma once

#include "engine/scene/Behaviour.h"

#include <vector>

namespace pp {

class FieldList;
class SceneObject;

// The two sets of clothes of one customer look.
class SkinClothController : public Behaviour {
  public:
    std::vector<SceneObject*> swimClothList;
    std::vector<SceneObject*> normalClothList;

    void ToggleSwimCloth(bool enable);

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
