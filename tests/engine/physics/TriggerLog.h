/*
 * Turns the physics hooks of a behaviour into lines of text in one list that all instances share,
 * so a test can compare the order of reports across objects. Each hook goes through Note, which
 * stamps its line with the shared step counter. Nothing here advances that counter or clears the
 * list.
 */
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

#include <string>
#include <vector>

namespace pp::test {

// Trigger and collision reports in the order they arrived, as
// "step label Hook Other" (step: the fixture's fixed-step count).
inline std::vector<std::string>& PhysicsCalls() {
    static std::vector<std::string> calls;
    return calls;
}
inline int& PhysicsStep() {
    static int step = 0;
    return step;
}

class TriggerLog : public Behaviour {
  public:
    std::string label = "log";
    static void RegisterFields(FieldList& f) { f.Add("label", &TriggerLog::label); }

    void OnTriggerEnter(Collider& other) override { Note("Enter", other.Object().name); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other.Object().name); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other.Object().name); }
    void OnCollisionEnter(const Collision& c) override {
        Note("Collision", c.gameObject ? c.gameObject->name : "?");
        collisions.push_back(c);
    }

    // Whole copies kept beside the text, because a log line holds only the other object's name.
    std::vector<Collision> collisions;

  private:
    void Note(const char* hook, const std::string& other) {
        PhysicsCalls().push_back(std::to_string(PhysicsStep()) + " " + label + " " + hook + " " + other);
    }
};

}  // namespace pp::test
