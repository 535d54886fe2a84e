#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <memory>

namespace pp {

class Canvas;
class FieldList;
class Text;
class Transform;

// A GameObject3dUI that can be switched off: while flagenabled is false its
// element stays where it is.
class FlagScore : public Behaviour {
  public:
    // The world object to mark.
    Transform* targetTransform = nullptr;
    // The canvas that holds this element.
    Canvas* mainCanvas = nullptr;
    // World-space height of the mark above the target.
    float yOffset = 3.7f;
    // The marker follows its target.
    bool flagenabled = false;
    // The flag's label; other code writes it.
    Text* flagScoreTxt = nullptr;

    static void RegisterFields(FieldList& f);

    void OnCreate() override;
    void OnUpdate() override;

    // As GameObject3dUI::WorldToUISpace, with this marker's yOffset.
    glm::vec3 WorldToUISpace(Canvas* parentCanvas, glm::vec3 worldPos) const;

  private:
    Transform* watched_ = nullptr;
    std::weak_ptr<bool> watchedLife_;
};

}  // namespace pp
