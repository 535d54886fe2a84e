#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace pp {

class SceneObject;
class Transform;
class Component;

// A configured value that does not fit its field; the loader adds the file,
// the object path and the field to the message.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a field parser may ask of the loader.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    // Resolves a path once every object of the load exists; `bind` receives
    // the object found and returns an error text, or "" when it fits.
    virtual void Reference(const std::string& path, std::function<std::string(SceneObject*)> bind) = 0;
    // A template prototype by name (loads it if needed); throws FieldError.
    virtual SceneObject* Template(const std::string& name) = 0;
};

// Old object -> its copy, filled while a subtree is cloned.
struct CloneMap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject* Map(SceneObject* o) const;
    Component* Map(Component* c) const;
};

std::string DescribeJson(const nlohmann::json& j);
Transform* TransformOf(SceneObject* o);
template <class T>
T* ComponentOn(SceneObject* o);

template <class T, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static constexpr bool kIsReference = false;
    static void Parse(const nlohmann::json& j, FieldContext&, bool& out) {
        if (!j.is_boolean()) throw FieldError("expected true or false, got " + DescribeJson(j));
        out = j.get<bool>();
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kIsReference = false;
    static void Parse(const nlohmann::json& j, FieldContext&, T& out) {
        if (!j.is_number_integer()) throw FieldError("expected an integer, got " + DescribeJson(j));
        if (j.is_number_unsigned()) {
            const auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                throw FieldError("integer out of range: " + DescribeJson(j));
            out = static_cast<T>(v);
            return;
        }
        const auto v = j.get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            throw FieldError("integer out of range: " + DescribeJson(j));
        out = static_cast<T>(v);
    }
};

// Names of an enum's values, in order from 0, so that layouts may write
// "shape": "sphere". Specialise next to the enum:
//   template <> struct EnumNames<Shape> { static constexpr std::array<std::string_view, 2> names{"box", "sphere"}; };
// Without names, an enum is written as its integer.
template <class E>
struct EnumNames {
    static constexpr std::array<std::string_view, 0> names{};
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr bool kIsReference = false;
    static void Parse(const nlohmann::json& j, FieldContext& ctx, T& out) {
        constexpr auto& names = EnumNames<T>::names;
        if (j.is_string() && !names.empty()) {
            const std::string text = j.get<std::string>();
            for (size_t i = 0; i < names.size(); ++i) {
                if (names[i] == text) {
                    out = static_cast<T>(i);
                    return;
                }
            }
            std::string all;
            for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
            throw FieldError("expected one of " + all + ", got " + DescribeJson(j));
        }
        std::underlying_type_t<T> v{};
        FieldTraits<std::underlying_type_t<T>>::Parse(j, ctx, v);
        if (!names.empty() && (static_cast<long long>(v) < 0 || static_cast<size_t>(v) >= names.size()))
            throw FieldError("value out of range: " + DescribeJson(j));
        out = static_cast<T>(v);
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool kIsReference = false;
    static void Parse(const nlohmann::json& j, FieldContext&, T& out) {
        if (!j.is_number()) throw FieldError("expected a number, got " + DescribeJson(j));
        out = j.get<T>();
    }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool kIsReference = false;
    static void Parse(const nlohmann::json& j, FieldContext&, std::string& out) {
        if (!j.is_string()) throw FieldError("expected a text, got " + DescribeJson(j));
        out = j.get<std::string>();
    }
};

// Vectors: [x, y], [x, y, z], [x, y, z, w]; a vec4 may also be a colour "#rrggbb" or "#rrggbbaa".
template <int N>
void ParseFloats(const nlohmann::json& j, float* out);
void ParseColour(const nlohmann::json& j, glm::vec4& out);

template <>
struct FieldTraits<glm::vec2> {
    static constexpr bool kIsReference = false;
    static void Parse(const nlohmann::json& j, FieldContext&, glm::vec2& out) { ParseFloats<2>(j, &out.x); }
};
template <>
struct FieldTraits<glm::vec3> {
    static constexpr bool kIsReference = false;
    static void Parse(const nlohmann::json& j, FieldContext&, glm::vec3& out) { ParseFloats<3>(j, &out.x); }
};
template <>
struct FieldTraits<glm::vec4> {
    static constexpr bool kIsReference = false;
    static void Parse(const nlohmann::json& j, FieldContext&, glm::vec4& out) { ParseColour(j, out); }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<glm::quat> {
    static constexpr bool kIsReference = false;
    static void Parse(const nlohmann::json& j, FieldContext& ctx, glm::quat& out);
};

// References to objects and components: a path ("/Root/Child", "Child",
// "..", ".") or {"template": "Name"} for a template prototype; null leaves
// the field empty.
void ParseObjectReference(const nlohmann::json& j, FieldContext& ctx,
                          std::function<std::string(SceneObject*)> bind);

template <>
struct FieldTraits<SceneObject*> {
    static constexpr bool kIsReference = true;
    static void Parse(const nlohmann::json& j, FieldContext& ctx, SceneObject*& out) {
        out = nullptr;
        ParseObjectReference(j, ctx, [&out](SceneObject* o) {
            out = o;
            return std::string();
        });
    }
    static void Remap(SceneObject*& v, const CloneMap& map) { v = map.Map(v); }
};

template <>
struct FieldTraits<Transform*> {
    static constexpr bool kIsReference = true;
    static void Parse(const nlohmann::json& j, FieldContext& ctx, Transform*& out) {
        out = nullptr;
        ParseObjectReference(j, ctx, [&out](SceneObject* o) {
            out = TransformOf(o);
            return std::string();
        });
    }
    static void Remap(Transform*& v, const CloneMap& map);
};

std::string MissingComponentText(const std::string& typeName);
template <class T>
std::string NameOfComponentType();

template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr bool kIsReference = true;
    static void Parse(const nlohmann::json& j, FieldContext& ctx, T*& out) {
        out = nullptr;
        ParseObjectReference(j, ctx, [&out](SceneObject* o) {
            out = ComponentOn<T>(o);
            return out ? std::string() : MissingComponentText(NameOfComponentType<T>());
        });
    }
    static void Remap(T*& v, const CloneMap& map) {
        if (v) v = static_cast<T*>(map.Map(static_cast<Component*>(v)));
    }
};

struct MethodCall;
template <>
struct FieldTraits<MethodCall> {
    static constexpr bool kIsReference = true;
    static void Parse(const nlohmann::json& j, FieldContext& ctx, MethodCall& out);
    static void Remap(MethodCall& v, const CloneMap& map);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr bool kIsReference = FieldTraits<T>::kIsReference;
    static void Parse(const nlohmann::json& j, FieldContext& ctx, std::vector<T>& out) {
        if (!j.is_array()) throw FieldError("expected a list, got " + DescribeJson(j));
        // Sized before parsing: reference binders keep pointers to the elements.
        out.assign(j.size(), T{});
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::Parse(j[i], ctx, out[i]);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static void Remap(std::vector<T>& v, const CloneMap& map) {
        if constexpr (FieldTraits<T>::kIsReference) {
            for (auto& e : v) FieldTraits<T>::Remap(e, map);
        }
    }
};

}  // namespace pp
