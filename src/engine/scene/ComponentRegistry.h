/*
 * Describes component classes at run time, so that layouts can create, configure and clone them by
 * name. Register fetches the one record of a class, names it and lets the class's RegisterFields
 * fill it through a FieldList. The templates there wrap member pointers in callbacks that take a
 * plain Component, which hides the concrete class from the callers. These callbacks cast without a
 * check, so a component must be passed to the record of its own class.
 */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/MethodCall.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace pp {

class SceneObject;

// One configured field of a component class.
struct FieldInfo {
    std::string name;
    std::string unit;
    // Parses the JSON value straight into the member; a value that does not fit throws FieldError.
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> apply;
    // Only for reference fields: points references into a cloned subtree at
    // the clone's own objects.
    std::function<void(Component&, const CloneMap&)> remap;
};

// What the scene knows of a component class: its layout name, how to make
// and copy one, which hooks it overrides and its configured fields.
struct ComponentType {
    // Empty until Register runs for the class.
    std::string name;
    uint32_t hookMask = 0;
    // Left empty when the class has no default constructor, so test it before calling. The new
    // component has neither an object nor a type record yet.
    std::function<std::unique_ptr<Component>()> create;
    // Left empty when the class cannot be copied. The copy carries the type record over but
    // belongs to no object.
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    // Pointers into this list and the next go stale when the class is registered again.
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

// The list a class's RegisterFields fills in, one line a field:
//     f.Add("vibrationDelay", &GameManager::vibrationDelay, "s");
class FieldList {
  public:
    explicit FieldList(ComponentType& type) : type_(type) {}

    template <class B, class M>
    FieldList& Add(std::string name, M B::*member, std::string unit = {}) {
        // B is the class that declares the member, so a field inherited from a base that is not a
        // component is refused here.
        static_assert(std::is_base_of_v<Component, B>);
        FieldInfo info;
        info.name = std::move(name);
        info.unit = std::move(unit);
        info.apply = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            FieldTraits<M>::Parse(j, ctx, static_cast<B&>(c).*member);
        };
        // Traits of plain values have no Remap, so this branch must not be compiled for them;
        // their `remap` stays empty.
        if constexpr (FieldTraits<M>::kIsReference) {
            info.remap = [member](Component& c, const CloneMap& map) {
                FieldTraits<M>::Remap(static_cast<B&>(c).*member, map);
            };
        }
        type_.fields.push_back(std::move(info));
        return *this;
    }

    // An operation a layout may bind to (button clicks and the like).
    template <class B>
    FieldList& Method(std::string name, void (B::*fn)()) {
        // The empty argument type marks an operation that takes none; the JSON argument is
        // ignored.
        type_.methods.push_back(
            {std::move(name), "", [fn](Component& c, const nlohmann::json&) { (static_cast<B&>(c).*fn)(); }});
        return *this;
    }
    template <class B, class A>
    FieldList& Method(std::string name, void (B::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        static_assert(std::is_same_v<Arg, int> || std::is_same_v<Arg, float> || std::is_same_v<Arg, bool> ||
                          std::is_same_v<Arg, std::string>,
                      "a bound operation takes no argument or one int, float, bool or text");
        // These words are compared literally when a bound call is parsed, so both places must
        // change together.
        const char* kind = std::is_same_v<Arg, int>     ? "int"
                           : std::is_same_v<Arg, float> ? "float"
                           : std::is_same_v<Arg, bool>  ? "bool"
                                                        : "text";
        type_.methods.push_back({std::move(name), kind, [fn](Component& c, const nlohmann::json& arg) {
                                     (static_cast<B&>(c).*fn)(arg.get<Arg>());
                                 }});
        return *this;
    }

  private:
    ComponentType& type_;
};

// Finds overrides at compile time: the type of &T::OnUpdate names the class that declares the
// function, so it differs from Behaviour's own as soon as T or a base between them overrides it. A
// class overriding OnUpdate and OnTriggerExit gets 1 | 8 = 9. The three trigger hooks share one
// bit, and a class that is not a Behaviour gets 0. Overloading a hook's name in T makes its
// address ambiguous and breaks the build.
template <class T>
uint32_t ComputeHookMask() {
    uint32_t m = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        using B = Behaviour;
        if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (B::*)()>) m |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (B::*)()>) m |= kHookLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), void (B::*)()>) m |= kHookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (B::*)(Collider&)> ||
                      !std::is_same_v<decltype(&T::OnTriggerStay), void (B::*)(Collider&)> ||
                      !std::is_same_v<decltype(&T::OnTriggerExit), void (B::*)(Collider&)>)
            m |= kHookTrigger;
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (B::*)(const Collision&)>)
            m |= kHookCollision;
        if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (B::*)(bool)>) m |= kHookFocus;
        if constexpr (!std::is_same_v<decltype(&T::OnApplicationQuit), void (B::*)()>) m |= kHookQuit;
    }
    return m;
}

// Also true for an inherited RegisterFields. A class that declares its own hides the base's and
// must call it to keep the base fields. A private one does not satisfy the concept, so the class
// would register without fields.
template <class T>
concept HasRegisterFields = requires(FieldList& f) {
    T::RegisterFields(f);
};

class ComponentRegistry {
  public:
    // The type record of T, made on first use. Classes added only from code
    // (test behaviours) get one too, without a layout name.
    template <class T>
    static const ComponentType& TypeOf() {
        // One static per T, so Make runs once and the record's address can serve as the identity
        // of the type.
        static ComponentType& type = Make<T>();
        return type;
    }

    // Gives T its layout name and configured fields.
    template <class T>
    static bool Register(std::string name) {
        // The cast is valid because Make creates the record as a non-const object.
        auto& type = const_cast<ComponentType&>(TypeOf<T>());
        type.name = std::move(name);
        // Cleared so that a second registration replaces the entries instead of doubling them.
        type.fields.clear();
        type.methods.clear();
        if constexpr (HasRegisterFields<T>) {
            FieldList list(type);
            T::RegisterFields(list);
        }
        // A later class registered under the same name takes over the entry.
        ByName()[type.name] = &type;
        // Gives the macro's static bool a value to be initialised with, which is what makes
        // registration run at program start.
        return true;
    }

    static const ComponentType* Find(std::string_view name);
    static std::vector<std::string> Names();

  private:
    template <class T>
    static ComponentType& Make() {
        auto type = std::make_unique<ComponentType>();
        type->hookMask = ComputeHookMask<T>();
        if constexpr (std::is_default_constructible_v<T>) {
            type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            // Copies as T, so a component of a class derived from T would lose its derived part.
            type->clone = [](const Component& c) {
                return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
            };
        }
        ComponentType& ref = *type;
        // The vector owns the record through a pointer, so `ref` stays valid when the vector
        // grows.
        Storage().push_back(std::move(type));
        return ref;
    }
    static std::vector<std::unique_ptr<ComponentType>>& Storage();
    static std::unordered_map<std::string, ComponentType*>& ByName();
};

}  // namespace pp

// Put in the class's .cpp, next to its RegisterFields:
//     PP_REGISTER_COMPONENT(GameManager)
#define PP_REGISTER_COMPONENT(T) \
    static const bool pp_registered_##T [[maybe_unused]] = ::pp::ComponentRegistry::Register<T>(#T)
