#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace pp {

class Component;

// A public operation of a component class that a layout may bind to, such
// as a button's click: no argument, or one int, float, bool or text.
struct MethodInfo {
    std::string name;
    // "", "int", "float", "bool" or "text"
    std::string argType;
    std::function<void(Component&, const nlohmann::json& arg)> invoke;
};

// A bound call: which component, which operation, with which argument.
// Written in a layout as
//   {"target": "/UIController", "component": "UIController", "method": "OnClickGotoGamePlayButton"}
// with "arg": 2 for an operation that takes one.
struct MethodCall {
    Component* target = nullptr;
    const MethodInfo* method = nullptr;
    nlohmann::json arg;

    bool IsBound() const { return target && method; }
    // Does nothing when unbound or when the target's object is gone.
    void operator()() const;
    std::string Describe() const;
};

}  // namespace pp
