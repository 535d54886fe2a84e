/*
 * Builds Bullet convex hulls from a point cloud, either the collider's own points or the vertices
 * of the drawn mesh. The cloud is sorted, stripped of duplicates and, when large, reduced through
 * a second hull. MakeShape and ShapeSignature must pick their source the same way, since a changed
 * signature is what gets the shape made again.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace pp {

namespace {

// Past this many points the hull is reduced: the support search walks them all.
constexpr size_t kMaxHullPoints = 64;
// Bullet puts the margin outside the hull: keep it thin so the shape stays its size.
constexpr float kHullMargin = 0.005f;

}  // namespace

void MeshCollider::RegisterFields(FieldList& f) {
    Collider::RegisterFields(f);
    f.Add("points", &MeshCollider::points, "m");
}
PP_REGISTER_COMPONENT(MeshCollider);

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() const {
    std::vector<glm::vec3> source = points;
    if (source.empty() && HasObject()) {
        if (const auto* renderer = Object().GetComponent<MeshRenderer>())
            source = MeshBuilder::Get(renderer->shape).positions;
    }
    if (source.empty()) return nullptr;
    // Meshes repeat corners once per face.
    auto less = [](const glm::vec3& a, const glm::vec3& b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.z < b.z;
    };
    // std::unique drops only equal neighbours, so the sort must come first.
    std::sort(source.begin(), source.end(), less);
    source.erase(std::unique(source.begin(), source.end()), source.end());

    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& p : source) hull->addPoint(btVector3(p.x, p.y, p.z), false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    if (source.size() <= kMaxHullPoints) return hull;

    // The full hull only feeds the reducer; its vertices are copied, so both may go on return.
    btShapeHull reducer(hull.get());
    reducer.buildHull(kHullMargin);
    auto reduced = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < reducer.numVertices(); ++i) reduced->addPoint(reducer.getVertexPointer()[i], false);
    reduced->recalcLocalAabb();
    reduced->setMargin(kHullMargin);
    return reduced;
}

// The leading -1 cannot equal a point count, so a switch between own points and a mesh always
// shows. Own points (0,0,0), (1,0,0) and (0,2,0) give {3, 1, 2, 0}.
glm::vec4 MeshCollider::ShapeSignature() const {
    if (points.empty()) {
        const auto* renderer = HasObject() ? Object().GetComponent<MeshRenderer>() : nullptr;
        return {-1.0f, renderer ? static_cast<float>(renderer->shape) : -1.0f, 0.0f, 0.0f};
    }
    glm::vec3 sum(0.0f);
    for (const glm::vec3& p : points) sum += p;
    return {static_cast<float>(points.size()), sum};
}

}  // namespace pp
