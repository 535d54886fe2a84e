/*
 * Turns a scene into the flat lists that one frame is drawn from. Build empties the last frame's
 * lists, takes the camera, derives the culling planes from it, and walks the object tree with
 * Visit, which passes world matrices down and sorts what it meets into batches by shape, model
 * piece or texture. FinishBatches then orders the batches, and BuildUi flattens the canvases met
 * on the walk into ui_, back to front. The tracing index, the view and the bounds are state of the
 * walk that the methods adding meshes share. SetTraced comes before a Build; InstanceCount and
 * BatchCount describe the last one.
 */
#include "engine/render/RenderList.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/fx/UiBurst.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/render/Camera.h"
#include "engine/render/FigureRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelCache.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pp {
namespace {

// Components are told apart by their type record rather than dynamic_cast:
// the walk looks at every component of every object each frame.
template <class T>
const ComponentType* TypeOf() {
    // Looked up once for each T; after that a comparison of two pointers tells a component's type.
    static const ComponentType* type = &ComponentRegistry::TypeOf<T>();
    return type;
}

template <class T>
const T* Find(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        if (c->Type() == TypeOf<T>()) return static_cast<const T*>(c.get());
    }
    return nullptr;
}

// Translation * rotation * scale, as Transform composes it, written out: the walk makes
// one for every object every frame.
// The drawn pose: between fixed steps for what moves in them (FixedStepPoses).
glm::mat4 LocalMatrix(const Transform& t) {
    // The product written out: each column of the rotation is scaled by its own axis and the
    // position fills the last one. A scale of (2, 1, 1) doubles only the first column.
    const glm::mat3 r = glm::mat3_cast(t.DrawnLocalRotation());
    const glm::vec3 s = t.LocalScale();
    const glm::vec3 p = t.DrawnLocalPosition();
    return glm::mat4(glm::vec4(r[0] * s.x, 0.0f), glm::vec4(r[1] * s.y, 0.0f), glm::vec4(r[2] * s.z, 0.0f),
                     glm::vec4(p, 1.0f));
}

enum Tint { kNoTint = 0, kPressed = 1, kGreyed = 2 };

glm::vec4 ApplyTint(glm::vec4 c, int tint) {
    if (tint == kGreyed) {
        // The weights add up to 1, so greys run from 0.32 for black to 0.32 + 0.4 = 0.72 for
        // white: differences stay visible, only flatter. Alpha is kept.
        const float luminance = glm::dot(glm::vec3(c), glm::vec3(0.30f, 0.59f, 0.11f));
        return {glm::vec3(0.32f + 0.4f * luminance), c.a};
    }
    if (tint == kPressed) return {glm::vec3(c) * 0.78f, c.a};
    return c;
}

const glm::vec3 kDefaultLight = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));

}  // namespace

void RenderList::Build(const Scene& scene, float aspect, double time) {
    for (Batch& b : opaque_) {
        b.instances.clear();
        b.shadowCasters = 0;
    }
    for (Batch& b : transparent_) {
        b.instances.clear();
        b.shadowCasters = 0;
    }
    for (Batch& b : water_) b.instances.clear();
    for (auto& r : receivers_) r.clear();
    // Pieces of forgotten models must not be drawn from (nor keyed on: a new one may reuse the address).
    if (modelGeneration_ != ModelCache::Shared().Generation()) {
        // Lists and indexes go together, as the indexes hold positions in the lists. skinned_ goes
        // too, because its batches are matched by the texture of the pieces.
        modelGeneration_ = ModelCache::Shared().Generation();
        opaqueModels_.clear();
        transparentModels_.clear();
        skinned_.clear();
        opaqueIndex_.clear();
        transparentIndex_.clear();
    }
    // Emptied but not removed, so the positions in opaqueIndex_ and transparentIndex_ stay right
    // from frame to frame.
    for (auto* list : {&opaqueModels_, &transparentModels_}) {
        for (ModelBatch& b : *list) {
            b.batch.instances.clear();
            b.batch.shadowCasters = 0;
            b.receivers.clear();
        }
    }
    for (SkinnedBatch& b : skinned_) {
        b.mesh.positions.clear();
        b.mesh.normals.clear();
        b.mesh.colours.clear();
        b.mesh.uvs.clear();
        b.mesh.indices.clear();
    }
    particles_.clear();
    canvases_.clear();
    ui_.clear();
    view_ = View{};
    light_ = Lighting{};
    light_.direction = kDefaultLight;
    lightFound_ = false;
    // Starts inside out, the minimum above the maximum, so the first Grow sets both corners. If
    // nothing grows the box it stays that way.
    boundsMin_ = glm::vec3(std::numeric_limits<float>::max());
    boundsMax_ = glm::vec3(std::numeric_limits<float>::lowest());

    // The same camera as Camera::Main(), but of the scene being drawn.
    for (SceneObject* o : scene.FindAllWithTag("MainCamera")) {
        for (const auto& component : o->Components()) {
            // dynamic_cast is affordable here, as only tagged objects are looked at; unlike a
            // comparison of type records it also accepts classes derived from Camera.
            const auto* c = dynamic_cast<const pp::Camera*>(component.get());
            if (!c || !c->IsActiveAndEnabled()) continue;
            // Drawn where the rest is drawn: between fixed steps when its rig moves in them.
            glm::vec3 position(0.0f);
            glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
            // Climbs from the camera to the root, applying each parent's pose to the position so
            // far. At (0, 0, -5) under an unrotated parent at (10, 0, 0) with scale 2 it ends at
            // (10, 0, -10). Scale moves the camera but never enters its rotation.
            for (const Transform* t = &c->GetTransform(); t; t = t->Parent()) {
                const glm::quat r = t->DrawnLocalRotation();
                position = t->DrawnLocalPosition() + r * (t->LocalScale() * position);
                rotation = r * rotation;
            }
            rotation = glm::normalize(rotation);
            view_.present = true;
            view_.view = glm::translate(glm::mat4_cast(glm::conjugate(rotation)), -position);
            // An aspect of 0 or less cannot make a usable projection, so 1 takes its place.
            view_.projection = c->ProjectionMatrix(aspect > 0.0f ? aspect : 1.0f);
            view_.viewProjection = view_.projection * view_.view;
            view_.position = position;
            view_.forward = rotation * glm::vec3(0, 0, 1);
            view_.right = rotation * glm::vec3(1, 0, 0);
            view_.up = rotation * glm::vec3(0, 1, 0);
            break;
        }
        if (view_.present) break;
    }

    // Only the name survives from the last frame; found, position and rectangle are filled again
    // by the walk.
    for (Traced& t : traced_) t = Traced{std::move(t.name)};
    tracing_ = -1;
    cull_ = view_.present;
    if (cull_) {
        // The planes of the clip volume, from the rows of the view-projection matrix.
        const glm::mat4 m = glm::transpose(view_.viewProjection);
        // After the transpose m[i] is a row. A point is inside when -w <= x <= w, that is when row
        // 3 + row 0 and row 3 - row 0 both give at least 0; y and z likewise.
        const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                     m[3] - m[1], m[3] + m[2], m[3] - m[2]};
        for (int i = 0; i < 6; ++i) {
            const float length = glm::length(glm::vec3(planes[i]));
            // Unit normals make the plane's result a distance in world units, which InView
            // compares with a radius. A degenerate plane becomes (0, 0, 0, 1), which gives 1
            // everywhere and rejects nothing.
            frustum_[static_cast<size_t>(i)] = length > 1e-12f ? planes[i] / length : glm::vec4(0, 0, 0, 1);
        }
    }
    for (const SceneObject* root : scene.Roots()) {
        if (root->IsLive()) Visit(*root, glm::mat4(1.0f), time);
    }
    FinishBatches();
    BuildUi();
}

void RenderList::Visit(const SceneObject& object, const glm::mat4& parentWorld, double time) {
    if (!object.ActiveSelf()) return;
    const glm::mat4 world = parentWorld * LocalMatrix(object.GetTransform());
    // Put back on the way out, so tracing covers this object's subtree and not its siblings. A
    // traced object inside a traced one takes over for its own subtree.
    const int outerTracing = tracing_;
    for (size_t i = 0; i < traced_.size(); ++i) {
        // An entry is taken by the first object of its name on the walk. A name listed twice
        // therefore gets the first two such objects, one each.
        if (traced_[i].found || traced_[i].name != object.name) continue;
        traced_[i].found = true;
        traced_[i].position = glm::vec3(world[3]);
        tracing_ = static_cast<int>(i);
        break;
    }
    bool isCanvas = false;
    for (const auto& component : object.Components()) {
        const ComponentType* type = component->Type();
        if (type == TypeOf<MeshRenderer>()) {
            const auto& r = static_cast<const MeshRenderer&>(*component);
            if (!r.visible) continue;
            if (!r.model.empty()) {
                const Model::Drawable* d = r.Drawable();
                if (!d) continue;
                const glm::vec3 centre(world * glm::vec4(d->centre, 1.0f));
                // The model's radius under the largest of the three axis scales, rooted once after
                // the comparison: radius 2 at scale (1, 2, 3) reaches 6.
                const float reach =
                    d->radius * std::sqrt(std::max({glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                                                    glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                                                    glm::dot(glm::vec3(world[2]), glm::vec3(world[2]))}));
                if (!InView(centre, reach)) continue;
                for (const auto& piece : d->pieces)
                    AddPiece(*piece, world, r.colour * piece->colour, r.castShadows, centre, reach);
            } else if (r.water) {
                // Water goes to its own lists: no culling, no shadow and no part in the bounds.
                // The x of params carries the sparkle, held to 0..1.
                if (r.colour.a > 0.0f)
                    water_[static_cast<size_t>(r.shape)].instances.push_back(
                        {world, r.colour, glm::vec4(std::clamp(r.sparkle, 0.0f, 1.0f), 0.0f, 0.0f, 0.0f)});
            } else {
                AddInstance(r.shape, world, r.colour, r.castShadows);
            }
        } else if (type == TypeOf<FigureRenderer>()) {
            auto& f = static_cast<FigureRenderer&>(*component);
            if (!f.visible) continue;
            if (!f.model.empty()) {
                // A rough sphere for a figure standing on its origin: the centre at half height,
                // the reach a full height, which leaves room for limbs. Height 2, unscaled, gives
                // a centre 1 above the origin and reach 2. Tested before the pieces are gathered,
                // so a figure out of view skips that work.
                const glm::vec3 around(world * glm::vec4(0.0f, f.height * 0.5f, 0.0f, 1.0f));
                if (!InView(around, f.height * glm::length(glm::vec3(world[1])))) continue;
                pieceScratch_.clear();
                if (f.AppendModelPieces(pieceScratch_, time, world)) {
                    const glm::vec3 centre(world * glm::vec4(0.0f, f.height * 0.5f, 0.0f, 1.0f));
                    const float reach = f.height * glm::length(glm::vec3(world[1]));
                    for (const auto& p : pieceScratch_) AddSkinned(p, f.castShadows);
                    if (f.castShadows) Grow(centre, reach);
                    continue;
                }
            }
            figureScratch_.clear();
            f.AppendParts(figureScratch_, time, world);
            // The list is limited by kPartCount as well as by its own size, because the same index
            // is used for kPartShapes.
            for (size_t i = 0; i < figureScratch_.size() && i < FigureRenderer::kPartCount; ++i)
                AddInstance(FigureRenderer::kPartShapes[i], figureScratch_[i].model, figureScratch_[i].colour,
                            f.castShadows);
        } else if (type == TypeOf<ParticleEffect>()) {
            const auto& effect = static_cast<const ParticleEffect&>(*component);
            if (!effect.IsEnabled()) continue;
            for (const Particle& p : effect.Particles()) {
                // A particle with no lifetime counts as at its end, which makes it fully faded
                // instead of dividing by zero.
                const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
                // Shrink a little and fade out towards the end of life.
                const float size = p.size * (1.0f - 0.4f * life);
                // Positions are taken as world positions, so world is not applied. Halfway through
                // life a particle has 0.8 of its size and 0.75 of its alpha.
                glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position);
                m = glm::scale(m, glm::vec3(size));
                particles_.push_back({m, {glm::vec3(effect.colour), effect.colour.a * (1.0f - life * life)}});
            }
        } else if (type == TypeOf<pp::Light>()) {
            if (lightFound_) continue;
            const auto& l = static_cast<const pp::Light&>(*component);
            lightFound_ = true;
            // w = 0 keeps the position out: this is the object's forward axis in the world.
            const glm::vec3 d = glm::vec3(world * glm::vec4(0, 0, 1, 0));
            light_.direction = glm::length(d) > 1e-6f ? glm::normalize(d) : kDefaultLight;
            light_.colour = glm::vec3(l.colour);
            light_.intensity = l.intensity;
            light_.ambient = l.ambient;
            light_.shadows = l.shadows;
            light_.fromScene = true;
        } else if (type == TypeOf<Canvas>()) {
            const auto& c = static_cast<const Canvas&>(*component);
            if (c.IsEnabled()) canvases_.push_back(&c);
            // Set for a disabled canvas too: its children are still UI and must not be walked as
            // things in the world.
            isCanvas = true;
        }
    }
    // A canvas covers the window wherever it sits, so its subtree is UI: only
    // the canvases nested in it matter here.
    if (isCanvas) {
        for (const Transform* child : object.GetTransform().Children())
            CollectNestedCanvases(child->Object());
        tracing_ = outerTracing;
        return;
    }
    for (const Transform* child : object.GetTransform().Children()) Visit(child->Object(), world, time);
    tracing_ = outerTracing;
}

void RenderList::SetTraced(const std::vector<std::string>& names) {
    traced_.clear();
    for (const std::string& n : names) traced_.push_back(Traced{n});
}

// Looks only for canvases and passes through everything else that is active, including a disabled
// canvas, whose nested canvases may be enabled.
void RenderList::CollectNestedCanvases(const SceneObject& object) {
    if (!object.ActiveSelf()) return;
    for (const auto& component : object.Components()) {
        if (component->Type() != TypeOf<Canvas>()) continue;
        const auto& c = static_cast<const Canvas&>(*component);
        if (c.IsEnabled()) canvases_.push_back(&c);
    }
    for (const Transform* child : object.GetTransform().Children()) CollectNestedCanvases(child->Object());
}

void RenderList::AddInstance(MeshShape shape, const glm::mat4& model, const glm::vec4& colour,
                             bool castShadows) {
    const size_t s = static_cast<size_t>(shape);
    if (colour.a <= 0.0f) return;
    if (tracing_ >= 0 && view_.present) {
        // Half sizes of the unscaled shapes: the plane is 10 by 10 and flat, cylinder and capsule
        // are 2 tall, the rest fit a unit cube.
        const glm::vec3 half = shape == MeshShape::Plane ? glm::vec3(5.0f, 0.0f, 5.0f)
                               : shape == MeshShape::Cylinder || shape == MeshShape::Capsule
                                   ? glm::vec3(0.5f, 1.0f, 0.5f)
                                   : glm::vec3(0.5f);
        // The three bits of c choose the signs, so 0..7 gives each corner once; 5 is +x, -y, +z.
        for (int c = 0; c < 8; ++c) {
            const glm::vec4 corner((c & 1) ? half.x : -half.x, (c & 2) ? half.y : -half.y,
                                   (c & 4) ? half.z : -half.z, 1.0f);
            TracePoint(glm::vec3(model * corner));
        }
    }
    // A colour a rounding error below 1 still counts as opaque. See-through instances return here
    // and neither cast shadows nor grow the bounds.
    if (colour.a < 0.999f) {
        transparent_[s].instances.push_back({model, colour});
        return;
    }
    if (castShadows) {
        opaque_[s].instances.push_back({model, colour});
    } else {
        receivers_[s].push_back({model, colour});
    }
    // The farthest a unit primitive's point gets from its centre, scaled (the plane is 10 across).
    const float unit = shape == MeshShape::Plane ? 7.1f : 1.0f;
    const float reach = unit * std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                                   glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                                   glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    Grow(glm::vec3(model[3]), reach);
}

// Rejects a sphere only when it lies wholly beyond one plane by more than the margin: with reach
// 1, when its centre is over 5 units outside. Near the corners some unseen things pass, which
// costs time but loses nothing.
bool RenderList::InView(const glm::vec3& centre, float reach) const {
    // Shadows fall from things a little outside the picture.
    constexpr float kShadowMargin = 4.0f;
    if (!cull_) return true;
    for (const glm::vec4& p : frustum_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -(reach + kShadowMargin)) return false;
    return true;
}

void RenderList::TracePoint(const glm::vec3& worldPoint) {
    Traced& t = traced_[static_cast<size_t>(tracing_)];
    const glm::vec4 clip = view_.viewProjection * glm::vec4(worldPoint, 1.0f);
    // A point at or behind the eye has no place on the screen; dividing by such a w would mirror
    // it or throw it far off.
    if (clip.w <= 1e-4f) return;
    // From -1..1 to 0..1 with y turned down: the middle is (0.5, 0.5) and the top right corner (1,
    // 0).
    const glm::vec2 p(0.5f + 0.5f * clip.x / clip.w, 0.5f - 0.5f * clip.y / clip.w);
    t.screenMin = t.covered ? glm::min(t.screenMin, p) : p;
    t.screenMax = t.covered ? glm::max(t.screenMax, p) : p;
    t.covered = true;
}

// Joins the posed pieces of figures into one mesh per texture and shadow setting, already in world
// space, so many figures take few draws. Expects a normal and a colour for each position of the
// piece.
void RenderList::AddSkinned(const FigureRenderer::PieceInstance& p, bool castShadows) {
    if (p.colour.a <= 0.0f) return;
    // A traced figure's rectangle is that of its posed vertices, as drawn.
    const bool trace = tracing_ >= 0 && view_.present;
    SkinnedBatch* batch = nullptr;
    for (SkinnedBatch& b : skinned_)
        if (b.texture == p.piece->texture && b.castShadows == castShadows) batch = &b;
    if (!batch) {
        skinned_.push_back({p.piece->texture, castShadows, {}});
        batch = &skinned_.back();
    }
    Mesh& out = batch->mesh;
    const Mesh& in = p.piece->mesh;
    // Taken before the vertices go in: with 100 already there, the piece's index 3 becomes 103.
    const auto offset = static_cast<uint32_t>(out.positions.size());
    // Joints turn and scale evenly: their matrix turns normals too (normalised after).
    const glm::mat3 turn(p.model);
    for (size_t v = 0; v < in.positions.size(); ++v) {
        out.positions.push_back(glm::vec3(p.model * glm::vec4(in.positions[v], 1.0f)));
        if (trace) TracePoint(out.positions.back());
        out.normals.push_back(glm::normalize(turn * in.normals[v]));
        out.colours.push_back(in.colours[v] * p.colour);
        // A textured batch needs a uv for each vertex, so missing ones become zero; without a
        // texture the uvs stay empty.
        if (batch->texture) out.uvs.push_back(v < in.uvs.size() ? in.uvs[v] : glm::vec2(0.0f));
    }
    for (const uint32_t i : in.indices) out.indices.push_back(offset + i);
}

void RenderList::Grow(const glm::vec3& centre, float reach) {
    boundsMin_ = glm::min(boundsMin_, centre - glm::vec3(reach));
    boundsMax_ = glm::max(boundsMax_, centre + glm::vec3(reach));
}

// As AddInstance, for a piece of a model. centre and reach belong to the whole model, so its
// pieces grow the bounds by the same sphere.
void RenderList::AddPiece(const Model::Piece& piece, const glm::mat4& model, const glm::vec4& colour,
                          bool castShadows, const glm::vec3& centre, float reach) {
    if (colour.a <= 0.0f) return;
    // Uses every vertex, for a tight rectangle; only traced objects pay for it.
    if (tracing_ >= 0 && view_.present)
        for (const glm::vec3& v : piece.mesh.positions) TracePoint(glm::vec3(model * glm::vec4(v, 1.0f)));
    const bool seeThrough = colour.a < 0.999f;
    auto& index = seeThrough ? transparentIndex_ : opaqueIndex_;
    auto& list = seeThrough ? transparentModels_ : opaqueModels_;
    // A new piece gets the position the list is about to fill; a known one keeps its old position,
    // and added is false. The reference is taken only after push_back, which may move the entries.
    auto [it, added] = index.try_emplace(&piece, list.size());
    if (added) list.push_back(ModelBatch{&piece, {}, {}});
    ModelBatch& b = list[it->second];
    if (seeThrough) {
        b.batch.instances.push_back({model, colour});
        return;
    }
    if (castShadows) {
        b.batch.instances.push_back({model, colour});
    } else {
        b.receivers.push_back({model, colour});
    }
    Grow(centre, reach);
}

// Casters come first and shadowCasters is their number, so a shadow pass can draw just the front
// of the list. With 3 casters and 2 receivers that is 3 of 5.
void RenderList::FinishBatches() {
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        Batch& b = opaque_[s];
        b.shadowCasters = b.instances.size();
        b.instances.insert(b.instances.end(), receivers_[s].begin(), receivers_[s].end());
    }
    for (ModelBatch& m : opaqueModels_) {
        m.batch.shadowCasters = m.batch.instances.size();
        m.batch.instances.insert(m.batch.instances.end(), m.receivers.begin(), m.receivers.end());
    }
    if (!view_.present) return;
    // See-through things blend over what is behind them: farthest first.
    const glm::vec3 eye = view_.position;
    const auto farFirst = [&](Batch& b) {
        // Compares squared distances of the instances' origins, which gives the same order without
        // roots. Only instances within one batch are ordered against each other.
        std::sort(b.instances.begin(), b.instances.end(),
                  [&](const RenderInstance& a, const RenderInstance& c) {
                      const glm::vec3 da = glm::vec3(a.model[3]) - eye;
                      const glm::vec3 dc = glm::vec3(c.model[3]) - eye;
                      return glm::dot(da, da) > glm::dot(dc, dc);
                  });
    };
    for (Batch& b : transparent_) farFirst(b);
    for (Batch& b : water_) farFirst(b);
    for (ModelBatch& m : transparentModels_) farFirst(m.batch);
}

void RenderList::BuildUi() {
    uiScreen_ = Canvas::ScreenSize();
    // Later items are drawn over earlier ones, so a higher sortOrder ends on top; the sort is
    // stable, so equal ones keep the order of the walk.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (const Canvas* canvas : canvases_) {
        const float scale = canvas->ScaleFactor(uiScreen_);
        // The canvas is the window measured in its units; the element walk starts from it.
        const UiFrame whole{{0.0f, 0.0f}, {1.0f, 1.0f}, UiRect{{0.0f, 0.0f}, uiScreen_ / scale}};
        VisitUi(canvas->Object(), whole, scale, kNoTint);
    }
    AddJoysticks();
}

void RenderList::AddJoysticks() {
    // Over the whole UI: the finger is on it, so nothing may hide where the stick is.
    for (const FloatingJoystick* stick : FloatingJoystick::Enabled()) {
        if (!stick->IsActive() || !stick->IsActiveAndEnabled()) continue;
        const float r = stick->radius;
        const glm::vec2 o = stick->Origin(), k = stick->Knob();
        UiDrawItem base;
        base.object = &stick->Object();
        base.ellipse = true;
        base.rect = UiRect{o - glm::vec2(r), o + glm::vec2(r)};
        base.colour = {0.05f, 0.1f, 0.2f, 0.12f};
        // Pushed back to front: faint disc, ring, shadow, knob, centre. base and knob are reused,
        // so each field that differs has to be set again before the next push.
        ui_.push_back(base);
        // At least 3 pixels, so a small stick keeps a visible ring: a radius of 100 gives 7, one
        // of 40 would give 2.8.
        base.ringWidth = std::max(3.0f, 0.07f * r);
        base.colour = {1.0f, 1.0f, 1.0f, 0.8f};
        ui_.push_back(base);
        UiDrawItem knob = base;
        knob.ringWidth = 0.0f;
        const float kr = 0.45f * r;
        // A soft shadow a little below the knob lifts it off the ring.
        knob.rect = UiRect{k - glm::vec2(kr) + glm::vec2(0.0f, 0.12f * kr),
                           k + glm::vec2(kr) + glm::vec2(0.0f, 0.12f * kr)};
        knob.colour = {0.0f, 0.0f, 0.0f, 0.25f};
        ui_.push_back(knob);
        knob.rect = UiRect{k - glm::vec2(kr), k + glm::vec2(kr)};
        knob.colour = {1.0f, 1.0f, 1.0f, 0.95f};
        ui_.push_back(knob);
        knob.rect = UiRect{k - glm::vec2(0.55f * kr), k + glm::vec2(0.55f * kr)};
        knob.colour = {1.0f, 0.55f, 0.26f, 1.0f};
        ui_.push_back(knob);
    }
}

void RenderList::AddBurst(const UiBurst& burst, const UiRect& pixels, float scale,
                          const SceneObject& object) {
    const glm::vec2 centre = pixels.Center();
    for (const UiBurst::Piece& piece : burst.Pieces()) {
        // Full until life falls below a third, then fading in proportion: 0.1 leaves 0.3.
        const float fade = std::clamp(piece.life * 3.0f, 0.0f, 1.0f);
        // Paper turning over: its width swings while it falls.
        const float w = piece.size * (0.25f + 0.75f * std::abs(std::cos(piece.spin))) * scale;
        const float h = piece.size * 0.6f * scale;
        // Canvas units are y up, screen pixels y down.
        const glm::vec2 c = centre + glm::vec2(piece.position.x, -piece.position.y) * scale;
        UiDrawItem item;
        item.object = &object;
        item.rect = UiRect{c - glm::vec2(w, h) * 0.5f, c + glm::vec2(w, h) * 0.5f};
        item.colour = glm::vec4(glm::vec3(piece.colour), piece.colour.a * fade);
        ui_.push_back(item);
    }
}

// Icons drawn from a few shapes of the batch, so that they cost no texture and no extra call.
// Returns false for sprites that are a single shape (the caller pushes the item itself).
bool RenderList::AddSprite(std::string_view sprite, const UiDrawItem& item) {
    const UiRect r = item.rect;
    const glm::vec2 size = r.Size(), c = r.Center();
    // Turns fractions of the item's rectangle into pixels, y down. For a 100 by 50 rectangle at
    // the origin, (0.2, 0.16) to (0.8, 0.76) is (20, 8) to (80, 38).
    const auto sub = [&](glm::vec2 lo, glm::vec2 hi) { return UiRect{r.min + size * lo, r.min + size * hi}; };
    auto push = [&](UiRect rect, glm::vec4 colour, float corner = 0.0f, bool ellipse = false) {
        UiDrawItem part = item;
        part.rect = rect;
        part.colour = colour;
        part.cornerRadius = corner;
        part.ellipse = ellipse;
        ui_.push_back(part);
    };
    const glm::vec4 colour = item.colour;
    const glm::vec4 dark{glm::vec3(colour) * 0.62f, colour.a};
    if (sprite == "coin") {
        // A gold coin: a darker rim, the face, a raised inner ring, a glint and a "$".
        push(r, dark, 0.0f, true);
        push(sub({0.08f, 0.04f}, {0.92f, 0.88f}), colour, 0.0f, true);
        push(sub({0.2f, 0.16f}, {0.8f, 0.76f}), {glm::vec3(colour) * 0.85f, colour.a}, 0.0f, true);
        push(sub({0.24f, 0.14f}, {0.44f, 0.3f}), {1.0f, 1.0f, 1.0f, 0.55f * colour.a}, 0.0f, true);
        UiDrawItem mark = item;
        mark.kind = UiDrawItem::Kind::Text;
        mark.rect = sub({0.0f, -0.02f}, {1.0f, 0.9f});
        mark.text = "$";
        mark.fontPixels = 0.58f * size.y;
        mark.bold = true;
        mark.colour = dark;
        ui_.push_back(mark);
        return true;
    }
    if (sprite == "video") {
        // A camera: its body and the lens on the right, with a play mark on the body.
        const float shorter = std::min(size.x, size.y);
        push(sub({0.0f, 0.18f}, {0.7f, 0.82f}), colour, 0.18f * shorter);
        push(sub({0.66f, 0.3f}, {1.0f, 0.7f}), colour, 0.08f * shorter);
        UiDrawItem mark = item;
        mark.kind = UiDrawItem::Kind::Text;
        mark.rect = sub({0.04f, 0.18f}, {0.66f, 0.82f});
        mark.text = ">";
        mark.fontPixels = 0.62f * size.y;
        mark.bold = true;
        mark.colour = {0.36f, 0.25f, 0.85f, colour.a};
        ui_.push_back(mark);
        return true;
    }
    if (sprite == "hand") {
        // A pointing hand, finger up, with a dark rim so it shows on light and dark ground.
        const glm::vec4 rim{0.09f, 0.16f, 0.28f, colour.a};
        const float shorter = std::min(size.x, size.y);
        const UiRect finger = sub({0.36f, 0.0f}, {0.6f, 0.62f});
        const UiRect palm = sub({0.18f, 0.42f}, {0.86f, 1.0f});
        const UiRect thumb = sub({0.02f, 0.5f}, {0.34f, 0.78f});
        const glm::vec2 grow(0.05f * shorter);
        // All three rims go in before the fills; done part by part, a later rim would cut across a
        // fill already drawn.
        for (const UiRect& part : {finger, palm, thumb})
            push(UiRect{part.min - grow, part.max + grow}, rim, 0.5f * shorter);
        push(finger, colour, 0.12f * shorter);
        push(palm, colour, 0.22f * shorter);
        push(thumb, colour, 0.14f * shorter);
        // Knuckle lines.
        push(sub({0.6f, 0.5f}, {0.64f, 0.62f}), {glm::vec3(colour) * 0.8f, colour.a}, 0.0f);
        push(sub({0.74f, 0.5f}, {0.78f, 0.62f}), {glm::vec3(colour) * 0.8f, colour.a}, 0.0f);
        (void)c;
        return true;
    }
    if (sprite == "ring") {
        UiDrawItem ring = item;
        ring.ellipse = true;
        ring.ringWidth = std::max(2.0f, 0.1f * std::min(size.x, size.y));
        ui_.push_back(ring);
        return true;
    }
    return false;
}

// Draws an element, then its children over it. tint is passed by value, so a button's state
// reaches its captions and icons but not its siblings.
void RenderList::VisitUi(const SceneObject& object, const UiFrame& parent, float scale, int tint) {
    for (const auto& component : object.Components()) {
        if (component->Type() != TypeOf<Button>()) continue;
        const auto& button = static_cast<const Button&>(*component);
        // Switched off (a row at its cap) or greyed (the coins do not cover it): both read as "not now".
        if (!button.IsEnabled() || button.greyed) {
            tint = kGreyed;
            break;
        }
        if (!button.interactable) {
            tint = kGreyed;
        } else if (tint == kNoTint && button.IsPressed()) {
            // Only when nothing is inherited: a pressed button inside a greyed one stays grey.
            tint = kPressed;
        }
        break;
    }

    // A canvas's own frame is the whole canvas, whatever RectTransform it carries.
    const bool isCanvas = Find<Canvas>(object) != nullptr;
    const auto* rt = Find<RectTransform>(object);
    // An object that is no canvas and has no RectTransform draws nothing itself but hands its
    // parent's frame on to its children.
    UiFrame frame = parent;
    if (rt && !isCanvas) frame = rt->ChildFrame(parent, object.GetTransform().LocalScale());
    // Only elements with a RectTransform (or the canvas itself) have a place to draw in.
    const bool placeable = rt || isCanvas;
    UiRect pixels;
    if (placeable) {
        // Turning y over swaps the edges, so hi.y gives the top. At scale 2 on a screen 1000 high,
        // y from 100 to 150 becomes 1000 - 300 = 700 to 1000 - 200 = 800.
        const UiRect bounds = frame.Bounds();
        const glm::vec2 lo = bounds.min, hi = bounds.max;
        // Canvas units (y up) to screen pixels (y down).
        pixels =
            UiRect{{lo.x * scale, uiScreen_.y - hi.y * scale}, {hi.x * scale, uiScreen_.y - lo.y * scale}};
    }
    for (const auto& component : object.Components()) {
        const ComponentType* type = component->Type();
        if (type == TypeOf<Image>() && placeable) {
            const auto& image = static_cast<const Image&>(*component);
            if (!image.IsEnabled() || image.colour.a <= 0.0f) continue;
            UiDrawItem item;
            item.kind = UiDrawItem::Kind::Rect;
            item.rect = pixels;
            item.colour = ApplyTint(image.colour, tint);
            item.object = &object;
            item.fillMethod = image.fillMethod;
            item.fillAmount = image.FillAmount();
            const glm::vec2 size = item.rect.Size();
            const float shorter = std::min(size.x, size.y);
            if (image.sprite == "rounded") item.cornerRadius = 0.2f * shorter;
            if (image.sprite == "pill") item.cornerRadius = 0.5f * shorter;
            if (image.sprite == "circle") item.ellipse = true;
            // A rectangle without area is dropped. AddSprite has the first go; when it returns
            // false the item is pushed as a single shape.
            if (size.x > 0.0f && size.y > 0.0f && !AddSprite(image.sprite, item)) ui_.push_back(item);
        } else if (type == TypeOf<Text>() && placeable) {
            const auto& text = static_cast<const Text&>(*component);
            if (!text.IsEnabled() || text.text.empty() || text.colour.a <= 0.0f) continue;
            UiDrawItem item;
            item.kind = UiDrawItem::Kind::Text;
            item.rect = pixels;
            // Captions of a greyed button stay light on the grey, so its price still reads.
            item.colour = tint == kGreyed ? glm::vec4(glm::vec3(text.colour), text.colour.a * 0.9f)
                                          : ApplyTint(text.colour, tint);
            item.object = &object;
            item.text = text.text;
            // Scaled with its element, as its rect is: a shrunk card keeps its captions inside.
            item.fontPixels =
                text.fontSize * scale * std::min(std::abs(frame.scale.x), std::abs(frame.scale.y));
            item.alignment = text.alignment;
            item.bold = text.bold;
            item.outline = text.outline;
            if (item.fontPixels > 0.0f) ui_.push_back(item);
        } else if (type == TypeOf<UiBurst>() && placeable) {
            AddBurst(static_cast<const UiBurst&>(*component), pixels, scale, object);
        }
    }

    for (const Transform* child : object.GetTransform().Children()) {
        const SceneObject& c = child->Object();
        // A nested canvas is drawn in its own turn.
        if (c.ActiveSelf() && !Find<Canvas>(c)) VisitUi(c, frame, scale, tint);
    }
}

// Valid after Build, when FinishBatches has joined casters and receivers. Skinned figures are not
// counted, as they are merged into meshes.
size_t RenderList::InstanceCount() const {
    size_t n = particles_.size();
    for (const Batch& b : opaque_) n += b.instances.size();
    for (const Batch& b : transparent_) n += b.instances.size();
    for (const Batch& b : water_) n += b.instances.size();
    for (const ModelBatch& m : opaqueModels_) n += m.batch.instances.size();
    for (const ModelBatch& m : transparentModels_) n += m.batch.instances.size();
    return n;
}

// Leaves out batches kept empty from earlier frames, which draw nothing. Skinned meshes count
// here; particles do not.
int RenderList::BatchCount() const {
    int n = 0;
    for (const Batch& b : opaque_) n += b.instances.empty() ? 0 : 1;
    for (const Batch& b : transparent_) n += b.instances.empty() ? 0 : 1;
    for (const Batch& b : water_) n += b.instances.empty() ? 0 : 1;
    for (const ModelBatch& m : opaqueModels_) n += m.batch.instances.empty() ? 0 : 1;
    for (const ModelBatch& m : transparentModels_) n += m.batch.instances.empty() ? 0 : 1;
    for (const SkinnedBatch& b : skinned_) n += b.mesh.indices.empty() ? 0 : 1;
    return n;
}

}  // namespace pp
