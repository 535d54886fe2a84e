/*
 * Poses a walking, sitting, swimming or hopping person and appends it either as primitives or as
 * the pieces of a figure model. Both routes take their angles from PoseAt, which reads the
 * Animator and keeps the running hop in hopStart_, so the two kinds of figure move alike.
 * AppendModelPieces goes through PoseJoints and ResolveRig, which caches the model's joints in
 * rig_. It is to be tried first: when it returns false the pose has not been read yet, so a
 * waiting jump is still there for AppendParts.
 */
#include "engine/render/FigureRenderer.h"

#include "engine/anim/Animator.h"
#include "engine/render/ModelCache.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Log.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace pp {
namespace {

// Proportions of a figure one unit tall.
constexpr float kHip = 0.48f;
// Thigh and shin together must equal kHip (0.24 + 0.24 = 0.48), or the feet of a standing figure
// leave the ground.
constexpr float kThigh = 0.24f;
constexpr float kShin = 0.24f;
constexpr float kLegWidth = 0.11f;
constexpr float kHipSide = 0.065f;
constexpr float kShoulder = 0.77f;
constexpr float kShoulderSide = 0.155f;
constexpr float kArm = 0.33f;
constexpr float kArmWidth = 0.08f;
constexpr float kTorsoBottom = 0.45f;
constexpr float kTorsoTop = 0.81f;
constexpr float kTorsoWidth = 0.25f;
constexpr float kTorsoDepth = 0.17f;
// A diameter, since the sphere mesh has radius 0.5: the head reaches 0.89 + 0.1 = 0.99, just under
// one unit.
constexpr float kHead = 0.2f;
constexpr float kHeadCentre = 0.89f;

constexpr float kStridesPerSecond = 1.7f;
constexpr float kHopSeconds = 0.45f;
constexpr float kHopHeight = 0.22f;

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char above 127 can have,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

glm::mat4 RotX(float radians) {
    return glm::rotate(glm::mat4(1.0f), radians, glm::vec3(1, 0, 0));
}

// A capsule limb hanging from `joint` (already rotated), `length` long.
glm::mat4 Limb(const glm::mat4& joint, float length, float width) {
    // The capsule mesh is 2 tall and 1 wide, so half the length is the y scale while the width
    // goes in whole. Shifting down by half the length puts the limb's top end on the joint.
    return glm::scale(glm::translate(joint, glm::vec3(0, -length * 0.5f, 0)),
                      glm::vec3(width, length * 0.5f, width));
}

glm::vec4 Shade(glm::vec4 c, float f) {
    return {glm::vec3(c) * f, c.a};
}

}  // namespace

// Copies the settings only. The rig and the hop keep their defaults, so a copy resolves its model
// itself and does not start in mid-hop. A new setting has to be added here as well as in
// RegisterFields.
FigureRenderer::FigureRenderer(const FigureRenderer& other)
    : Component(other),
      bodyColour(other.bodyColour),
      skinColour(other.skinColour),
      bottomColour(other.bottomColour),
      hairColour(other.hairColour),
      model(other.model),
      height(other.height),
      castShadows(other.castShadows),
      visible(other.visible),
      walkParameter(other.walkParameter),
      holdParameter(other.holdParameter),
      sitParameter(other.sitParameter) {}

void FigureRenderer::RegisterFields(FieldList& f) {
    f.Add("bodyColour", &FigureRenderer::bodyColour)
        .Add("skinColour", &FigureRenderer::skinColour)
        .Add("bottomColour", &FigureRenderer::bottomColour)
        .Add("hairColour", &FigureRenderer::hairColour)
        .Add("model", &FigureRenderer::model)
        .Add("height", &FigureRenderer::height, "m")
        .Add("castShadows", &FigureRenderer::castShadows)
        .Add("visible", &FigureRenderer::visible)
        .Add("walkParameter", &FigureRenderer::walkParameter)
        .Add("holdParameter", &FigureRenderer::holdParameter)
        .Add("sitParameter", &FigureRenderer::sitParameter);
}
PP_REGISTER_COMPONENT(FigureRenderer);

// Folds the Animator's parameters into flags; several can be set at once, and PoseAt decides which
// wins. Without an Animator the default pose stands still at playback 1. Calling this has a side
// effect: a set jump trigger is used up.
FigureRenderer::Pose FigureRenderer::ReadPose() {
    Pose pose;
    Animator* animator = HasObject() ? Object().GetComponent<Animator>() : nullptr;
    if (!animator) return pose;
    pose.playback = animator->speed;
    const std::string* jumpName = nullptr;
    animator->ForEachParameter([&](const AnimatorParameter& p) {
        using Kind = AnimatorParameter::Kind;
        const std::string_view n = p.name;
        auto is = [&](std::string_view builtIn, const std::string& configured) {
            // An unset configured name is skipped, so it cannot match a parameter whose name is
            // empty.
            return SameName(n, builtIn) || (!configured.empty() && SameName(n, configured));
        };
        if (p.kind == Kind::Bool && p.boolValue) {
            if (is("walk", walkParameter) || SameName(n, "isWalking")) pose.walk = true;
            if (is("hold", holdParameter) || SameName(n, "carry")) pose.hold = true;
            if (is("sit", sitParameter)) pose.sit = true;
            if (SameName(n, "swim")) pose.swim = true;
        } else if (p.kind == Kind::Float && is("speed", walkParameter) && p.floatValue > 0.1f) {
            pose.walk = true;
        } else if (p.kind == Kind::Trigger && p.boolValue && SameName(n, "jump")) {
            // Only remembered here and consumed after the loop, so the parameters are not changed
            // while they are being visited.
            jumpName = &p.name;
        }
    });
    if (jumpName) {
        // Copied first: consuming touches the parameter the name lives in.
        const std::string name = *jumpName;
        pose.jump = animator->ConsumeTrigger(name);
    }
    return pose;
}

void FigureRenderer::AppendParts(std::vector<RenderInstance>& out, double time) {
    AppendParts(out, time, HasObject() ? GetTransform().LocalToWorldMatrix() : glm::mat4(1.0f));
}

// Works out the angles for one moment in three layers: a base pose (swim, sit, walk or standing),
// then held arms, then the hop on top. Angles are radians about x, where negative swings a hanging
// limb forward to +z. Because it consumes the jump and updates hopStart_, a second call for the
// same time still shows the hop through hopStart_.
FigureRenderer::Angles FigureRenderer::PoseAt(double time) {
    const Pose pose = ReadPose();
    // A new jump during a hop starts the hop over.
    if (pose.jump) hopStart_ = time;

    // The remainder is taken in double before narrowing to float, so the swing stays smooth at
    // large times. At time 1 and playback 1, 1.7 strides leave 0.7 of a turn, about 4.4 radians.
    const float phase =
        static_cast<float>(std::fmod(time * kStridesPerSecond * pose.playback, 1.0)) * glm::two_pi<float>();
    const float swing = std::sin(phase);

    float lift = 0.0f;
    float thighL = 0.0f, thighR = 0.0f, kneeL = 0.0f, kneeR = 0.0f;
    float armL = 0.0f, armR = 0.0f;
    // Arms rest a little away from the body.
    float armSpread = glm::radians(6.0f);
    glm::mat4 body(1.0f);

    if (pose.swim) {
        // Face down along +z with the chest at the object's origin, so the
        // object sits on the water's surface; arms turn over in a crawl.
        body = glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.06f, -0.62f)) * RotX(glm::half_pi<float>());
        // The arms go round in full turns, half a turn apart, so the jump of the phase from two pi
        // to 0 does not show.
        armL = phase;
        armR = phase + glm::pi<float>();
        // Whole multiples of the phase (3 here, 2 for the bobbing) keep the motion continuous when
        // the phase wraps.
        thighL = glm::radians(12.0f) * std::sin(phase * 3.0f);
        thighR = -thighL;
        lift = 0.015f * std::sin(phase * 2.0f);
        armSpread = glm::radians(10.0f);
    } else if (pose.sit) {
        // Thighs forward, shins down: the hips drop to knee height.
        lift = -(kHip - kShin);
        thighL = thighR = -glm::half_pi<float>();
        kneeL = kneeR = glm::half_pi<float>();
        armL = armR = glm::radians(-25.0f);
    } else if (pose.walk) {
        const float stride = glm::radians(30.0f);
        // A leg swinging forward (negative angle about x) has the arm on its
        // side swinging back.
        thighL = -stride * swing;
        thighR = stride * swing;
        kneeL = glm::radians(40.0f) * std::max(0.0f, -std::cos(phase));
        kneeR = glm::radians(40.0f) * std::max(0.0f, std::cos(phase));
        armL = stride * 0.8f * swing;
        armR = -stride * 0.8f * swing;
        // Highest when the legs pass each other (phase 0 and pi) and zero at full stride, so the
        // body bobs twice per cycle.
        lift = 0.018f * std::abs(std::cos(phase));
    }
    // Placed after the base poses so that it replaces the arm swing of walking and the arms of
    // sitting, while the legs keep theirs.
    if (pose.hold && !pose.swim) armL = armR = glm::radians(-80.0f);

    if (hopStart_ >= 0.0) {
        const double t = time - hopStart_;
        // A time before the start, as after a clock that was set back, ends the hop just as its
        // full length does.
        if (t >= 0.0 && t < kHopSeconds) {
            const float s = static_cast<float>(t / kHopSeconds);
            // Added to the lift of the base pose. Halfway, at 0.225 s, the sine is 1 and the hop
            // adds its full 0.22.
            lift += kHopHeight * std::sin(glm::pi<float>() * s);
            // Knees tuck at the top of the hop.
            const float tuck = glm::radians(35.0f) * std::sin(glm::pi<float>() * s);
            if (!pose.sit && !pose.swim) {
                thighL -= tuck;
                thighR -= tuck;
                // The knee turns back twice as far as the thigh goes forward: at the top -35 and
                // +70 degrees leave the shin at +35. With equal thigh and shin, a standing
                // figure's foot stays under its hip.
                kneeL += 2.0f * tuck;
                kneeR += 2.0f * tuck;
            }
        } else {
            hopStart_ = -1.0;
        }
    }

    Angles a;
    a.lift = lift;
    a.thighL = thighL;
    a.thighR = thighR;
    a.kneeL = kneeL;
    a.kneeR = kneeR;
    a.armL = armL;
    a.armR = armR;
    a.armSpread = armSpread;
    a.body = body;
    return a;
}

// Builds the primitive figure from one root matrix. The order of the pushes is a contract with
// kPartShapes, since an instance carries no shape of its own.
void FigureRenderer::AppendParts(std::vector<RenderInstance>& out, double time, const glm::mat4& world) {
    const Angles a = PoseAt(time);
    const float lift = a.lift, thighL = a.thighL, thighR = a.thighR, kneeL = a.kneeL, kneeR = a.kneeR,
                armL = a.armL, armR = a.armR, armSpread = a.armSpread;
    const glm::mat4& body = a.body;
    // Read from the right: the body turn comes first, then the lift in units of the figure's
    // height, then the scaling. With height 1.6 a lift of 0.22 becomes 0.352 before the object's
    // own scale.
    const glm::mat4 root = glm::translate(glm::scale(world, glm::vec3(height)), glm::vec3(0, lift, 0)) * body;
    const glm::vec4 shorts = Shade(bodyColour, 0.7f);

    const auto push = [&](const glm::mat4& m, glm::vec4 c) { out.push_back({m, c}); };

    push(glm::scale(glm::translate(root, glm::vec3(0, kHeadCentre, 0)), glm::vec3(kHead)), skinColour);
    push(glm::scale(glm::translate(root, glm::vec3(0, (kTorsoBottom + kTorsoTop) * 0.5f, 0)),
                    glm::vec3(kTorsoWidth, (kTorsoTop - kTorsoBottom) * 0.5f, kTorsoDepth)),
         bodyColour);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -kShoulderSide : kShoulderSide;
        // Opposite signs tilt both arms outwards. The spread is applied before the swing, so it
        // turns with the arm.
        const float spread = side == 0 ? -armSpread : armSpread;
        const glm::mat4 shoulder = glm::rotate(RotX(side == 0 ? armL : armR), spread, glm::vec3(0, 0, 1));
        push(Limb(glm::translate(root, glm::vec3(x, kShoulder, 0)) * shoulder, kArm, kArmWidth), skinColour);
    }
    // Kept for the second loop: both thighs must be appended before the first shin, and a knee
    // hangs from its hip's turned matrix.
    glm::mat4 hips[2];
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -kHipSide : kHipSide;
        hips[side] = glm::translate(root, glm::vec3(x, kHip, 0)) * RotX(side == 0 ? thighL : thighR);
        push(Limb(hips[side], kThigh, kLegWidth), shorts);
    }
    for (int side = 0; side < 2; ++side) {
        const glm::mat4 knee =
            glm::translate(hips[side], glm::vec3(0, -kThigh, 0)) * RotX(side == 0 ? kneeL : kneeR);
        push(Limb(knee, kShin, kLegWidth * 0.9f), skinColour);
    }
}

// Lists the absent nodes in one message, so that a model lacking several is reported once, for
// example: a figure model needs the nodes "Head", "ArmL".
std::string FigureRenderer::MissingJoints(const Model& m) {
    std::string missing;
    for (const char* name : kJointNames)
        if (m.FindNode(name) < 0) missing += std::string(missing.empty() ? "" : ", ") + "\"" + name + "\"";
    return missing.empty() ? missing : "a figure model needs the nodes " + missing;
}

// Finds the model's joints and pieces, and keeps the result until the model name or the cache
// generation changes. Failures are kept too, so a missing model is not searched for on every call.
const FigureRenderer::Rig* FigureRenderer::ResolveRig() {
    if (model.empty()) return nullptr;
    ModelCache& cache = ModelCache::Shared();
    if (rigGeneration_ == cache.Generation() && rigFor_ == model) return rigValid_ ? &rig_ : nullptr;
    // Must be read before rigFor_ is overwritten. It limits the error to a change of name; a new
    // cache generation alone does not log it again.
    const bool reported = rigFor_ == model;
    rigGeneration_ = cache.Generation();
    rigFor_ = model;
    // Cleared up front so that the early returns below leave a remembered failure, not the
    // previous model's rig.
    rigValid_ = false;
    const Model* m = cache.Find(model);
    if (!m) return nullptr;
    if (const std::string missing = MissingJoints(*m); !missing.empty()) {
        if (!reported) Log::Error("model \"" + model + "\": " + missing);
        return nullptr;
    }
    rig_.model = m;
    for (size_t j = 0; j < kJointCount; ++j) rig_.nodes[j] = m->FindNode(kJointNames[j]);
    // Each joint draws its own meshes and those below it that no other joint poses.
    for (size_t j = 0; j < kJointCount; ++j) {
        std::vector<int> cut;
        // The cut for Hips, for example, holds the torso and both legs; without it their meshes
        // would be drawn twice, once unposed.
        for (size_t k = 0; k < kJointCount; ++k)
            if (k != j) cut.push_back(rig_.nodes[k]);
        rig_.drawables[j] = &m->Flattened(rig_.nodes[j], true, cut);
    }
    float top = 0.0f;
    for (const auto& piece : m->Flattened(-1).pieces)
        for (const glm::vec3& p : piece->mesh.positions) top = std::max(top, p.y);
    // PoseJoints divides by this height, so a flat or empty model counts as one unit tall. Only
    // what rises above y = 0 is measured.
    rig_.modelHeight = top > 1e-3f ? top : 1.0f;
    rigValid_ = true;
    return &rig_;
}

bool FigureRenderer::PoseJoints(std::array<glm::mat4, kJointCount>& out, double time,
                                const glm::mat4& world) {
    // Comes before PoseAt on purpose: without a rig the jump trigger must stay unconsumed.
    const Rig* rig = ResolveRig();
    if (!rig) return false;
    const Angles a = PoseAt(time);
    const Model& m = *rig->model;
    // The unit figure's pose space (as the primitive figure's), holding the model scaled to one unit tall.
    const glm::mat4 root = glm::translate(glm::scale(world, glm::vec3(height)), glm::vec3(0, a.lift, 0)) *
                           a.body * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / rig->modelHeight));
    const auto arm = [&](float swing, float spread) {
        return glm::rotate(RotX(swing), spread, glm::vec3(0, 0, 1));
    };
    // Hips carries everything; the chain above it is the model's own, whatever nodes lie between.
    const auto chain = [&](Joint j, Joint parent, const glm::mat4& parentMatrix) {
        // The model-space path from the parent joint to this one, so that helper nodes in between count.
        const Model::Node& node = m.nodes[static_cast<size_t>(rig->nodes[j])];
        const Model::Node& from = m.nodes[static_cast<size_t>(rig->nodes[parent])];
        // Undoing the parent's rest matrix leaves the rest offset between the two joints. The
        // parent's posed matrix then carries it along, so arms follow a moved torso; with no turns
        // the chain reduces to root times the node's own matrix.
        return parentMatrix * glm::inverse(from.model) * node.model;
    };
    out[Hips] = root * m.nodes[static_cast<size_t>(rig->nodes[Hips])].model;
    out[TorsoJoint] = chain(TorsoJoint, Hips, out[Hips]);
    out[HeadJoint] = chain(HeadJoint, TorsoJoint, out[TorsoJoint]);
    // Multiplied on the right, the turn happens in the joint's own space, about its origin. A turn
    // on the left would swing the arm around the world's origin.
    out[ArmL] = chain(ArmL, TorsoJoint, out[TorsoJoint]) * arm(a.armL, -a.armSpread);
    out[ArmR] = chain(ArmR, TorsoJoint, out[TorsoJoint]) * arm(a.armR, a.armSpread);
    out[LegL] = chain(LegL, Hips, out[Hips]) * RotX(a.thighL);
    out[LegR] = chain(LegR, Hips, out[Hips]) * RotX(a.thighR);
    return true;
}

bool FigureRenderer::AppendModelPieces(std::vector<PieceInstance>& out, double time, const glm::mat4& world) {
    std::array<glm::mat4, kJointCount> joints;
    if (!PoseJoints(joints, time, world)) return false;
    const glm::vec4 bottom = bottomColour.a > 0.0f ? bottomColour : Shade(bodyColour, 0.7f);
    for (size_t j = 0; j < kJointCount; ++j) {
        // rig_ is valid here because PoseJoints has just succeeded, and its drawables share the
        // index order of the joint matrices.
        for (const auto& piece : rig_.drawables[j]->pieces) {
            // A piece whose tint is not one of the four keeps its own colour, as does hair while
            // hairColour has alpha 0.
            glm::vec4 colour = piece->colour;
            if (piece->tint == "skin") {
                colour = skinColour;
            } else if (piece->tint == "cloth_top") {
                colour = bodyColour;
            } else if (piece->tint == "cloth_bottom") {
                colour = bottom;
            } else if (piece->tint == "hair" && hairColour.a > 0.0f) {
                colour = hairColour;
            }
            // The instance only borrows the piece, so it must not be used after the model is gone.
            out.push_back({piece.get(), joints[j], colour});
        }
    }
    return true;
}

}  // namespace pp
