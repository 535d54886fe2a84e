#pragma once

#include <memory>
#include <string>

namespace pp {

class SceneObject;
class Transform;
struct ComponentType;

// Something attached to a scene object. Copying a component (for cloning)
// copies its configured values only: the copy belongs to no object yet.
class Component {
  public:
    Component() = default;
    Component(const Component& other) : type_(other.type_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    bool HasObject() const { return object_ != nullptr; }
    const ComponentType* Type() const { return type_; }
    const std::string& TypeName() const;

    template <class T>
    T* GetComponent() const;

    // A Behaviour overrides this; plain components are always enabled.
    virtual bool IsEnabled() const { return true; }

  private:
    friend class SceneObject;
    friend class Scene;
    friend class LayoutLoader;
    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
};

}  // namespace pp
