#pragma once

#include "engine/render/MeshShape.h"
#include "engine/render/RenderInstance.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace pp {

class Animator;
class FieldList;

// A low-poly person built from primitives, standing on its object's origin
// and facing its +z. Posed from the Animator on the same object, when there
// is one; parameter names are matched without regard to case:
//   bool "walk" / "isWalking", or float "speed" > 0.1: legs and arms swing;
//   bool "hold" / "carry": arms held forward (walking legs still swing);
//   bool "sit": seated, hips at knee height;
//   bool "swim": lying face down along +z, arms stroking;
//   trigger "jump": a hop (the figure consumes the trigger).
// Swim wins over sit, sit over walking. A game whose animation parameters
// have other names says so with walkParameter, holdParameter and sitParameter
// (matched in addition to the names above).
class FigureRenderer : public Component {
  public:
    enum Part : size_t { Head, Torso, LeftArm, RightArm, LeftThigh, RightThigh, LeftShin, RightShin };
    static constexpr size_t kPartCount = 8;
    // The primitive each part is drawn with, in the order AppendParts appends them.
    static constexpr std::array<MeshShape, kPartCount> kPartShapes{
        MeshShape::Sphere,  MeshShape::Capsule, MeshShape::Capsule, MeshShape::Capsule,
        MeshShape::Capsule, MeshShape::Capsule, MeshShape::Capsule, MeshShape::Capsule};

    // Shirt; the shorts are a darker shade of it.
    glm::vec4 bodyColour{0.24f, 0.50f, 0.88f, 1.0f};
    glm::vec4 skinColour{0.95f, 0.76f, 0.61f, 1.0f};
    // Feet to the top of the head, before the object's scale.
    float height = 1.6f;
    bool castShadows = true;
    bool visible = true;
    // A float above 0.1 or a true bool of this name walks.
    std::string walkParameter;
    std::string holdParameter;
    std::string sitParameter;

    FigureRenderer() = default;
    FigureRenderer(const FigureRenderer& other);

    static void RegisterFields(FieldList& f);

    // Appends kPartCount instances (in kPartShapes order) posed for `time`
    // (seconds; the swing phase and the hop are measured in it).
    void AppendParts(std::vector<RenderInstance>& out, double time);
    // The same with the object's world matrix already at hand.
    void AppendParts(std::vector<RenderInstance>& out, double time, const glm::mat4& world);

  private:
    struct Pose {
        bool walk = false;
        bool hold = false;
        bool sit = false;
        bool swim = false;
        bool jump = false;
        float playback = 1.0f;
    };
    Pose ReadPose();

    // When the current hop began, in the time AppendParts was given; negative: none.
    double hopStart_ = -1.0;
};

}  // namespace pp
