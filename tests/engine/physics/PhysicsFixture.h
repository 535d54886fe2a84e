/*
 * Gives physics tests a world that advances one fixed step per frame, with shorthands to find
 * things by path and to search the recorded reports.
 */
#pragma once

#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerLog.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "support/WorldFixture.h"

#include <string>
#include <vector>

namespace pp::test {

// Whole frames of exactly one fixed step each.
class PhysicsFixture : public WorldFixture {
  protected:
    // The report list and step counter outlive a single test, so each test starts by resetting
    // them.
    PhysicsFixture() {
        PhysicsCalls().clear();
        PhysicsStep() = 0;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            // Raised before the frame, so code running inside the first step reads 1.
            ++PhysicsStep();
            world->Frame(Time::fixedDeltaTime);
        }
    }
    SceneObject* At(const char* path) { return scene().Find(path); }
    // The path must exist, because T and Get dereference what At returns.
    Transform& T(const char* path) { return At(path)->GetTransform(); }
    template <class C>
    C* Get(const char* path) {
        return At(path)->GetComponent<C>();
    }
    // The reports whose text contains `part`, in order.
    static std::vector<std::string> CallsWith(const std::string& part) {
        std::vector<std::string> out;
        for (const auto& c : PhysicsCalls()) {
            if (c.find(part) != std::string::npos) out.push_back(c);
        }
        return out;
    }
};

}  // namespace pp::test
