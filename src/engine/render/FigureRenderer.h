#pragma once

#include "engine/render/MeshShape.h"
#include "engine/render/Model.h"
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

// A low-poly person built from primitives, or a figure model, standing on its
// object's origin and facing its +z. Posed from the Animator on the same object, when there
// is one; parameter names are matched without regard to case:
//   bool "walk" / "isWalking", or float "speed" > 0.1: legs and arms swing;
//   bool "hold" / "carry": arms held forward (walking legs still swing);
//   bool "sit": seated, hips at knee height;
//   bool "swim": lying face down along +z, arms stroking;
//   trigger "jump": a hop (the figure consumes the trigger).
// Swim wins over sit, sit over walking. A game whose animation parameters
// have other names says so with walkParameter, holdParameter and sitParameter
// (matched in addition to the names above).
//
// A figure model (`model`) has nodes named "Hips" (the root), "Torso", "Head",
// "ArmL", "ArmR", "LegL" and "LegR", each with its origin at its joint; the
// same pose turns them. Its materials "skin", "cloth_top", "cloth_bottom" and
// "hair" take skinColour, bodyColour, bottomColour and hairColour.
class FigureRenderer : public Component {
  public:
    enum Part : size_t { Head, Torso, LeftArm, RightArm, LeftThigh, RightThigh, LeftShin, RightShin };
    static constexpr size_t kPartCount = 8;
    // The primitive each part is drawn with, in the order AppendParts appends them.
    static constexpr std::array<MeshShape, kPartCount> kPartShapes{
        MeshShape::Sphere,  MeshShape::Capsule, MeshShape::Capsule, MeshShape::Capsule,
        MeshShape::Capsule, MeshShape::Capsule, MeshShape::Capsule, MeshShape::Capsule};

    // Shirt; the shorts are a darker shade of it unless bottomColour is set.
    glm::vec4 bodyColour{0.24f, 0.50f, 0.88f, 1.0f};
    glm::vec4 skinColour{0.95f, 0.76f, 0.61f, 1.0f};
    // Alpha 0: a darker shade of bodyColour, and the model's own hair colour.
    glm::vec4 bottomColour{0.0f};
    glm::vec4 hairColour{0.0f};
    // A figure model's name; empty: the figure built from primitives.
    std::string model;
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

    // One posed piece of a figure model.
    struct PieceInstance {
        const Model::Piece* piece = nullptr;
        glm::mat4 model{1.0f};
        glm::vec4 colour{1.0f};
    };
    // The figure model's pieces posed for `time`. False (and nothing
    // appended) when no model is set or it cannot be drawn; then
    // AppendParts draws the figure.
    bool AppendModelPieces(std::vector<PieceInstance>& out, double time, const glm::mat4& world);

    // The posed nodes of a figure model, in the order they are posed (parents first).
    enum Joint : size_t { Hips, TorsoJoint, HeadJoint, ArmL, ArmR, LegL, LegR };
    static constexpr size_t kJointCount = 7;
    static constexpr std::array<const char*, kJointCount> kJointNames{"Hips", "Torso", "Head", "ArmL",
                                                                      "ArmR", "LegL",  "LegR"};
    // The figure model's joints posed for `time`, to world space: each is the
    // joint node's matrix (the space its meshes are in). False without a model.
    bool PoseJoints(std::array<glm::mat4, kJointCount>& out, double time, const glm::mat4& world);
    // "" when `m` has every joint node, else what is missing.
    static std::string MissingJoints(const Model& m);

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
    // Angles and offsets of one moment, shared by both kinds of figure; in
    // units of the figure's height.
    struct Angles {
        float lift = 0.0f;
        float thighL = 0.0f, thighR = 0.0f, kneeL = 0.0f, kneeR = 0.0f;
        float armL = 0.0f, armR = 0.0f;
        float armSpread = 0.0f;
        glm::mat4 body{1.0f};
    };
    Angles PoseAt(double time);

    // The resolved figure model: its joints' nodes and pieces.
    struct Rig {
        const Model* model = nullptr;
        std::array<int, kJointCount> nodes{};
        std::array<const Model::Drawable*, kJointCount> drawables{};
        float modelHeight = 1.0f;
    };
    const Rig* ResolveRig();
    Rig rig_;
    std::string rigFor_;
    unsigned rigGeneration_ = 0;
    bool rigValid_ = false;

    // When the current hop began, in the time AppendParts was given; negative: none.
    double hopStart_ = -1.0;
};

}  // namespace pp
