/*
 * Lays out small scenes, turns them into a RenderList and checks which models land in which batch;
 * then poses figure models and checks their joints, and finally tries the loading of a scene's
 * models at start-up. The fixture's constructor writes the model files, a test fills the scene by
 * layout or by hand, and Build sorts it into opaque, transparent, water and skinned batches. The
 * list shows the scene as it was at the last Build, so each change needs another one before it is
 * checked. Models come from ModelCache::Shared(), whose read count several tests compare.
 */
#include "engine/anim/Animator.h"
#include "engine/render/FigureRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelError.h"
#include "engine/render/RenderList.h"
#include "engine/render/SceneModels.h"
#include "engine/scene/SceneObject.h"
#include "support/ModelFiles.h"
#include "support/WorldFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace pp::test {
namespace {

using ::testing::HasSubstr;

// GoogleTest makes a new fixture for each test, so files, scene and list do not carry over from
// one test to the next.
class ModelRenderTest : public WorldFixture {
  protected:
    ModelRenderTest() {
        folder.Add("crate", TwoMaterialCrate());
        folder.Add("person", FigureModel());
        GlbWriter heads;
        // An edge of 1 around y = 0.5, so the cube stands on the ground. Both head nodes use this
        // one mesh and differ only as nodes.
        const int cube = heads.AddMesh({GlbWriter::Cube({0, 0.5f, 0}, 1.0f)});
        heads.AddNode("head_0", cube);
        heads.AddNode("head_1", cube);
        folder.Add("heads", heads);
    }
    // A portrait view, 0.5625 as wide as it is high, which the culling test's distances depend on.
    void Build(double time = 0.0) { list.Build(scene(), 720.0f / 1280.0f, time); }
    // Counts instances of model pieces alone. Built-in shapes such as the box are in BatchCount
    // but not in here.
    size_t ModelInstances() const {
        size_t n = 0;
        for (const auto& b : list.OpaqueModels()) n += b.batch.instances.size();
        for (const auto& b : list.TransparentModels()) n += b.batch.instances.size();
        return n;
    }

    ModelFolder folder;
    RenderList list;
};

TEST_F(ModelRenderTest, CopiesOfAModelShareOneBatchAPieceHoweverManyThereAre) {
    LoadLayout(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
        {"name": "A", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "model": "crate"}]},
        {"name": "B", "position": [2, 0, 0], "components": [{"type": "MeshRenderer", "model": "crate",
            "colour": "#ff0000"}]},
        {"name": "C", "position": [3, 0, 0], "components": [{"type": "MeshRenderer", "model": "crate",
            "castShadows": false}]},
        {"name": "Head0", "components": [{"type": "MeshRenderer", "model": "heads", "node": "head_0"}]},
        {"name": "Head0b", "components": [{"type": "MeshRenderer", "model": "heads", "node": "head_0"}]},
        {"name": "Head1", "components": [{"type": "MeshRenderer", "model": "heads", "node": "head_1"}]},
        {"name": "Ghost", "components": [{"type": "MeshRenderer", "model": "crate", "colour": "#ffffff80"}]},
        {"name": "Box", "components": [{"type": "MeshRenderer", "shape": "box"}]}]})");
    Build();
    // The crate is two pieces (textured lid, plain sides): 2 batches of 3; each head node one
    // batch; the see-through crate 2 more; the box 1.
    EXPECT_EQ(list.BatchCount(), 2 + 2 + 2 + 1);
    size_t crateBatches = 0;
    for (const auto& b : list.OpaqueModels()) {
        // Three instances mark the crate's two opaque pieces, shared by A, B and C. The
        // see-through Ghost is in the transparent list.
        if (b.batch.instances.size() == 3) {
            ++crateBatches;
            // Shadow casters first: the one that casts none is last.
            EXPECT_EQ(b.batch.shadowCasters, 2u);
            EXPECT_NEAR(b.batch.instances[2].model[3].x, 3.0f, 1e-5f);
            // The renderer's colour tints the piece.
            EXPECT_EQ(b.batch.instances[1].colour, glm::vec4(1, 0, 0, 1) * b.piece->colour);
        }
    }
    EXPECT_EQ(crateBatches, 2u);
    // Head0 and Head0b share a batch. Head1 has one to itself although its mesh is the same,
    // because batches go by node.
    const auto heads = std::count_if(list.OpaqueModels().begin(), list.OpaqueModels().end(),
                                     [](const auto& b) { return b.batch.instances.size() == 2; });
    EXPECT_EQ(heads, 1);
    // Three crates of two pieces, three heads of one, and the ghost's two pieces: 11 in all.
    EXPECT_EQ(ModelInstances(), 3u * 2u + 3u + 2u);

    // A hundred more crates add instances, not batches.
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = scene().CreateObject("More" + std::to_string(i));
        o->AddComponent<MeshRenderer>()->model = "crate";
    }
    Build();
    EXPECT_EQ(list.BatchCount(), 7);
    // 103 * 2 + 3 + 2 = 211 instances, still in the seven batches from before.
    EXPECT_EQ(ModelInstances(), 103u * 2u + 3u + 2u);
}

TEST_F(ModelRenderTest, ModelsOutsideTheViewAreLeftOutButNotThoseWhoseShadowMayShow) {
    LoadLayout(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Ahead", "position": [0, 0, 10], "components": [{"type": "MeshRenderer", "model": "heads", "node": "head_0"}]},
        {"name": "Behind", "position": [0, 0, -30], "components": [{"type": "MeshRenderer", "model": "heads", "node": "head_0"}]},
        {"name": "FarRight", "position": [100, 0, 10], "components": [{"type": "MeshRenderer", "model": "heads", "node": "head_0"}]},
        {"name": "JustOut", "position": [7, 0, 10], "components": [{"type": "MeshRenderer", "model": "heads", "node": "head_0"}]},
        {"name": "Walker", "position": [0, 0, -20], "components": [{"type": "FigureRenderer", "model": "person"}]}]})");
    Build();
    ASSERT_EQ(list.OpaqueModels().size(), 1u);
    const auto& kept = list.OpaqueModels()[0].batch.instances;
    // Ahead and JustOut remain. At a depth of 10 a 60 degree view reaches at most 10 * tan(30) =
    // 5.8 to the side, and the cube at x = 7 begins at 6.5: it is out of sight but near enough for
    // its shadow to show. FarRight and Behind are too far off for that.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NEAR(kept[0].model[3].x, 0.0f, 1e-5f);
    EXPECT_NEAR(kept[1].model[3].x, 7.0f, 1e-5f);
    // Walker is behind the camera. Being culled must not be mistaken for having no usable model,
    // which is what brings out the capsules.
    EXPECT_TRUE(list.Opaque(MeshShape::Capsule).instances.empty())
        << "a culled figure model is not drawn as capsules";
}

TEST_F(ModelRenderTest, AModelThatCannotBeReadDrawsNothingAndIsReportedOnce) {
    LoadLayout(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "A", "components": [{"type": "MeshRenderer", "model": "nothing"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "model": "heads", "node": "head_7"}]}]})");
    Build();
    // The second frame shows that neither failure is tried again.
    Build();
    EXPECT_EQ(list.BatchCount(), 0);
    // One read for the file that does not exist and one for heads, which loads but lacks the node.
    EXPECT_EQ(ModelCache::Shared().FilesRead(), 2u);
}

TEST_F(ModelRenderTest, WaterSurfacesAreTheirOwnBatchWithTheirSparkle) {
    LoadLayout(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
        {"name": "Dirty", "position": [0, 0, 20], "components": [{"type": "MeshRenderer", "shape": "plane",
            "water": true, "colour": "#6f7a3aee"}]},
        {"name": "Clean", "components": [{"type": "MeshRenderer", "shape": "plane", "water": true,
            "colour": "#2ec4d699", "sparkle": 1}]},
        {"name": "Glass", "components": [{"type": "MeshRenderer", "shape": "plane", "colour": "#ffffff80"}]}]})");
    Build();
    const auto& water = list.Water(MeshShape::Plane).instances;
    // The camera is at z = -10, so Dirty is about 30 away and Clean about 10. Blending needs the
    // farther surface drawn first, hence Dirty at index 0.
    ASSERT_EQ(water.size(), 2u);
    // Far first, each with its own sparkle.
    EXPECT_EQ(water[0].params.x, 0.0f);
    EXPECT_EQ(water[1].params.x, 1.0f);
    EXPECT_EQ(list.Transparent(MeshShape::Plane).instances.size(), 1u);
    // One batch for both water surfaces and one for the glass, which has the same shape and is
    // also see-through but is not water.
    EXPECT_EQ(list.BatchCount(), 2);
}

// Adds one figure to the scene, using the person model at its authored height so that its scale is
// 1. The tests set flags on the animator and read the joints back through Pose.
class FigureModelTest : public ModelRenderTest {
  protected:
    FigureModelTest() {
        figureObject = scene().CreateObject("Figure");
        animator = figureObject->AddComponent<Animator>();
        figure = figureObject->AddComponent<FigureRenderer>();
        figure->model = "person";
        figure->height = 1.8f;
    }
    std::array<glm::mat4, FigureRenderer::kJointCount> Pose(double time) {
        std::array<glm::mat4, FigureRenderer::kJointCount> joints{};
        // With an identity matrix as the last argument, the joints come out where the figure
        // itself puts them. PoseJoints returns false for a model without the needed nodes.
        EXPECT_TRUE(figure->PoseJoints(joints, time, glm::mat4(1.0f)));
        return joints;
    }
    // Where a limb's hanging end points: the joint's -y in the world.
    static glm::vec3 Down(const glm::mat4& joint) {
        // A w of 0 leaves out the joint's position, and normalising takes out the figure's scale,
        // so the components can be compared with plain limits.
        return glm::normalize(glm::vec3(joint * glm::vec4(0, -1, 0, 0)));
    }

    // Borrowed from the scene, which keeps the object and its components; they are valid as long
    // as the fixture's world is.
    SceneObject* figureObject = nullptr;
    Animator* animator = nullptr;
    FigureRenderer* figure = nullptr;
};

TEST_F(FigureModelTest, StandingTheJointsSitWhereTheModelHasThem) {
    const auto j = Pose(0.0);
    // Authored 1.8 tall, drawn 1.8 tall: the model's own places. Its left (glTF +x) is the engine's -x.
    EXPECT_NEAR(j[FigureRenderer::Hips][3].y, 0.9f, 1e-4f);
    EXPECT_NEAR(j[FigureRenderer::HeadJoint][3].y, 1.5f, 1e-4f);
    EXPECT_NEAR(j[FigureRenderer::ArmL][3].x, -0.25f, 1e-4f);
    EXPECT_NEAR(j[FigureRenderer::LegR][3].x, 0.1f, 1e-4f);
    EXPECT_NEAR(Down(j[FigureRenderer::LegL]).y, -1.0f, 1e-4f);

    // A taller figure scales the whole model.
    figure->height = 3.6f;
    // 3.6 / 1.8 = 2, so the head joint rises from 1.5 to 3.0.
    EXPECT_NEAR(Pose(0.0)[FigureRenderer::HeadJoint][3].y, 3.0f, 1e-4f);
}

TEST_F(FigureModelTest, WalkingSwingsTheLegsAgainstEachOtherAndTheArmsAgainstTheLegs) {
    animator->SetBool("walk", true);
    // A quarter stride in: the swing is at its widest.
    const double t = 0.25 / 1.7;
    const auto j = Pose(t);
    const glm::vec3 legL = Down(j[FigureRenderer::LegL]), legR = Down(j[FigureRenderer::LegR]);
    const glm::vec3 armL = Down(j[FigureRenderer::ArmL]);
    EXPECT_GT(std::abs(legL.z), 0.3f);
    // A negative product means opposite signs, so the check holds whichever leg goes first.
    EXPECT_LT(legL.z * legR.z, 0.0f) << "one leg forward, the other back";
    EXPECT_LT(legL.z * armL.z, 0.0f) << "an arm swings against the leg on its side";
    // Half a stride later the legs have changed places.
    const auto later = Pose(t + 0.5 / 1.7);
    // The sign alone is compared: half a stride is about 0.294 s, after which the same leg must be
    // on the other side.
    EXPECT_LT(Down(later[FigureRenderer::LegL]).z * legL.z, 0.0f);
}

TEST_F(FigureModelTest, SittingCarryingAndSwimmingPoseTheModel) {
    animator->SetBool("sit", true);
    auto j = Pose(0.0);
    // Thighs forward and level, hips lower.
    EXPECT_GT(Down(j[FigureRenderer::LegL]).z, 0.95f);
    // Standing, the hips are at 0.9; sitting has to bring them below 0.7.
    EXPECT_LT(j[FigureRenderer::Hips][3].y, 0.9f - 0.2f);
    // Each flag is cleared before the next is set, so that a pose is judged by itself and not
    // mixed with the one before.
    animator->SetBool("sit", false);

    animator->SetBool("hold", true);
    j = Pose(0.0);
    // Both arms reach forward, which is +z, where in walking they swing against each other.
    EXPECT_GT(Down(j[FigureRenderer::ArmL]).z, 0.9f);
    EXPECT_GT(Down(j[FigureRenderer::ArmR]).z, 0.9f);
    animator->SetBool("hold", false);

    animator->SetBool("swim", true);
    j = Pose(0.0);
    // Face down: the head ahead of the hips, at about their height.
    const glm::vec3 toHead = glm::vec3(j[FigureRenderer::HeadJoint][3] - j[FigureRenderer::Hips][3]);
    EXPECT_GT(toHead.z, 0.4f);
    EXPECT_LT(std::abs(toHead.y), 0.1f);
}

TEST_F(FigureModelTest, TheLookTintsTheModelsTintMaterials) {
    figure->skinColour = {0.3f, 0.2f, 0.1f, 1.0f};
    figure->bodyColour = {0.0f, 1.0f, 0.0f, 1.0f};
    std::vector<FigureRenderer::PieceInstance> pieces;
    ASSERT_TRUE(figure->AppendModelPieces(pieces, 0.0, glm::mat4(1.0f)));
    // One flag for each branch of the loop. Without them a missing piece, or an empty list, would
    // pass unnoticed.
    bool skin = false, top = false, bottom = false, plain = false;
    for (const auto& p : pieces) {
        if (p.piece->tint == "skin") {
            skin = true;
            EXPECT_EQ(p.colour, figure->skinColour);
        } else if (p.piece->tint == "cloth_top") {
            top = true;
            EXPECT_EQ(p.colour, figure->bodyColour);
        } else if (p.piece->tint == "cloth_bottom") {
            bottom = true;
            // The lower clothes take the body colour at 0.7 with alpha left alone: (0, 1, 0, 1)
            // becomes (0, 0.7, 0, 1).
            EXPECT_EQ(p.colour, glm::vec4(0.0f, 0.7f, 0.0f, 1.0f));
        } else {
            plain = true;
            EXPECT_EQ(p.colour, glm::vec4(1.0f));
        }
    }
    EXPECT_TRUE(skin && top && bottom && plain);

    // In a frame: the posed pieces merged into one mesh in the world, tints baked in, instead of the
    // primitive figure; a second figure joins the same mesh.
    Build();
    size_t vertices = 0;
    // Counted from the separate pieces, so the merged mesh can be checked for neither losing nor
    // doubling vertices.
    for (const auto& p : pieces) vertices += p.piece->mesh.positions.size();
    ASSERT_EQ(list.Skinned().size(), 1u);
    const Mesh& merged = list.Skinned()[0].mesh;
    EXPECT_EQ(merged.positions.size(), vertices);
    EXPECT_TRUE(list.Opaque(MeshShape::Capsule).instances.empty());
    // A merged mesh has no colour for each piece, so the skin colour has to turn up in the
    // vertices.
    EXPECT_TRUE(std::any_of(merged.colours.begin(), merged.colours.end(),
                            [&](glm::vec4 c) { return glm::length(c - figure->skinColour) < 1e-5f; }));
    SceneObject* second = scene().CreateObject("Second");
    second->GetTransform().SetLocalPosition({3, 0, 0});
    second->AddComponent<FigureRenderer>()->model = "person";
    Build();
    EXPECT_EQ(list.Skinned()[0].mesh.positions.size(), 2 * vertices);
    // Two figures of four differently tinted pieces each still make a single batch.
    EXPECT_EQ(list.BatchCount(), 1);
}

TEST_F(FigureModelTest, AFigureModelWithoutItsJointsFallsBackToThePrimitiveFigure) {
    // The crate loads without trouble but has none of the nodes a figure is posed by.
    figure->model = "crate";
    std::array<glm::mat4, FigureRenderer::kJointCount> joints{};
    EXPECT_FALSE(figure->PoseJoints(joints, 0.0, glm::mat4(1.0f)));
    Build();
    // The primitive figure is built with seven capsules, so this number changes with its body
    // parts.
    EXPECT_EQ(list.Opaque(MeshShape::Capsule).instances.size(), 7u);
}

TEST_F(ModelRenderTest, StartUpLoadsEveryModelTheSceneAndItsTemplatesName) {
    // Lamp is never placed in the scene. Its model has to be found through the template, and crate
    // through an object that is inactive.
    scene().AddTemplateSource("Lamp",
                              R"({"name": "Lamp", "components": [{"type": "MeshRenderer", "model": "heads",
        "node": "head_1"}]})");
    scene().LoadTemplateOrThrow("Lamp");
    LoadLayout(R"({"objects": [
        {"name": "A", "active": false, "components": [{"type": "MeshRenderer", "model": "crate"}]},
        {"name": "F", "components": [{"type": "FigureRenderer", "model": "person"}]}]})");
    // Counts models, not objects: heads, crate and person. The read count below shows that each
    // was fetched once.
    EXPECT_EQ(SceneModels::Preload(scene(), ModelCache::Shared()), 3);
    EXPECT_EQ(ModelCache::Shared().FilesRead(), 3u);

    const auto refused = [&](const std::string& layout, const std::string& says) {
        // A fresh cache and a new world for each layout: models read earlier cannot answer for
        // this one, and the objects and the template from before are gone.
        ModelCache::Shared().Clear();
        world = std::make_unique<World>();
        LoadLayout(layout);
        try {
            SceneModels::Preload(scene(), ModelCache::Shared());
            ADD_FAILURE() << "accepted: " << layout;
        } catch (const ModelError& e) {
            EXPECT_THAT(e.what(), HasSubstr(says));
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    };
    // There is no such file at all. The message still gives the full path where it was looked for.
    refused(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "model": "gone"}]}]})",
            (folder.Path() / "gone.glb").string() + ": no such model file");
    // The file is there and loads; the node is what is missing, and the message names both.
    refused(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "model": "heads",
        "node": "head_9"}]}]})",
            (folder.Path() / "heads.glb").string() + ": has no node \"head_9\"");
    // This crate would do for a MeshRenderer. It is refused because a FigureRenderer asks for it,
    // although in a frame the same mix falls back to capsules.
    refused(R"({"objects": [{"name": "A", "components": [{"type": "FigureRenderer", "model": "crate"}]}]})",
            (folder.Path() / "crate.glb").string() + ": a figure model needs the nodes \"Hips\"");
}

}  // namespace
}  // namespace pp::test
