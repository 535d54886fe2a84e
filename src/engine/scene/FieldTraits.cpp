/*
 * Converts layout JSON into vectors, colours, rotations and object references, and redirects
 * references when a subtree is cloned. Values are checked and written at once, with a FieldError
 * on a mismatch. References go through a `bind` callback instead, since a path may name an object
 * that does not exist yet.
 */
#include "engine/scene/FieldTraits.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <cctype>

namespace pp {

std::string DescribeJson(const nlohmann::json& j) {
    std::string s = j.dump();
    // Keeps error messages short: a dump of 61 characters becomes 57 plus the dots, 60 in all.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

Transform* TransformOf(SceneObject* o) {
    return o ? &o->GetTransform() : nullptr;
}

SceneObject* CloneMap::Map(SceneObject* o) const {
    if (!o) return nullptr;
    auto it = objects.find(o);
    // An object outside the cloned subtree is not in the map and is returned as it is, so the
    // clone goes on sharing it.
    return it == objects.end() ? o : it->second;
}

Component* CloneMap::Map(Component* c) const {
    if (!c) return nullptr;
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
}

void FieldTraits<Transform*>::Remap(Transform*& v, const CloneMap& map) {
    // The map has no entries for transforms, so the lookup goes through the owning object.
    if (v) v = &map.Map(&v->Object())->GetTransform();
}

std::string MissingComponentText(const std::string& typeName) {
    return "the object has no " + typeName + " component";
}

template <int N>
void ParseFloats(const nlohmann::json& j, float* out) {
    if (!j.is_array() || j.size() != static_cast<size_t>(N))
        throw FieldError("expected a list of " + std::to_string(N) + " numbers, got " + DescribeJson(j));
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<size_t>(i)].is_number())
            throw FieldError("expected a list of " + std::to_string(N) + " numbers, got " + DescribeJson(j));
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
}
// The header only declares the template, so other sources link against these instances; another
// length needs its own line here.
template void ParseFloats<2>(const nlohmann::json&, float*);
template void ParseFloats<3>(const nlohmann::json&, float*);
template void ParseFloats<4>(const nlohmann::json&, float*);

void ParseColour(const nlohmann::json& j, glm::vec4& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Checking the digits first keeps std::stoi from throwing its own exception or stopping at
        // a bad character. "#ff8000" gives 1, 128/255 (about 0.5), 0 and alpha 1.
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        std::all_of(s.begin() + 1, s.end(),
                                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!ok) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + DescribeJson(j));
        auto byte = [&](size_t at) {
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    if (j.is_array() && j.size() == 3) {
        ParseFloats<3>(j, &out.x);
        out.w = 1.0f;
        return;
    }
    // Takes four numbers, and also reports whatever matched none of the forms above.
    ParseFloats<4>(j, &out.x);
}

void FieldTraits<glm::quat>::Parse(const nlohmann::json& j, FieldContext&, glm::quat& out) {
    glm::vec3 e;
    ParseFloats<3>(j, &e.x);
    out = Transform::EulerToQuat(e);
}

void ParseObjectReference(const nlohmann::json& j, FieldContext& ctx,
                          std::function<std::string(SceneObject*)> bind) {
    // `bind` is not called for null, so callers clear their field beforehand.
    if (j.is_null()) return;
    if (j.is_object()) {
        if (!j.contains("template") || !j["template"].is_string() || j.size() != 1)
            throw FieldError("expected a path or {\"template\": \"Name\"}, got " + DescribeJson(j));
        SceneObject* proto = ctx.Template(j["template"].get<std::string>());
        // A template is available at once, so it is bound here and an error text is thrown
        // directly. A path is handed to the context with `bind`, whose captured field must stay in
        // place until it is resolved.
        const std::string err = bind(proto);
        if (!err.empty()) throw FieldError("template \"" + j["template"].get<std::string>() + "\": " + err);
        return;
    }
    if (!j.is_string())
        throw FieldError("expected a path or {\"template\": \"Name\"}, got " + DescribeJson(j));
    ctx.Reference(j.get<std::string>(), std::move(bind));
}

}  // namespace pp
