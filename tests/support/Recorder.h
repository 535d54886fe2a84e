/*
 * Logs lifecycle hooks into one shared list, so a test can compare their order across several
 * objects. Entries join the label and the hook, such as "r:Create" with the default label. Nothing
 * here empties the list, so entries stay until a test clears it.
 */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>
#include <vector>

namespace pp::test {

// The order in which hooks ran, as "name:Hook" entries.
inline std::vector<std::string>& Calls() {
    // One list for the whole program, as the function is inline.
    static std::vector<std::string> calls;
    return calls;
}

// A behaviour that records every lifecycle hook it receives.
class Recorder : public Behaviour {
  public:
    std::string label = "r";
    void OnCreate() override { Calls().push_back(label + ":Create"); }
    void OnStart() override { Calls().push_back(label + ":Start"); }
    void OnEnable() override { Calls().push_back(label + ":Enable"); }
    void OnDisable() override { Calls().push_back(label + ":Disable"); }
    void OnDestroy() override { Calls().push_back(label + ":Destroy"); }
    void OnUpdate() override { Calls().push_back(label + ":Update"); }
    void OnLateUpdate() override { Calls().push_back(label + ":LateUpdate"); }
    void OnFixedUpdate() override { Calls().push_back(label + ":FixedUpdate"); }
    static void RegisterFields(FieldList& f) { f.Add("label", &Recorder::label); }
};

}  // namespace pp::test
