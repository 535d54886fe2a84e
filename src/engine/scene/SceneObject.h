#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace pp {

class Scene;
class Behaviour;

// A node of the scene: a name, a tag, an active flag, one Transform and a
// list of components. Objects are owned by their Scene.
class SceneObject {
  public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    std::string name;
    std::string tag;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return *scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // False once Destroy has taken effect (or is pending) and for template
    // prototypes, which never run behaviour hooks.
    bool IsLive() const { return live_ && !destroyed_; }
    bool IsDestroyed() const { return destroyed_; }
    bool IsPrototype() const { return prototype_; }
    // Destroy has been asked for (without delay); it takes effect at the end of the frame.
    bool IsMarkedForDestroy() const { return markedForDestroy_; }
    // Stays valid while the object exists; weak handles watch it.
    const std::shared_ptr<bool>& LifeToken() const { return lifeToken_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Searches this object and its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    Component* AddComponentOfType(const ComponentType& type);
    // Full path from the root, e.g. "/Park/Pool1/PumpMachine".
    std::string Path() const;

  private:
    friend class Scene;
    friend class Transform;
    friend class LayoutLoader;
    Component* Attach(std::unique_ptr<Component> c, const ComponentType& type);
    void OnParentChanged(bool wasActiveInHierarchy);

    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<bool> lifeToken_ = std::make_shared<bool>(true);
    bool activeSelf_ = true;
    bool live_ = false;
    bool destroyed_ = false;
    bool prototype_ = false;
    bool keptAcrossLoads_ = false;
    bool markedForDestroy_ = false;
};

}  // namespace pp

#include "engine/scene/ComponentRegistry.h"

namespace pp {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), ComponentRegistry::TypeOf<T>());
    return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children()) {
        if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.Children()) {
        for (T* t : child->Object().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        if (T* c = t->Object().GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

}  // namespace pp

namespace pp {

template <class T>
T* ComponentOn(SceneObject* o) {
    return o ? o->GetComponent<T>() : nullptr;
}

template <class T>
std::string NameOfComponentType() {
    const std::string& n = ComponentRegistry::TypeOf<T>().name;
    return n.empty() ? std::string("requested") : n;
}

}  // namespace pp
