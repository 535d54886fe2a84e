/*
 * Holds the process-wide table of component types and turns a layout's bound call into one that
 * can be run later. Registration fills two static containers; Find then maps a layout name to its
 * type record, which is searched by field or method name. A bound call is resolved in two stages:
 * parsing checks type, method and argument at once, while the target component is filled in when
 * the context resolves the path.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace pp {

const FieldInfo* ComponentType::FindField(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

// Linear search, first match wins. A parsed MethodCall keeps the returned pointer, so the list
// must not change once calls are bound.
const MethodInfo* ComponentType::FindMethod(std::string_view n) const {
    for (const auto& m : methods) {
        if (m.name == n) return &m;
    }
    return nullptr;
}

std::vector<std::unique_ptr<ComponentType>>& ComponentRegistry::Storage() {
    // A function-local static is built on first use, so registrations that run during static
    // initialisation, in whatever order, find it ready.
    static std::vector<std::unique_ptr<ComponentType>> storage;
    return storage;
}

std::unordered_map<std::string, ComponentType*>& ComponentRegistry::ByName() {
    static std::unordered_map<std::string, ComponentType*> byName;
    return byName;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& m = ByName();
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [n, t] : ByName()) names.push_back(n);
    // The map's iteration order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pp

namespace pp {

void MethodCall::operator()() const {
    // A call whose target was detached or destroyed is dropped silently.
    if (!IsBound() || !target->HasObject() || target->Object().IsDestroyed()) return;
    method->invoke(*target, arg);
}

std::string MethodCall::Describe() const {
    if (!IsBound()) return "(unbound)";
    return target->TypeName() + "." + method->name + " on " + target->Object().Path();
}

void FieldTraits<MethodCall>::Parse(const nlohmann::json& j, FieldContext& ctx, MethodCall& out) {
    // Reset first, so that null leaves the call unbound and no earlier binding survives.
    out = MethodCall{};
    if (j.is_null()) return;
    if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("method") ||
        !j["target"].is_string() || !j["component"].is_string() || !j["method"].is_string())
        throw FieldError("expected {\"target\": path, \"component\": type, \"method\": name}, got " +
                         DescribeJson(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
            throw FieldError("unknown key \"" + it.key() + "\" in a bound call");
    }
    const std::string typeName = j["component"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) throw FieldError("unknown component type \"" + typeName + "\"");
    const MethodInfo* method = type->FindMethod(j["method"].get<std::string>());
    if (!method)
        throw FieldError(typeName + " has no bindable operation \"" + j["method"].get<std::string>() + "\"");
    const nlohmann::json arg = j.contains("arg") ? j["arg"] : nlohmann::json();
    const std::string& want = method->argType;
    // An absent "arg" and an explicit null both count as no argument. A "float" operation accepts
    // 3 as well as 3.5, but an "int" one refuses 3.0.
    const bool fits = (want.empty() && arg.is_null()) || (want == "int" && arg.is_number_integer()) ||
                      (want == "float" && arg.is_number()) || (want == "bool" && arg.is_boolean()) ||
                      (want == "text" && arg.is_string());
    if (!fits)
        throw FieldError(
            typeName + "." + method->name +
            (want.empty() ? std::string(" takes no argument") : " takes one " + want + " argument") +
            ", got " + (arg.is_null() ? std::string("none") : DescribeJson(arg)));
    out.method = method;
    out.arg = arg;
    // The binder may run after Parse has returned: it writes through a reference to `out`, which
    // must stay at its address until then, and holds its own copy of the type name. The type must
    // match exactly, so a component of a derived class is not accepted.
    ctx.Reference(j["target"].get<std::string>(), [&out, type, typeName](SceneObject* o) {
        for (const auto& c : o->Components()) {
            if (c->Type() == type) {
                out.target = c.get();
                return std::string();
            }
        }
        return MissingComponentText(typeName);
    });
}

void FieldTraits<MethodCall>::Remap(MethodCall& v, const CloneMap& map) {
    v.target = map.Map(v.target);
}

}  // namespace pp
