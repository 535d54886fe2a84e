#pragma once

#include "engine/scene/FieldTraits.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pp {

class Scene;
class SceneObject;

// A layout or template that cannot be used; the message names the file,
// the object path and the field.
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds scene objects from JSON. An object is
//   {"name": "Pool1", "tag": "", "active": true,
//    "position": [x,y,z], "rotation": [ex,ey,ez] (degrees), "scale": [x,y,z],
//    "components": [{"type": "PoolController", "poolID": 1, ...}],
//    "children": [ ... ]}
// or an instance of a template with overrides:
//   {"template": "Pool", "name": "Pool1", "position": [...],
//    "set": {"PoolController": {"poolID": 1}, "Water/Surface:MeshRenderer": {...}},
//    "components": [...], "children": [...]}
// A scene layout is {"objects": [ ... ]}. References are paths resolved
// once every object of the load exists: "/Root/Child" from the top of the
// layout (of the template, inside a template file), "Child/Grandchild",
// ".." and "." from the object that holds the field.
class LayoutLoader : public FieldContext {
  public:
    LayoutLoader(Scene& scene, std::string sourceName);

    static nlohmann::json Parse(const std::string& text, const std::string& sourceName);

    // Builds the layout's objects as live roots of the scene, resolves the
    // references, then wakes them (OnCreate/OnEnable) in layout order.
    std::vector<SceneObject*> LoadScene(const nlohmann::json& doc);
    // Builds one object tree as a dormant template prototype.
    SceneObject* LoadPrototype(const nlohmann::json& objectJson);

    void Reference(const std::string& path, std::function<std::string(SceneObject*)> bind) override;
    SceneObject* Template(const std::string& name) override;

  private:
    struct PendingRef {
        SceneObject* from;
        std::string where;
        std::string path;
        std::function<std::string(SceneObject*)> bind;
    };
    SceneObject* BuildObject(const nlohmann::json& j, SceneObject* parent, bool prototype);
    void ApplyComponent(SceneObject& o, Component& c, const nlohmann::json& fields, bool skipType);
    void ApplyOverrides(SceneObject& o, const nlohmann::json& set);
    void MarkPrototype(SceneObject& o);
    void ResolveReferences();
    SceneObject* ResolvePath(SceneObject& from, const std::string& path) const;
    [[noreturn]] void Fail(const SceneObject* o, const std::string& what) const;

    Scene& scene_;
    std::string source_;
    std::vector<PendingRef> refs_;
    std::vector<SceneObject*> tops_;
    std::vector<SceneObject*> built_;
    bool prototype_ = false;
    SceneObject* current_ = nullptr;
    std::string where_;
};

}  // namespace pp
