#pragma once

#include "engine/render/FigureRenderer.h"
#include "engine/render/MeshShape.h"
#include "engine/render/Model.h"
#include "engine/render/RenderInstance.h"
#include "engine/render/UiDrawItem.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pp {

class Canvas;
class Scene;
class UiBurst;
class SceneObject;

// Everything a frame draws, gathered from the scene on the CPU so that the
// OpenGL side only uploads and draws (and so that it can be tested without a
// context): instances of each primitive and of each model piece (a mesh in
// one material), the camera, the light and the UI.
//
// The vectors keep their capacity from frame to frame, so once the scene has
// reached its size a Build allocates next to nothing (the camera lookup's list).
class RenderList {
  public:
    // Instances of one primitive, drawn with one instanced call.
    struct Batch {
        // Shadow casters first.
        std::vector<RenderInstance> instances;
        size_t shadowCasters = 0;
    };

    // Instances of one model piece.
    struct ModelBatch {
        const Model::Piece* piece = nullptr;
        Batch batch;
        // Solid instances that cast no shadow, gathered during Build.
        std::vector<RenderInstance> receivers;
    };

    // Figure models, posed on the CPU: every posed figure of one texture
    // merged into one mesh in world space (tints baked in), so that all the
    // figures of a frame are one draw whatever their models and joints.
    struct SkinnedBatch {
        const Model::Texture* texture = nullptr;
        bool castShadows = true;
        Mesh mesh;
    };

    struct View {
        // False when no active, enabled camera is tagged "MainCamera": then
        // only the sky and the UI are drawn.
        bool present = false;
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        glm::mat4 viewProjection{1.0f};
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        glm::vec3 right{1.0f, 0.0f, 0.0f};
        glm::vec3 up{0.0f, 1.0f, 0.0f};
    };

    struct Lighting {
        // The way the light travels (unit length).
        glm::vec3 direction{0.0f, -1.0f, 0.0f};
        glm::vec3 colour{1.0f};
        float intensity = 1.0f;
        float ambient = 0.45f;
        bool shadows = true;
        // False when the scene has no Light and these are the defaults.
        bool fromScene = false;
    };

    // Models (MeshRenderer and FigureRenderer models) wholly outside the
    // camera's view, less a margin for their shadows, are left out.
    // Gathers every visible MeshRenderer, FigureRenderer part and live
    // particle of the active objects, the main camera's matrices for a
    // viewport of `aspect` (width / height), the first Light, and the UI of
    // every enabled canvas laid out for Canvas::ScreenSize(). `time` poses
    // the figures. Figures consume their Animator's "jump" trigger.
    void Build(const Scene& scene, float aspect, double time);

    // Solid instances (alpha 1), one batch a primitive.
    const Batch& Opaque(MeshShape shape) const { return opaque_[static_cast<size_t>(shape)]; }
    // See-through instances (alpha below 1), farthest from the camera first.
    // They cast no shadows.
    const Batch& Transparent(MeshShape shape) const { return transparent_[static_cast<size_t>(shape)]; }
    // Water surfaces (MeshRenderer::water), farthest first; no shadows.
    const Batch& Water(MeshShape shape) const { return water_[static_cast<size_t>(shape)]; }
    // One batch a model piece, solid and see-through (as the primitives'). A
    // piece stays listed while its model lives: skip the empty batches.
    const std::vector<ModelBatch>& OpaqueModels() const { return opaqueModels_; }
    const std::vector<ModelBatch>& TransparentModels() const { return transparentModels_; }
    // Skip the empty ones, as with the model batches.
    const std::vector<SkinnedBatch>& Skinned() const { return skinned_; }
    // Camera-facing billboards: each model matrix is a translation to the
    // particle's centre times a uniform scale of its size.
    const std::vector<RenderInstance>& Particles() const { return particles_; }
    const View& GetView() const { return view_; }
    const Lighting& GetLighting() const { return light_; }
    // In drawing order: canvases by sortOrder (ties in hierarchy order), and
    // within one its elements depth first, an object's Image before its Text.
    const std::vector<UiDrawItem>& Ui() const { return ui_; }
    // The pixel space of Ui(): Canvas::ScreenSize() at Build.
    glm::vec2 UiScreenSize() const { return uiScreen_; }

    // Bounds of the solid instances' centres, padded by their size: where
    // shadows can fall. Empty (min > max) when there are none.
    glm::vec3 BoundsMin() const { return boundsMin_; }
    glm::vec3 BoundsMax() const { return boundsMax_; }

    // Objects followed by name, for checks of what a frame shows: where each
    // was drawn (its drawn world position) and the screen rectangle its
    // meshes cover, in shares of the viewport (x right, y down), from the
    // corners of each mesh's unit box.
    struct Traced {
        std::string name;
        bool found = false;
        glm::vec3 position{0.0f};
        glm::vec2 screenMin{0.0f};
        glm::vec2 screenMax{0.0f};
        bool covered = false;  // some mesh of it in front of the camera
    };
    // The first active object of each name is followed, from the next Build on.
    void SetTraced(const std::vector<std::string>& names);
    const std::vector<Traced>& GetTraced() const { return traced_; }

    // Mesh instances of both kinds plus particles.
    size_t InstanceCount() const;
    // Non-empty mesh batches, solid and see-through: one draw call each.
    int BatchCount() const;

  private:
    void Visit(const SceneObject& object, const glm::mat4& parentWorld, double time);
    void CollectNestedCanvases(const SceneObject& object);
    // Widens the traced object's screen rectangle to a drawn point (tracing only).
    void TracePoint(const glm::vec3& worldPoint);
    void AddInstance(MeshShape shape, const glm::mat4& model, const glm::vec4& colour, bool castShadows);
    // `centre` and `reach` bound the instance in the world, for the shadows' area.
    void AddPiece(const Model::Piece& piece, const glm::mat4& model, const glm::vec4& colour,
                  bool castShadows, const glm::vec3& centre, float reach);
    void Grow(const glm::vec3& centre, float reach);
    void AddSkinned(const FigureRenderer::PieceInstance& p, bool castShadows);
    // Whether a sphere can show in the view, or cast a shadow into it (a margin around the view).
    bool InView(const glm::vec3& centre, float reach) const;
    // Each element's frame comes from its parent's, so the tree is laid out in one walk.
    using UiFrame = RectTransform::Frame;
    void BuildUi();
    void VisitUi(const SceneObject& object, const UiFrame& parent, float scale, int tint);
    void FinishBatches();
    // Ring and knob of every held joystick, over the rest of the UI.
    void AddJoysticks();
    void AddBurst(const UiBurst& burst, const UiRect& pixels, float scale, const SceneObject& object);
    bool AddSprite(std::string_view sprite, const UiDrawItem& item);

    std::array<Batch, kMeshShapeCount> opaque_;
    std::array<Batch, kMeshShapeCount> transparent_;
    // Solid instances that cast no shadow, appended after the casters at the end of Build.
    std::array<std::vector<RenderInstance>, kMeshShapeCount> receivers_;
    std::vector<RenderInstance> particles_;
    std::array<Batch, kMeshShapeCount> water_;
    std::vector<ModelBatch> opaqueModels_;
    std::vector<ModelBatch> transparentModels_;
    std::unordered_map<const Model::Piece*, size_t> opaqueIndex_;
    std::unordered_map<const Model::Piece*, size_t> transparentIndex_;
    unsigned modelGeneration_ = 0;
    // The view's frustum planes (xyz inward normal, w offset); only models are culled, and only with a view.
    std::array<glm::vec4, 6> frustum_{};
    bool cull_ = false;
    std::vector<RenderInstance> figureScratch_;
    std::vector<FigureRenderer::PieceInstance> pieceScratch_;
    std::vector<SkinnedBatch> skinned_;
    std::vector<const Canvas*> canvases_;
    std::vector<UiDrawItem> ui_;
    View view_;
    Lighting light_;
    glm::vec2 uiScreen_{0.0f};
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    bool lightFound_ = false;
    std::vector<Traced> traced_;
    // The traced object whose subtree is being visited, or -1.
    int tracing_ = -1;
};

}  // namespace pp
