/*
 * Turns parsed JSON into scene objects in two passes: BuildObject recursively creates or clones
 * each object and applies its components, overrides and children, then ResolveReferences binds the
 * paths that field parsers queued through Reference. Queued references keep the object and field
 * that ApplyComponent recorded in current_ and where_, so a late failure can still name its
 * source. LoadScene wakes its objects only after both passes succeed, while LoadPrototype wakes
 * nothing. Errors leave as LayoutError; a FieldError from a parser is caught on the way and given
 * the object path and field.
 */
#include "engine/scene/LayoutLoader.h"

#include "engine/scene/Behaviour.h"

#include "engine/scene/Scene.h"
#include "engine/services/JsonText.h"

#include <set>

namespace pp {

namespace {

// A null object stands for the top of the load, so errors about a root entry that has no object
// yet show "/".
std::string PathInLoad(const SceneObject* o) {
    return o ? o->Path() : std::string("/");
}

}  // namespace

LayoutLoader::LayoutLoader(Scene& scene, std::string sourceName)
    : scene_(scene), source_(std::move(sourceName)) {}

nlohmann::json LayoutLoader::Parse(const std::string& text, const std::string& sourceName) {
    // Blank text gets its own message instead of a JSON syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        throw LayoutError(sourceName + ": the file is empty");
    std::string why;
    auto doc = JsonText::Parse(text, why);
    if (!doc) throw LayoutError(sourceName + ": not valid JSON: " + why);
    return std::move(*doc);
}

// Always throws, so callers use a pointer right after a failed null check without returning
// themselves.
void LayoutLoader::Fail(const SceneObject* o, const std::string& what) const {
    throw LayoutError(source_ + ": " + PathInLoad(o) + ": " + what);
}

std::vector<SceneObject*> LayoutLoader::LoadScene(const nlohmann::json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw LayoutError(source_ + ": a layout is an object with an \"objects\" list");
    // Unknown keys are refused rather than ignored, so a misspelt key shows up at load time.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "objects" && it.key() != "comment")
            throw LayoutError(source_ + ": unknown key \"" + it.key() + "\"");
    }
    prototype_ = false;
    try {
        for (const auto& j : doc["objects"]) tops_.push_back(BuildObject(j, nullptr, false));
        // Runs after the last object is built, so a reference may point to an object further down
        // the layout.
        ResolveReferences();
    } catch (...) {
        // Nothing of a refused layout stays in the scene.
        for (SceneObject* o : built_) {
            // Walks built_ rather than tops_, because a root whose BuildObject threw was never
            // added to tops_. Objects with a parent are skipped, as they belong to a root's tree.
            if (!o->GetTransform().Parent()) scene_.DestroyNow(o);
        }
        scene_.ProcessEndOfFrame();
        throw;
    }
    // Waking waits until references are bound, so OnCreate can already use them.
    for (SceneObject* t : tops_) scene_.Awaken(*t);
    return tops_;
}

SceneObject* LayoutLoader::LoadPrototype(const nlohmann::json& objectJson) {
    // Makes ResolvePath read a leading "/" as the root of this object's own tree.
    prototype_ = true;
    SceneObject* root = BuildObject(objectJson, nullptr, true);
    tops_.push_back(root);
    ResolveReferences();
    return root;
}

SceneObject* LayoutLoader::BuildObject(const nlohmann::json& j, SceneObject* parent, bool prototype) {
    if (!j.is_object()) Fail(parent, "an object must be a JSON object, got " + DescribeJson(j));
    static const std::set<std::string> kKeys = {"name",     "tag",   "active",     "position",
                                                "rotation", "scale", "components", "children",
                                                "template", "set",   "comment"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!kKeys.count(it.key())) {
            // The object does not exist yet, so the message gives the parent's path plus the name
            // from the JSON, or "?" without a usable one.
            const std::string name =
                j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "?";
            Fail(parent, name + ": unknown key \"" + it.key() + "\"");
        }
    }
    SceneObject* o = nullptr;
    if (j.contains("template")) {
        if (!j["template"].is_string()) Fail(parent, "\"template\" must be a text");
        const std::string tname = j["template"].get<std::string>();
        SceneObject* proto = nullptr;
        try {
            proto = scene_.LoadTemplateOrThrow(tname);
        } catch (const LayoutError& e) {
            // Wraps the inner message, so a failure in a nested template lists each template on
            // the way to it.
            Fail(parent, std::string("template \"") + tname + "\": " + e.what());
        }
        if (!proto) Fail(parent, "no template named \"" + tname + "\"");
        o = scene_.CloneAndRemap(*proto, parent);
        // CloneAndRemap is not told about prototypes, so a clone made inside a template is marked
        // afterwards.
        if (prototype) MarkPrototype(*o);
    } else {
        if (!j.contains("name") || !j["name"].is_string()) Fail(parent, "an object needs a \"name\" text");
        o = scene_.NewObject(j["name"].get<std::string>(), parent, prototype);
    }
    // Recorded before the steps below can throw, so that LoadScene can find a half-built root and
    // remove it.
    built_.push_back(o);
    if (j.contains("name")) {
        if (!j["name"].is_string()) Fail(parent, "\"name\" must be a text");
        o->name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) Fail(o, "\"tag\" must be a text");
        o->tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) Fail(o, "\"active\" must be true or false");
        // Sets the flag directly, so no enable or disable hook runs while the object is still
        // being built.
        o->activeSelf_ = j["active"].get<bool>();
    }
    try {
        glm::vec3 v;
        if (j.contains("position")) {
            FieldTraits<glm::vec3>::Parse(j["position"], *this, v);
            o->transform_.localPosition_ = v;
        }
        if (j.contains("rotation")) {
            glm::quat q;
            FieldTraits<glm::quat>::Parse(j["rotation"], *this, q);
            o->transform_.localRotation_ = q;
        }
        if (j.contains("scale")) {
            FieldTraits<glm::vec3>::Parse(j["scale"], *this, v);
            o->transform_.localScale_ = v;
        }
    } catch (const FieldError& e) {
        Fail(o, std::string("transform: ") + e.what());
    }
    if (j.contains("components")) {
        if (!j["components"].is_array()) Fail(o, "\"components\" must be a list");
        for (const auto& cj : j["components"]) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                Fail(o, "a component needs a \"type\" text, got " + DescribeJson(cj));
            const std::string tname = cj["type"].get<std::string>();
            const ComponentType* type = ComponentRegistry::Find(tname);
            if (!type) Fail(o, "unknown component type \"" + tname + "\"");
            if (!type->create) Fail(o, "component type \"" + tname + "\" cannot be made from a layout");
            std::unique_ptr<Component> c = type->create();
            // Owner and type are set before ApplyComponent, which needs the type to look up fields
            // and to word its errors.
            c->object_ = o;
            c->type_ = type;
            Component* raw = c.get();
            o->components_.push_back(std::move(c));
            ApplyComponent(*o, *raw, cj, true);
        }
    }
    // Comes after "components", so overrides reach those too, and before "children", so a child
    // path finds only children that came with the template.
    if (j.contains("set")) ApplyOverrides(*o, j["set"]);
    if (j.contains("children")) {
        if (!j["children"].is_array()) Fail(o, "\"children\" must be a list");
        for (const auto& cj : j["children"]) BuildObject(cj, o, prototype);
    }
    return o;
}

void LayoutLoader::MarkPrototype(SceneObject& o) {
    o.prototype_ = true;
    // A prototype root must not stay among the scene's live roots; a child is not listed there
    // itself.
    if (!o.GetTransform().Parent()) std::erase(scene_.roots_, &o);
    for (Transform* child : o.GetTransform().Children()) MarkPrototype(child->Object());
}

void LayoutLoader::ApplyComponent(SceneObject& o, Component& c, const nlohmann::json& fields, bool skipType) {
    if (!fields.is_object())
        Fail(&o, c.TypeName() + ": expected an object of fields, got " + DescribeJson(fields));
    const ComponentType* type = c.Type();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // "type" is skipped only for entries of a "components" list; in an override it is looked
        // up like any other field.
        if ((skipType && it.key() == "type") || it.key() == "comment") continue;
        if (it.key() == "enabled") {
            // A behaviour laid out switched off, e.g. a collider that game code turns on.
            auto* b = dynamic_cast<Behaviour*>(&c);
            if (!b) Fail(&o, c.TypeName() + ".enabled: this component cannot be switched off");
            if (!it.value().is_boolean())
                Fail(&o, c.TypeName() + ".enabled: expected true or false, got " + DescribeJson(it.value()));
            b->SetEnabled(it.value().get<bool>());
            continue;
        }
        const FieldInfo* f = type->FindField(it.key());
        if (!f) Fail(&o, c.TypeName() + "." + it.key() + ": no such field");
        // Set before apply, because a parser that meets a path calls Reference, which copies both
        // values.
        current_ = &o;
        where_ = c.TypeName() + "." + it.key();
        try {
            f->apply(c, it.value(), *this);
        } catch (const FieldError& e) {
            Fail(&o, where_ + ": " + e.what());
        }
    }
}

void LayoutLoader::ApplyOverrides(SceneObject& o, const nlohmann::json& set) {
    if (!set.is_object()) Fail(&o, "\"set\" must be an object");
    for (auto it = set.begin(); it != set.end(); ++it) {
        std::string key = it.key();
        SceneObject* target = &o;
        // Splits at the last colon: "Water/Surface:MeshRenderer" gives the child path
        // "Water/Surface" and the type "MeshRenderer". Without a colon the key is a component type
        // on the object itself.
        if (auto colon = key.rfind(':'); colon != std::string::npos) {
            Transform* t = o.transform_.Find(key.substr(0, colon));
            if (!t) Fail(&o, "set: no child at \"" + key.substr(0, colon) + "\"");
            target = &t->Object();
            key = key.substr(colon + 1);
        }
        Component* comp = nullptr;
        for (auto& c : target->components_) {
            // With several components of one type, the first takes the override.
            if (c->TypeName() == key) {
                comp = c.get();
                break;
            }
        }
        if (!comp) Fail(target, "set: the object has no " + key + " component");
        ApplyComponent(*target, *comp, it.value(), false);
    }
}

void LayoutLoader::Reference(const std::string& path, std::function<std::string(SceneObject*)> bind) {
    // Only queues the request. Binders for object and component fields write through a reference
    // to the field, so it must not move before ResolveReferences runs.
    refs_.push_back({current_, where_, path, std::move(bind)});
}

SceneObject* LayoutLoader::Template(const std::string& name) {
    SceneObject* proto = nullptr;
    try {
        proto = scene_.LoadTemplateOrThrow(name);
    } catch (const LayoutError& e) {
        // Rethrown as FieldError so that ApplyComponent adds the object path and field name.
        throw FieldError(std::string("template \"") + name + "\": " + e.what());
    }
    if (!proto) throw FieldError("no template named \"" + name + "\"");
    return proto;
}

SceneObject* LayoutLoader::ResolvePath(SceneObject& from, const std::string& path) const {
    if (path.empty()) return nullptr;
    if (path.front() == '/') {
        std::string_view rest(path);
        rest.remove_prefix(1);
        if (prototype_) {
            // Inside a template "/" is the template's own root.
            Transform* root = from.GetTransform().Root();
            Transform* t = root->Find(rest);
            return t ? &t->Object() : nullptr;
        }
        // "/Root/Child" splits into "Root", matched against the top objects, and "Child", searched
        // below the match. With no second slash the top object itself is the answer.
        const size_t slash = rest.find('/');
        const std::string_view first = rest.substr(0, slash);
        for (SceneObject* top : tops_) {
            // Top objects may share a name: if one lacks the rest of the path, the search goes on
            // to the next.
            if (top->name != first) continue;
            if (slash == std::string_view::npos) return top;
            if (Transform* t = top->GetTransform().Find(rest.substr(slash + 1))) return &t->Object();
        }
        // This load's own objects win; the rest of the scene is searched only when none of them
        // fits.
        return scene_.Find(rest);
    }
    Transform* t = from.GetTransform().Find(path);
    return t ? &t->Object() : nullptr;
}

void LayoutLoader::ResolveReferences() {
    for (auto& r : refs_) {
        SceneObject* target = ResolvePath(*r.from, r.path);
        if (!target) Fail(r.from, r.where + ": no object at \"" + r.path + "\"");
        // The binder returns an empty text on success, otherwise the reason the target does not
        // fit, such as a missing component.
        const std::string err = r.bind(target);
        if (!err.empty()) Fail(r.from, r.where + ": \"" + r.path + "\": " + err);
    }
    refs_.clear();
}

}  // namespace pp
