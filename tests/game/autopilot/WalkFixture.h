#pragma once

#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CharacterMover.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UIInput.h"
#include "game/meta/CharacterControl.h"
#include "support/WorldFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace pp::test {

// Walks the character the way the park's character does under the
// joystick: along its rig's flattened facing and that facing turned +90
// degrees, at 7 x 3 m/s for a full deflection, nothing below the 0.1
// squared threshold, and not at all while the character's input is off. The character's own class stays
// switched off, so the test depends on the walking rule only.
class JoystickWalker : public Behaviour {
  public:
    CharacterControl* character = nullptr;
    CharacterMover* mover = nullptr;
    FloatingJoystick* joystick = nullptr;
    float speed = 21.0f;

    void OnUpdate() override {
        if (character->disableInput) return;
        const glm::vec2 d = joystick->Direction();
        if (glm::dot(d, d) <= 0.1f) return;
        glm::vec3 forward = character->camTransform->Forward();
        forward.y = 0.0f;
        forward = glm::normalize(forward);
        const glm::vec3 right = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * forward;
        mover->Move((forward * d.y + right * d.x) * speed * Time::deltaTime);
    }
};

// Stops the character the moment it enters the named zone, as a money bag
// does when it opens its offer (shown when set) or a zone that starts a
// tour; `entered` counts the entries.
class ZoneFreezer : public Behaviour {
  public:
    CharacterControl* character = nullptr;
    std::string zone;
    SceneObject* offer = nullptr;
    int entered = 0;

    void OnTriggerEnter(Collider& other) override {
        if (other.Object().name != zone) return;
        ++entered;
        character->disableInput = true;
        if (offer) offer->SetActive(true);
    }
};

// A floor, the character standing at the origin and its camera rig turned
// 135 degrees (so the joystick's axes are not the world's), a joystick, and
// what the test adds.
class WalkFixture : public WorldFixture {
  protected:
    WalkFixture() {
        Input::Reset();
        world->AddFrameStartHook([this] {
            Input::BeginFrame(input);
            UIInput::ProcessPointer(Input::GetPointerDown(), Input::GetPointerUp(), Input::PointerPosition());
        });
    }
    ~WalkFixture() override {
        world.reset();
        UIInput::Reset();
        Input::Reset();
    }

    void LoadPark(const std::string& extra) {
        LoadLayout(R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"name": "CamRig", "position": [0, 10, 0], "rotation": [0, 135, 0]},
  {"name": "Joystick", "components": [{"type": "FloatingJoystick", "radius": 100}]},
  {"name": "Character", "position": [0, 0.05, 0], "components": [
      {"type": "CharacterControl"}, {"type": "CharacterMover", "radius": 0.4, "height": 1.8}]})" +
                   extra + "]}");
        SceneObject* body = scene().Find("Character");
        character = body->GetComponent<CharacterControl>();
        character->SetEnabled(false);
        character->camTransform = &scene().Find("CamRig")->GetTransform();
        character->_controller = body->GetComponent<CharacterMover>();
        CharacterControl::Instance = character;
        auto* walker = body->AddComponent<JoystickWalker>();
        walker->character = character;
        walker->mover = character->_controller;
        walker->joystick = scene().Find("Joystick")->GetComponent<FloatingJoystick>();
    }

    glm::vec3 Position() const { return character->GetTransform().Position(); }

    ZoneFreezer& FreezeAt(const std::string& zone) {
        auto* f = character->Object().AddComponent<ZoneFreezer>();
        f->character = character;
        f->zone = zone;
        return *f;
    }

    ScriptedInput input;
    CharacterControl* character = nullptr;
};

}  // namespace pp::test
