/*
 * Compares the world-space, axis-aligned box computed for each kind of collider with corners
 * worked out by hand. A case is one JSON object, loaded and then looked up as Shape, either at the
 * root or below Parent. Its collider is handed to ColliderBounds::Of, and the two resulting
 * corners are checked axis by axis. The test steps no frames itself, so the box has to be right
 * from the component's fields and the transform as loaded.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderBounds.h"
#include "engine/scene/SceneObject.h"
#include "support/WorldFixture.h"

#include <string>
#include <vector>

namespace pp::test {
namespace {

// One shape in one pose with the box it should fill. The min and max corners are world
// coordinates, with position, rotation, scale and the collider's own center already applied.
struct BoundsCase {
    const char* label;
    // One object named "Shape" (and maybe a parent), JSON.
    const char* object;
    glm::vec3 min;
    glm::vec3 max;
};

class ColliderBoundsTest : public WorldFixture, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ColliderBoundsTest, WorldBoxOfTheShapeInItsPose) {
    const BoundsCase& c = GetParam();
    LoadLayout(std::string(R"({"objects": [)") + c.object + "]}");
    SceneObject* shape = scene().Find("Shape");
    // Only the case with a scaled parent nests its shape, so the second path is tried when the
    // first finds nothing.
    if (!shape) shape = scene().Find("Parent/Shape");
    ASSERT_NE(shape, nullptr);
    // Asking for the base type lets one test body serve boxes, spheres, capsules, movers and
    // hulls.
    const Collider* collider = shape->GetComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    const ColliderBounds b = ColliderBounds::Of(*collider);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(b.min[axis], c.min[axis], 1e-3f) << c.label << " min axis " << axis;
        EXPECT_NEAR(b.max[axis], c.max[axis], 1e-3f) << c.label << " max axis " << axis;
    }
}

// A square of side 2 turned by 45 degrees reaches half its diagonal, 1 * sqrt(2), along each axis.
const float kRoot2 = 1.41421356f;

// Under the parent scaled by 2 the offset box has its centre at (2, 2, 0) and half-size 1. A
// sphere stays round and takes the largest scale, 0.5 * 3 = 1.5. A capsule's height includes its
// caps, so height 3 reaches 1.5 each way. The mover's capsule is centred 1 above its object and
// ignores the tilt: 1 - 0.9 = 0.1 up to 1.9. The hull's points are scaled before they are moved,
// so x runs from 1 to 1 + 2 * 1 = 3.
INSTANTIATE_TEST_SUITE_P(Shapes, ColliderBoundsTest,
                         ::testing::Values(BoundsCase{"box",
                                                      R"({"name": "Shape", "position": [1, 2, 3],
                   "components": [{"type": "BoxCollider", "size": [2, 1, 4]}]})",
                                                      {0, 1.5f, 1},
                                                      {2, 2.5f, 5}},
                                           BoundsCase{"box turned 45 degrees",
                                                      R"({"name": "Shape", "rotation": [0, 45, 0],
                   "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]})",
                                                      {-kRoot2, -1, -kRoot2},
                                                      {kRoot2, 1, kRoot2}},
                                           BoundsCase{"offset box under a scaled parent",
                                                      R"({"name": "Parent", "scale": [2, 2, 2], "children": [
                   {"name": "Shape", "position": [1, 0, 0],
                    "components": [{"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 1, 0]}]}]})",
                                                      {1, 1, -1},
                                                      {3, 3, 1}},
                                           BoundsCase{"sphere grows with its largest axis",
                                                      R"({"name": "Shape", "scale": [1, 3, 2],
                   "components": [{"type": "SphereCollider", "radius": 0.5}]})",
                                                      {-1.5f, -1.5f, -1.5f},
                                                      {1.5f, 1.5f, 1.5f}},
                                           BoundsCase{"capsule along x",
                                                      R"({"name": "Shape",
                   "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": 0}]})",
                                                      {-1.5f, -0.5f, -0.5f},
                                                      {1.5f, 0.5f, 0.5f}},
                                           BoundsCase{"capsule along x turned onto z",
                                                      R"({"name": "Shape", "rotation": [0, 90, 0],
                   "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": 0}]})",
                                                      {-0.5f, -0.5f, -1.5f},
                                                      {0.5f, 0.5f, 1.5f}},
                                           BoundsCase{"mover stays upright when its object tilts",
                                                      R"({"name": "Shape", "position": [2, 0, 0],
                   "rotation": [30, 0, 0],
                   "components": [{"type": "CharacterMover", "radius": 0.4, "height": 1.8}]})",
                                                      {1.6f, 0.1f, -0.4f},
                                                      {2.4f, 1.9f, 0.4f}},
                                           BoundsCase{
                                               "hull of points",
                                               R"({"name": "Shape", "position": [1, 1, 1], "scale": [2, 1, 1],
                   "components": [{"type": "MeshCollider",
                                   "points": [[0, 0, 0], [1, 0, 0], [0, 2, 0], [0, 0, 3]]}]})",
                                               {1, 1, 1},
                                               {3, 3, 4}}));

}  // namespace
}  // namespace pp::test
