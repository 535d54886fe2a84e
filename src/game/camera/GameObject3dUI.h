#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>

namespace pp {

class Canvas;
class FieldList;
class SceneObject;
class Transform;

// Holds a UI element (its RectTransform's pivot) over a world object, a
// fixed world height above it, as seen through the main camera.
class GameObject3dUI : public Behaviour {
  public:
    // The world object to mark.
    Transform* targetTransform = nullptr;
    // The canvas that holds this element.
    Canvas* mainCanvas = nullptr;
    // World-space height of the mark above the target.
    float yOffset = 3.7f;

    static void RegisterFields(FieldList& f);

    void OnCreate() override;
    void OnUpdate() override;

    // The point of `parentCanvas`, in its units with z 0, at which an element
    // shows over `worldPos` raised by yOffset; the zero vector when there is
    // no main camera or canvas, or the point lies behind the camera.
    glm::vec3 WorldToUISpace(Canvas* parentCanvas, glm::vec3 worldPos) const;

    // The canvas point (z 0) over a world point; empty without a main camera
    // or canvas, or behind the camera, where the projection comes out mirrored.
    static std::optional<glm::vec3> CanvasPointOver(const Canvas* canvas, glm::vec3 worldPoint);
    // Moves the element's pivot onto a point of `canvas`. An element without
    // a RectTransform is not laid out on a canvas and stays where it is.
    static void PlaceOnCanvas(SceneObject& element, const Canvas& canvas, glm::vec3 canvasPoint);
    // `field` itself once its object is gone: null. `watched` and `life` keep
    // the life token of whatever `field` held when last looked at, so that a
    // target assigned from code is watched from then on.
    static Transform* LiveTarget(Transform*& field, Transform*& watched, std::weak_ptr<bool>& life);

  private:
    Transform* watched_ = nullptr;
    std::weak_ptr<bool> watchedLife_;
};

}  // namespace pp
