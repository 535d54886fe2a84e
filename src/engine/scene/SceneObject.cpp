/*
 * Keeps an object's active flag and components, and passes changes that may need hooks on to its
 * Scene, which decides what to run; activity in the hierarchy is worked out from the parent chain
 * on each query.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/Scene.h"

namespace pp {

SceneObject::SceneObject(Scene& scene, std::string n)
    : name(std::move(n)), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() {
    *lifeToken_ = false;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        if (!t->Object().activeSelf_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const Transform* parent = transform_.Parent();
    const bool parentActive = !parent || parent->Object().ActiveInHierarchy();
    activeSelf_ = active;
    // Under an inactive parent the flag is just stored, as activity in the hierarchy does not
    // change.
    if (!live_ || destroyed_ || !parentActive) return;
    if (active) {
        scene_->HierarchyActivated(*this);
    } else {
        scene_->HierarchyDeactivated(*this);
    }
}

void SceneObject::OnParentChanged(bool wasActiveInHierarchy) {
    scene_->OnParentChanged(*this, wasActiveInHierarchy);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
    c->object_ = this;
    c->type_ = &type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Last, because OnCreate may run inside this call and needs the owner and type set.
    scene_->OnComponentAttached(*this, *raw);
    return raw;
}

Component* SceneObject::AddComponentOfType(const ComponentType& type) {
    if (!type.create) return nullptr;
    return Attach(type.create(), type);
}

std::string SceneObject::Path() const {
    std::string path;
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        // Prepends while climbing: "/Ok", then "/Panel/Ok".
        path = "/" + t->Object().name + path;
    }
    return path;
}

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}

const std::string& Component::TypeName() const {
    static const std::string kUnnamed = "Component";
    return type_ && !type_->name.empty() ? type_->name : kUnnamed;
}

}  // namespace pp
