#pragma once

#include <string>

namespace pp {

// One named parameter of an Animator, as the renderer reads it.
struct AnimatorParameter {
    enum class Kind { Bool, Float, Trigger };

    std::string name;
    Kind kind = Kind::Bool;
    // Bool and Trigger parameters (a trigger is set until consumed or reset).
    bool boolValue = false;
    float floatValue = 0.0f;
};

}  // namespace pp
