#include "engine/render/gl/GlRenderer.h"

#include "GlShaderSources.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MipChain.h"
#include "engine/render/ModelCache.h"
#include "engine/render/RenderList.h"
#include "engine/render/ShadowBakePlan.h"
#include "engine/render/gl/GlFont.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlUiBatch.h"
#include "engine/services/Log.h"
#include "engine/time/Time.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include "engine/render/gl/GlApi.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Browsers call every renderer "WebKit WebGL"; the driver's own name (SwiftShader, a GPU's)
// comes through WEBGL_debug_renderer_info, where the browser offers it. 0 where it does not.
// clang-format off
EM_JS(int, PpUnmaskedRendererName, (char* out, int size), {
    var gl = typeof GLctx !== 'undefined' ? GLctx : null;
    var ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var name = ext && gl.getParameter(ext.UNMASKED_RENDERER_WEBGL);
    if (!name) return 0;
    stringToUTF8(String(name), out, size);
    return 1;
});
// clang-format on
#endif

namespace pp {
namespace {

constexpr glm::vec3 kSky{0.62f, 0.83f, 0.96f};
constexpr int kShadowMapSize = 2048;
// The shadow map at low quality: a quarter of the texels to fill and sample.
constexpr int kLowShadowMapSize = 1024;
// Shadows cover at most this far around the middle of the view.
constexpr float kMaxShadowRadius = 25.0f;
// How far the middle of the view may move before the shadowed area follows it.
constexpr float kShadowDrift = 2.5f;
// Casters smaller than this (across, as the light sees them) are never baked.
constexpr float kSmallCasterMetres = 1.5f;
// Shadow-map taps per lit pixel.
constexpr int kShadowTaps = 8;
constexpr int kLowShadowTaps = 1;
// High quality on a renderer without multisampling (a software one): half the taps, which
// still soften the edge, for a frame within its budget.
constexpr int kSmoothedShadowTaps = 4;
// The smallest render scale: a sixteenth of the pixels.
constexpr float kMinRenderScale = 0.25f;

// Instance attributes: a mat4 in four vec4 slots, then the colour and the shading parameters.
constexpr GLuint kInstanceModel = 2;
// The matrix takes locations 2 to 5, so the colour comes at 6. These numbers must match the layout
// qualifiers in the shaders below.
constexpr GLuint kInstanceColour = 6;
// Locations 7 and 8 belong to the model vertices, so this instance attribute sits apart from the
// other two.
constexpr GLuint kInstanceParams = 9;
// Model vertices also carry a colour and a texture coordinate; the primitives leave them at
// their constant values (white, 0).
constexpr GLuint kVertexColour = 7;
constexpr GLuint kVertexUv = 8;
// Unit 0 holds the font atlas and unit 1 the shadow map, so model textures keep to a unit of their
// own and disturb neither.
constexpr GLint kModelTextureUnit = 2;

// Frames shown as the sky at most while the driver compiles the programs in the background.
constexpr int kMaxCompileWaitFrames = 120;

// The lit program's variants: the texture lookup and the water's ripples only where drawn.
enum class LitKind { Plain, Textured, Water };
constexpr size_t kLitKinds = 3;

// Checked before anything touches OpenGL.
void RequireContext() {
#ifdef POOLPARK_GLES
    // The browser made the context WebGL 2 (OpenGL ES 3.0) or the page never started the game.
#else
    const int version = epoxy_gl_version();
    if (!epoxy_is_desktop_gl() || version < 33)
        throw std::runtime_error("OpenGL 3.3 core is needed; this context offers " +
                                 std::string(epoxy_is_desktop_gl() ? "" : "OpenGL ES ") +
                                 std::to_string(version / 10) + "." + std::to_string(version % 10));
#endif
}

struct ShapeMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    glm::vec3 lo{0.0f}, hi{0.0f};  // the vertices' bounds
};

void MeasureBounds(ShapeMesh& gm, const Mesh& mesh) {
    gm.lo = glm::vec3(std::numeric_limits<float>::max());
    gm.hi = -gm.lo;
    for (const glm::vec3& p : mesh.positions) {
        gm.lo = glm::min(gm.lo, p);
        gm.hi = glm::max(gm.hi, p);
    }
    if (mesh.positions.empty()) gm.lo = gm.hi = glm::vec3(0.0f);
}

// Where a box lands in the light's (orthographic) view: x and y from -1 to 1 across the map.
glm::vec4 LightRect(const glm::mat4& lightModel, glm::vec3 lo, glm::vec3 hi) {
    glm::vec2 a(std::numeric_limits<float>::max()), b(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const glm::vec2 p(lightModel * glm::vec4(corner, 1.0f));
        a = glm::min(a, p);
        b = glm::max(b, p);
    }
    return {a, b};
}

// Works on the vertex array that is bound. A mat4 attribute takes four consecutive locations, and
// a divisor of 1 moves each on once per instance instead of once per vertex. No pointers are set
// here, so PointInstancesAt must run before every draw.
void SetUpInstanceAttributes() {
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kInstanceModel + i);
        glVertexAttribDivisor(kInstanceModel + i, 1);
    }
    // Enabled for the particles too, whose shader reads the colour but not the parameters.
    glEnableVertexAttribArray(kInstanceColour);
    glVertexAttribDivisor(kInstanceColour, 1);
    glEnableVertexAttribArray(kInstanceParams);
    glVertexAttribDivisor(kInstanceParams, 1);
}

// GL 3.3 has no base instance, so each batch points the instance attributes at its own part
// of the shared buffer.
void PointInstancesAt(size_t byteOffset) {
    // The caller must have bound both the mesh's vertex array and the instance buffer, because
    // glVertexAttribPointer records whatever buffer is bound at the time of the call. The offsets
    // fix the layout of RenderInstance: the matrix columns at bytes 0, 16, 32 and 48, the colour
    // at 64 and the parameters at 80. A change to that struct must be carried over here.
    constexpr GLsizei stride = sizeof(RenderInstance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(byteOffset + 16 * i));
    glVertexAttribPointer(kInstanceColour, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(byteOffset + 64));
    glVertexAttribPointer(kInstanceParams, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(byteOffset + 80));
}

// A model piece's vertices interleaved (position, normal, colour, texture coordinate) into the
// mesh's buffers, which are made on first use.
void FillPiece(ShapeMesh& gm, const Mesh& mesh, GLuint instanceBuffer, GLenum usage,
               std::vector<float>& interleaved) {
    constexpr size_t kFloats = 12;
    interleaved.clear();
    interleaved.reserve(mesh.positions.size() * kFloats);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec4 c = i < mesh.colours.size() ? mesh.colours[i] : glm::vec4(1.0f);
        const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        interleaved.insert(interleaved.end(),
                           {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z, mesh.normals[i].x,
                            mesh.normals[i].y, mesh.normals[i].z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    const bool made = gm.vao != 0;
    if (!made) {
        glGenVertexArrays(1, &gm.vao);
        glGenBuffers(1, &gm.vertices);
        glGenBuffers(1, &gm.indices);
    }
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), usage);
    gm.indexCount = static_cast<GLsizei>(mesh.indices.size());
    MeasureBounds(gm, mesh);
    if (!made) {
        constexpr GLsizei stride = kFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(kVertexColour);
        glVertexAttribPointer(kVertexColour, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(kVertexUv);
        glVertexAttribPointer(kVertexUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(10 * sizeof(float)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        SetUpInstanceAttributes();
    }
    glBindVertexArray(0);
}

// For geometry that is filled once and kept; the scratch vector lives only for this call. The
// caller owns the names returned.
ShapeMesh UploadPiece(const Mesh& mesh, GLuint instanceBuffer) {
    ShapeMesh gm;
    std::vector<float> scratch;
    FillPiece(gm, mesh, instanceBuffer, GL_STATIC_DRAW, scratch);
    return gm;
}

// The frame's own meshes.
void DeleteMeshes(std::vector<ShapeMesh>& meshes) {
    // An entry that was never filled holds zeros, which the glDelete calls ignore.
    for (ShapeMesh& gm : meshes) {
        glDeleteVertexArrays(1, &gm.vao);
        glDeleteBuffers(1, &gm.vertices);
        glDeleteBuffers(1, &gm.indices);
    }
    meshes.clear();
}

GLuint UploadTexture(const Model::Texture& t) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The engine shades in display colours, as the pictures are stored. The smaller levels come
    // made ahead of time with the model (MipChain); a model without them has them halved here, on
    // the CPU: the driver's glGenerateMipmap costs a software renderer a fifth of a second on its
    // first call.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    std::vector<Model::MipLevel> made;
    if (t.mips.empty()) made = MipChain::Make(t);
    const std::vector<Model::MipLevel>& levels = t.mips.empty() ? made : t.mips;
    for (size_t l = 0; l < levels.size(); ++l)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l + 1), GL_RGBA8, levels[l].width, levels[l].height, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, levels[l].rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

struct GlRenderer::Impl {
    explicit Impl(std::shared_future<std::shared_ptr<GlFont>> font);
    ~Impl();

    void EnsureTargets(glm::ivec2 size, glm::ivec2 scene);
    void StageInstances();
    // Solid instances near the camera first, so that the depth test spares the pixels behind them.
    void SortFrontToBack();
    void UploadInstances();
    void BuildUi(glm::ivec2 size);
    // The light's view of the shadowed area. It moves in steps, not with every step of the
    // camera, so that the baked map keeps from frame to frame.
    glm::mat4 LightMatrix(float& texelWorld);
    glm::vec3 shadowCentre{0.0f};
    float shadowRadius = 0.0f;
    // Which casters go into the baked map and which are drawn over it this frame (staged).
    void PlanShadows(const glm::mat4& lightViewProjection, bool shadows);
    void DrawShadows(const glm::mat4& lightViewProjection);
    void DrawScene(const glm::mat4& lightViewProjection, float texelWorld, bool shadows);
    // The lit variants of the current quality, compiling from now on (the driver may do it in
    // the background).
    void StartLitPrograms();
    // Whether the programs the first frames need are compiled, where the driver compiles in the
    // background (KHR_parallel_shader_compile): until then the frames show the sky rather than
    // wait. Once true, stays true.
    bool ProgramsReady();
    bool programsReady = false;
    int compileWaitFrames = 0;
    // The lit variant in use, with this frame's uniforms set at its first use in the frame.
    const GlShader& UseLit(LitKind kind);
    void DrawUi(glm::ivec2 size);
    void CheckErrors(const char* where);
    // A model piece's buffers and texture, uploaded the first time it is drawn.
    const ShapeMesh& PieceMesh(const Model::Piece& piece);
    void BindPieceTexture(const Model::Piece& piece);
    void DrawModels(const std::vector<RenderList::ModelBatch>& batches, const std::vector<size_t>& offsets,
                    bool castersOnly);
    void ForgetModels();

    // Waits for the bake at the first use.
    std::shared_future<std::shared_ptr<GlFont>> fontPending;
    std::shared_ptr<GlFont> fontBaked;
    GlFont& Font() {
        if (!fontBaked) fontBaked = fontPending.get();
        return *fontBaked;
    }
    // The lit programs for each quality (high, low) and kind, made when first needed.
    struct LitProgram {
        GlShader shader;
        bool made = false;
        unsigned frame = 0;  // the last frame whose uniforms it has
    };
    std::array<std::array<LitProgram, kLitKinds>, 2> lit;
    const GlShader* litNow = nullptr;  // the one in use
    unsigned frameNumber = 0;
    // What the lit programs are given at their first use in a frame.
    glm::mat4 frameLight{1.0f};
    float frameTexelWorld = 0.0f;
    bool frameShadows = false;
    GlShader depth, particle, ui, smooth, copy;
    GLuint fullScreenVao = 0;  // no attributes: the smoothing pass's triangle comes from its vertex ids
    std::array<ShapeMesh, kMeshShapeCount> meshes;
    GLuint particleVao = 0, particleQuad = 0;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    // The shadows: the casters that keep still are drawn once into the baked map; a frame
    // with casters that move copies it into the working map and draws those over it.
    GLuint shadowFbo = 0, shadowMap = 0;
    GLuint bakedFbo = 0, bakedMap = 0;
    int shadowSize = kShadowMapSize;
    void AllocateShadowMap();
    // One draw of the shadow pass: `count` instances of a mesh from `offset` in the buffer.
    struct ShadowDraw {
        const ShapeMesh* mesh = nullptr;
        size_t offset = 0;
        GLsizei count = 0;
    };
    ShadowBakePlan bakePlan;
    std::vector<ShadowBakePlan::Caster> planCasters;
    std::vector<ShadowDraw> bakeDraws, movingDraws;
    std::vector<RenderInstance> bakeStaging, movingStaging;
    bool rebake = false, skinnedCasters = false;
    GLuint sampledShadowMap = 0;

    // The 3D scene is drawn into a target of `sceneSize` (the drawable's size times the render
    // scale; multisampled in high quality on a GPU), which is copied (scaled up) to the window;
    // where no copy is needed (low, scale 1) it is drawn straight into the window. The UI goes
    // into the window afterwards, at its full size.
    int samples = 0;
    // What high quality uses: 4 where the driver offers them on a GPU, else 0. A software
    // renderer spends 40% of its frame on the samples: it smooths the edges in the copy to the
    // window instead (`smoothEdges`).
    int maxSamples = 0;
    bool smoothEdges = false;
    bool lowQuality = false;
    float renderScale = 1.0f;
    GLuint sceneFbo = 0, sceneColour = 0, sceneDepth = 0;
    // The resolved target's colour is a texture, which the smoothing pass reads.
    GLuint resolvedFbo = 0, resolvedColour = 0, resolvedDepth = 0;
    glm::ivec2 targetSize{0}, sceneSize{0};
    bool offScreen = false;
    // Whether the window takes the samples' resolve itself: not yet known (-1), no, yes.
    int directResolve = -1;
    std::string rendererName;

    GlUiBatch uiBatch;
    RenderList list;
    std::vector<RenderInstance> staging;
    std::array<size_t, kMeshShapeCount> opaqueOffset{}, transparentOffset{}, waterOffset{};
    std::vector<size_t> opaqueModelOffset, transparentModelOffset;
    // The solid batches in the order they are drawn: the nearest instance's first.
    struct OpaqueDraw {
        float depth = 0.0f;
        bool piece = false;  // a model batch (else a primitive)
        size_t index = 0;
    };
    std::vector<OpaqueDraw> opaqueOrder;
    size_t particleOffset = 0;
    // Keyed by address, so an entry must not outlive the piece it came from; Render empties both
    // maps when the model cache's generation changes.
    std::unordered_map<const Model::Piece*, ShapeMesh> pieceMeshes;
    // Shared by model pieces and posed figures, so a texture used by both is uploaded once.
    std::unordered_map<const Model::Texture*, GLuint> textures;
    // The posed figures' meshes, refilled every frame; drawn as one instance at the identity.
    std::vector<ShapeMesh> skinnedMeshes;
    // Reused by the figures in turn, which saves an allocation for each of them every frame.
    std::vector<float> skinnedScratch;
    size_t skinnedOffset = 0;
    void DrawSkinned(bool castersOnly);
    unsigned modelGeneration = 0;

    // In the order the program gave them, so a card's label lands on its card.
    struct Overlay {
        // Says which fields count: text uses `text`, `centre` and `height`, a rectangle uses
        // `pixels`, and both use `colour`.
        bool isText = false;
        UiRect pixels;
        std::string text;
        // Like `pixels` and `height`, in the units of the UI's screen; BuildUi scales them to the
        // frame.
        glm::vec2 centre{0.0f};
        float height = 0.0f;
        glm::vec4 colour{1.0f};
    };
    std::vector<Overlay> overlays;

    Stats stats;
    int drawCalls = 0;
    // Never reset, so the limit in CheckErrors holds for the renderer's lifetime and not for each
    // frame.
    int errorLines = 0;
};

GlRenderer::Impl::Impl(std::shared_future<std::shared_ptr<GlFont>> font)
    : fontPending((RequireContext(), std::move(font))),
      depth(shader::kDepthVert, shader::kDepthFrag),
      particle(shader::kParticleVert, shader::kParticleFrag),
      ui(shader::kUiVert, shader::kUiFrag),
      smooth(shader::kSmoothVert, shader::kSmoothFrag),
      copy(shader::kSmoothVert, shader::kSmoothFrag, "#define PLAIN 1\n") {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    rendererName = name ? name : "";
#ifdef __EMSCRIPTEN__
    char unmasked[256] = {};
    if (PpUnmaskedRendererName(unmasked, sizeof unmasked)) rendererName = unmasked;
#endif
    if (GlShader::ParallelCompile()) Log::Info("OpenGL: the driver compiles shaders in the background");
    glGenBuffers(1, &instanceBuffer);
    // What the primitives' vertices read for the attributes only models have.
    glVertexAttrib4f(kVertexColour, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib2f(kVertexUv, 0.0f, 0.0f);

    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        const Mesh& mesh = MeshBuilder::Get(static_cast<MeshShape>(s));
        ShapeMesh& gm = meshes[s];
        MeasureBounds(gm, mesh);
        std::vector<float> interleaved;
        interleaved.reserve(mesh.positions.size() * 6);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            interleaved.insert(interleaved.end(),
                               {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z,
                                mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z});
        }
        glGenVertexArrays(1, &gm.vao);
        glGenBuffers(1, &gm.vertices);
        glGenBuffers(1, &gm.indices);
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gm.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                     interleaved.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        gm.indexCount = static_cast<GLsizei>(mesh.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        SetUpInstanceAttributes();
        glBindVertexArray(0);
    }

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleQuad);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    SetUpInstanceAttributes();
    glBindVertexArray(0);

    for (auto [texture, fbo] : {std::pair{&shadowMap, &shadowFbo}, std::pair{&bakedMap, &bakedFbo}}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, fbo);
    }
    AllocateShadowMap();
    for (auto [texture, fbo] : {std::pair{shadowMap, shadowFbo}, std::pair{bakedMap, bakedFbo}}) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // A depth-only target; glDrawBuffers is the form OpenGL ES has too.
        const GLenum noColour = GL_NONE;
        glDrawBuffers(1, &noColour);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    GLint driverSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &driverSamples);
    maxSamples = std::min(4, static_cast<int>(driverSamples));
    if (maxSamples < 2 || GlRenderer::IsSoftwareRenderer(rendererName)) maxSamples = 0;
    samples = maxSamples;
    smoothEdges = maxSamples == 0;
    glGenVertexArrays(1, &fullScreenVao);

    // The programs' uniforms that never change are set at their first use, so that the
    // driver may go on compiling meanwhile.
    CheckErrors("set-up");
}

void GlRenderer::Impl::StartLitPrograms() {
    for (size_t k = 0; k < kLitKinds; ++k) {
        LitProgram& p = lit[lowQuality ? 1 : 0][k];
        if (p.made) continue;
        p.made = true;
        std::string defines = "#define SHADOW_TAPS " +
                              std::to_string(lowQuality    ? kLowShadowTaps
                                             : smoothEdges ? kSmoothedShadowTaps
                                                           : kShadowTaps) +
                              "\n";
        if (static_cast<LitKind>(k) == LitKind::Textured) defines += "#define TEXTURED 1\n";
        if (static_cast<LitKind>(k) == LitKind::Water) defines += "#define WATER 1\n";
        p.shader = GlShader(shader::kLitVert, shader::kLitFrag, defines);
        p.frame = 0;
    }
}

bool GlRenderer::Impl::ProgramsReady() {
    if (programsReady) return true;
    StartLitPrograms();
    bool ready = depth.Ready() && particle.Ready() && ui.Ready() && smooth.Ready() && copy.Ready();
    for (const LitProgram& p : lit[lowQuality ? 1 : 0]) ready = ready && p.shader.Ready();
    // A driver that never says it is done is waited for only so long.
    programsReady = ready || ++compileWaitFrames > kMaxCompileWaitFrames;
    return programsReady;
}

const GlShader& GlRenderer::Impl::UseLit(LitKind kind) {
    StartLitPrograms();
    LitProgram& p = lit[lowQuality ? 1 : 0][static_cast<size_t>(kind)];
    const GlShader& program = p.shader;
    if (litNow != &program) program.Use();
    litNow = &program;
    if (p.frame == frameNumber) return program;
    if (p.frame == 0) {
        // The uniforms that never change, set at the first use so the compile may run meanwhile.
        glUniform1i(program.Uniform("uShadowMap"), 1);
        glUniform1i(program.Uniform("uTexture"), kModelTextureUnit);
    }
    p.frame = frameNumber;
    const RenderList::View& view = list.GetView();
    const RenderList::Lighting& light = list.GetLighting();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniformMatrix4fv(program.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(frameLight));
    glUniform1f(program.Uniform("uNormalOffset"), frameTexelWorld * 1.5f);
    glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(light.direction));
    glUniform3fv(program.Uniform("uLightColour"), 1, glm::value_ptr(light.colour));
    glUniform1f(program.Uniform("uIntensity"), light.intensity);
    glUniform1f(program.Uniform("uAmbient"), light.ambient);
    glUniform3fv(program.Uniform("uEye"), 1, glm::value_ptr(view.position));
    glUniform1i(program.Uniform("uShadows"), frameShadows ? 1 : 0);
    glUniform1f(program.Uniform("uShadowTexel"), 1.0f / static_cast<float>(shadowSize));
    if (kind == LitKind::Water)
        glUniform1f(program.Uniform("uTime"), static_cast<float>(std::fmod(Time::time, 3600.0)));
    return program;
}

void GlRenderer::Impl::AllocateShadowMap() {
    for (GLuint texture : {shadowMap, bakedMap}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
    }
    bakePlan.Forget();
}

GlRenderer::Impl::~Impl() {
    ForgetModels();
    DeleteMeshes(skinnedMeshes);
    for (ShapeMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    glDeleteVertexArrays(1, &particleVao);
    glDeleteVertexArrays(1, &fullScreenVao);
    glDeleteBuffers(1, &particleQuad);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowMap);
    glDeleteFramebuffers(1, &bakedFbo);
    glDeleteTextures(1, &bakedMap);
    const GLuint fbos[] = {sceneFbo, resolvedFbo};
    const GLuint buffers[] = {sceneColour, sceneDepth, resolvedDepth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, buffers);
    glDeleteTextures(1, &resolvedColour);
}

void GlRenderer::Impl::CheckErrors(const char* where) {
#ifndef NDEBUG
    // OpenGL can hold several errors at once, so the loop reads until none is left. Past the limit
    // it goes on reading without logging; otherwise old errors would be blamed on a later pass.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        // A broken call repeats every frame: say so a few times, not sixty times a second.
        if (errorLines >= 20) continue;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", e);
        Log::Warning(std::string("OpenGL error ") + code + " in " + where +
                     (++errorLines == 20 ? " (further errors are not logged)" : ""));
    }
#else
    (void)where;
#endif
}

void GlRenderer::Impl::EnsureTargets(glm::ivec2 size, glm::ivec2 scene) {
    offScreen = samples > 0 || scene != size || (smoothEdges && !lowQuality);
    if (size == targetSize && scene == sceneSize) return;
    targetSize = size;
    sceneSize = scene;
    if (!offScreen) return;
    const auto make = [&](GLuint& fbo, GLuint& colour, GLuint& depthBuffer, int sampleCount) {
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (!depthBuffer) glGenRenderbuffers(1, &depthBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (sampleCount > 0) {
            if (!colour) glGenRenderbuffers(1, &colour);
            glBindRenderbuffer(GL_RENDERBUFFER, colour);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_RGBA8, scene.x, scene.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        } else {
            if (!colour) glGenTextures(1, &colour);
            glBindTexture(GL_TEXTURE_2D, colour);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, scene.x, scene.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH_COMPONENT24, scene.x,
                                         scene.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Warning("OpenGL: the off-screen frame is incomplete");
    };
    make(resolvedFbo, resolvedColour, resolvedDepth, 0);
    if (samples > 0) make(sceneFbo, sceneColour, sceneDepth, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckErrors("frame targets");
}

void GlRenderer::Impl::StageInstances() {
    staging.clear();
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        const auto& o = list.Opaque(static_cast<MeshShape>(s)).instances;
        opaqueOffset[s] = staging.size() * sizeof(RenderInstance);
        staging.insert(staging.end(), o.begin(), o.end());
        const auto& t = list.Transparent(static_cast<MeshShape>(s)).instances;
        transparentOffset[s] = staging.size() * sizeof(RenderInstance);
        staging.insert(staging.end(), t.begin(), t.end());
    }
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        const auto& w = list.Water(static_cast<MeshShape>(s)).instances;
        waterOffset[s] = staging.size() * sizeof(RenderInstance);
        staging.insert(staging.end(), w.begin(), w.end());
    }
    const auto stageModels = [&](const std::vector<RenderList::ModelBatch>& batches,
                                 std::vector<size_t>& offsets) {
        offsets.resize(batches.size());
        for (size_t i = 0; i < batches.size(); ++i) {
            offsets[i] = staging.size() * sizeof(RenderInstance);
            staging.insert(staging.end(), batches[i].batch.instances.begin(),
                           batches[i].batch.instances.end());
        }
    };
    stageModels(list.OpaqueModels(), opaqueModelOffset);
    stageModels(list.TransparentModels(), transparentModelOffset);
    skinnedOffset = staging.size() * sizeof(RenderInstance);
    staging.push_back(RenderInstance{});
    particleOffset = staging.size() * sizeof(RenderInstance);
    staging.insert(staging.end(), list.Particles().begin(), list.Particles().end());
    SortFrontToBack();
    // The shadow pass's own instances: the casters to bake, then the moving ones.
    for (auto [draws, instances] :
         {std::pair{&bakeDraws, &bakeStaging}, std::pair{&movingDraws, &movingStaging}}) {
        const size_t base = staging.size() * sizeof(RenderInstance);
        for (ShadowDraw& d : *draws) d.offset += base;
        staging.insert(staging.end(), instances->begin(), instances->end());
    }
}

void GlRenderer::Impl::SortFrontToBack() {
    const RenderList::View& view = list.GetView();
    const auto depthOf = [&](const RenderInstance& r) {
        return glm::dot(glm::vec3(r.model[3]) - view.position, view.forward);
    };
    const auto byDepth = [&](const RenderInstance& a, const RenderInstance& b) {
        return depthOf(a) < depthOf(b);
    };
    opaqueOrder.clear();
    // Casters and receivers each in their own part of the batch: the shadow pass takes the first.
    const auto sortBatch = [&](size_t byteOffset, const RenderList::Batch& batch, bool piece, size_t index) {
        if (batch.instances.empty()) return;
        const auto first = staging.begin() + static_cast<ptrdiff_t>(byteOffset / sizeof(RenderInstance));
        const auto casters = first + static_cast<ptrdiff_t>(batch.shadowCasters);
        const auto last = first + static_cast<ptrdiff_t>(batch.instances.size());
        std::sort(first, casters, byDepth);
        std::sort(casters, last, byDepth);
        float nearest = std::numeric_limits<float>::max();
        if (first != casters) nearest = depthOf(*first);
        if (casters != last) nearest = std::min(nearest, depthOf(*casters));
        opaqueOrder.push_back({nearest, piece, index});
    };
    for (size_t s = 0; s < kMeshShapeCount; ++s)
        sortBatch(opaqueOffset[s], list.Opaque(static_cast<MeshShape>(s)), false, s);
    for (size_t i = 0; i < list.OpaqueModels().size(); ++i)
        sortBatch(opaqueModelOffset[i], list.OpaqueModels()[i].batch, true, i);
    std::stable_sort(opaqueOrder.begin(), opaqueOrder.end(),
                     [](const OpaqueDraw& a, const OpaqueDraw& b) { return a.depth < b.depth; });
}

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    // FNV-1a over 64-bit words: enough to tell a caster that moved from one that did not.
    h ^= v;
    return h * 0x100000001b3ull;
}

uint64_t CasterHash(const void* what, const glm::mat4& model) {
    uint64_t h = Mix(0xcbf29ce484222325ull, reinterpret_cast<uintptr_t>(what));
    const float* f = glm::value_ptr(model);
    for (int i = 0; i < 16; i += 2) {
        uint32_t a = 0, b = 0;
        std::memcpy(&a, f + i, 4);
        std::memcpy(&b, f + i + 1, 4);
        h = Mix(h, (static_cast<uint64_t>(a) << 32) | b);
    }
    return h;
}

}  // namespace

void GlRenderer::Impl::PlanShadows(const glm::mat4& lightViewProjection, bool shadows) {
    bakeDraws.clear();
    movingDraws.clear();
    bakeStaging.clear();
    movingStaging.clear();
    rebake = false;
    skinnedCasters = false;
    if (!shadows) return;
    // Every caster by what it is and where: a caster that keeps its key from one frame to the
    // next keeps still.
    struct Caster {
        const ShapeMesh* mesh;
        const RenderInstance* instance;
    };
    std::vector<Caster> casters;
    planCasters.clear();
    const auto addCaster = [&](const ShapeMesh* gm, const RenderInstance& r) {
        const glm::vec4 rect = LightRect(lightViewProjection * r.model, gm->lo, gm->hi);
        const float metres = std::max(rect.z - rect.x, rect.w - rect.y) * shadowRadius;
        casters.push_back({gm, &r});
        planCasters.push_back({CasterHash(gm, r.model), rect, metres < kSmallCasterMetres});
    };
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        const auto& b = list.Opaque(static_cast<MeshShape>(s));
        for (size_t i = 0; i < b.shadowCasters; ++i) addCaster(&meshes[s], b.instances[i]);
    }
    for (const RenderList::ModelBatch& b : list.OpaqueModels()) {
        if (b.batch.shadowCasters == 0) continue;
        const ShapeMesh* gm = &PieceMesh(*b.piece);
        for (size_t i = 0; i < b.batch.shadowCasters; ++i) addCaster(gm, b.batch.instances[i]);
    }
    bakePlan.Plan(planCasters, lightViewProjection, shadowSize);
    rebake = bakePlan.Rebake();
    for (const RenderList::SkinnedBatch& b : list.Skinned()) {
        if (!b.castShadows || b.mesh.indices.empty()) continue;
        skinnedCasters = true;
        // Posed in world space.
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const glm::vec3& p : b.mesh.positions) {
            const glm::vec2 q(lightViewProjection * glm::vec4(p, 1.0f));
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        bakePlan.AddMoving({lo, hi});
    }
    // Consecutive casters of one mesh go in one draw.
    const auto add = [](std::vector<ShadowDraw>& draws, std::vector<RenderInstance>& staged,
                        const Caster& c) {
        if (draws.empty() || draws.back().mesh != c.mesh)
            draws.push_back({c.mesh, staged.size() * sizeof(RenderInstance), 0});
        staged.push_back(*c.instance);
        ++draws.back().count;
    };
    for (size_t i = 0; i < casters.size(); ++i) {
        const bool baked = bakePlan.Baked()[i];
        if (baked && rebake) add(bakeDraws, bakeStaging, casters[i]);
        if (!baked) add(movingDraws, movingStaging, casters[i]);
    }
}

void GlRenderer::Impl::DrawSkinned(bool castersOnly) {
    const auto& batches = list.Skinned();
    for (size_t i = 0; i < batches.size() && i < skinnedMeshes.size(); ++i) {
        const RenderList::SkinnedBatch& b = batches[i];
        if (b.mesh.indices.empty() || (castersOnly && !b.castShadows)) continue;
        if (!castersOnly) {
            UseLit(b.texture ? LitKind::Textured : LitKind::Plain);
            if (b.texture) {
                auto it = textures.find(b.texture);
                glActiveTexture(GL_TEXTURE0 + kModelTextureUnit);
                if (it == textures.end()) it = textures.emplace(b.texture, UploadTexture(*b.texture)).first;
                glBindTexture(GL_TEXTURE_2D, it->second);
                glActiveTexture(GL_TEXTURE0);
            }
        }
        glBindVertexArray(skinnedMeshes[i].vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        PointInstancesAt(skinnedOffset);
        glDrawElementsInstanced(GL_TRIANGLES, skinnedMeshes[i].indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++drawCalls;
    }
}

// The first call for a piece uploads it and leaves no vertex array bound, so callers bind theirs
// afterwards. The reference stays valid while further pieces are added, as an unordered_map does
// not move its elements.
const ShapeMesh& GlRenderer::Impl::PieceMesh(const Model::Piece& piece) {
    auto it = pieceMeshes.find(&piece);
    if (it == pieceMeshes.end())
        it = pieceMeshes.emplace(&piece, UploadPiece(piece.mesh, instanceBuffer)).first;
    return it->second;
}

void GlRenderer::Impl::BindPieceTexture(const Model::Piece& piece) {
    UseLit(piece.texture ? LitKind::Textured : LitKind::Plain);
    if (!piece.texture) return;
    auto it = textures.find(piece.texture);
    glActiveTexture(GL_TEXTURE0 + kModelTextureUnit);
    if (it == textures.end()) it = textures.emplace(piece.texture, UploadTexture(*piece.texture)).first;
    glBindTexture(GL_TEXTURE_2D, it->second);
    glActiveTexture(GL_TEXTURE0);
}

// Also drops the posed figures' textures, which share the map. Everything forgotten here is
// uploaded again when it is next drawn.
void GlRenderer::Impl::ForgetModels() {
    for (auto& [piece, gm] : pieceMeshes) {
        glDeleteVertexArrays(1, &gm.vao);
        glDeleteBuffers(1, &gm.vertices);
        glDeleteBuffers(1, &gm.indices);
    }
    pieceMeshes.clear();
    for (auto& [texture, id] : textures) glDeleteTextures(1, &id);
    textures.clear();
}

void GlRenderer::Impl::DrawModels(const std::vector<RenderList::ModelBatch>& batches,
                                  const std::vector<size_t>& offsets, bool castersOnly) {
    for (size_t i = 0; i < batches.size(); ++i) {
        const RenderList::ModelBatch& b = batches[i];
        // The shadow pass draws only the first `shadowCasters` instances of a batch, so the
        // casters must stand at its front.
        const size_t count = castersOnly ? b.batch.shadowCasters : b.batch.instances.size();
        if (count == 0) continue;
        // Fetched before the vertex array is bound, since a first upload ends by unbinding it.
        const ShapeMesh& gm = PieceMesh(*b.piece);
        if (!castersOnly) BindPieceTexture(*b.piece);
        glBindVertexArray(gm.vao);
        // Bound again for each batch because an upload or a refill binds other buffers, and the
        // pointers would record the wrong one.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        PointInstancesAt(offsets[i]);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++drawCalls;
    }
}

void GlRenderer::Impl::UploadInstances() {
    if (staging.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t bytes = staging.size() * sizeof(RenderInstance);
    // Grows at least twofold, so a slowly growing scene seldom needs a larger buffer. With a
    // capacity of 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives 5000.
    if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
    // Orphaned each frame, so the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging.data());
}

glm::mat4 GlRenderer::Impl::LightMatrix(float& texelWorld) {
    const RenderList::View& view = list.GetView();
    const glm::vec3 lo = list.BoundsMin(), hi = list.BoundsMax();
    glm::vec3 centre = (lo + hi) * 0.5f;
    float radius = glm::length(hi - lo) * 0.5f + 0.5f;
    if (radius > kMaxShadowRadius) {
        // A big scene: shadows where the camera looks, on the ground or a little ahead.
        radius = kMaxShadowRadius;
        glm::vec3 focus = view.position + view.forward * 15.0f;
        if (view.forward.y < -0.05f) {
            const float t = std::min(-view.position.y / view.forward.y, 60.0f);
            if (t > 0.0f) focus = view.position + view.forward * t;
        }
        centre = glm::clamp(focus, lo, hi);
    }
    // Whole metres of radius, and the area kept while its centre is near where it should be:
    // the edge of the shadows moves by at most that much, and the bake holds meanwhile.
    radius = std::ceil(radius);
    const glm::vec2 drift(centre.x - shadowCentre.x, centre.z - shadowCentre.z);
    if (radius != shadowRadius || glm::length(drift) > kShadowDrift ||
        std::abs(centre.y - shadowCentre.y) > kShadowDrift) {
        shadowRadius = radius;
        shadowCentre = centre;
    }
    radius = shadowRadius;
    centre = shadowCentre;
    const glm::vec3 dir = list.GetLighting().direction;
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
    // Whole texels only, so that shadows do not crawl as the covered area moves.
    texelWorld = 2.0f * radius / static_cast<float>(shadowSize);
    glm::vec4 origin = lightView * glm::vec4(centre, 1.0f);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texelWorld) * texelWorld;
    lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
    const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.05f, radius * 4.0f);
    return projection * lightView;
}

void GlRenderer::Impl::DrawShadows(const glm::mat4& lightViewProjection) {
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Planes are one-sided and the light's view has its own handedness: draw both sides.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth.Use();
    glUniformMatrix4fv(depth.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    const auto draw = [&](const std::vector<ShadowDraw>& draws) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (const ShadowDraw& d : draws) {
            glBindVertexArray(d.mesh->vao);
            PointInstancesAt(d.offset);
            glDrawElementsInstanced(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr, d.count);
            ++drawCalls;
        }
    };
    if (rebake) {
        glBindFramebuffer(GL_FRAMEBUFFER, bakedFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        draw(bakeDraws);
    }
    sampledShadowMap = bakedMap;
    if (!movingDraws.empty() || skinnedCasters) {
        // The baked casters under the moving ones, copied rather than drawn again: all of the
        // map after a bake, else only where the last moving casters were drawn.
        const glm::ivec4 restore = bakePlan.TakeRestore(shadowSize);
        if (restore.z > restore.x && restore.w > restore.y) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, bakedFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
            glBlitFramebuffer(restore.x, restore.y, restore.z, restore.w, restore.x, restore.y, restore.z,
                              restore.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        draw(movingDraws);
        DrawSkinned(true);
        sampledShadowMap = shadowMap;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    CheckErrors("shadow pass");
}

void GlRenderer::Impl::DrawScene(const glm::mat4& lightViewProjection, float texelWorld, bool shadows) {
    const RenderList::View& view = list.GetView();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The camera keeps +z forward, which makes the picture left-handed: see Camera.h.
    glFrontFace(GL_CW);

    // Each lit program takes these at its first use in the frame.
    ++frameNumber;
    frameLight = lightViewProjection;
    frameTexelWorld = texelWorld;
    frameShadows = shadows;
    litNow = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sampledShadowMap);
    glActiveTexture(GL_TEXTURE0);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // The figures first: they stand in front of most of the park.
    DrawSkinned(false);
    for (const OpaqueDraw& d : opaqueOrder) {
        if (d.piece) {
            const RenderList::ModelBatch& b = list.OpaqueModels()[d.index];
            const ShapeMesh& gm = PieceMesh(*b.piece);
            BindPieceTexture(*b.piece);
            glBindVertexArray(gm.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            PointInstancesAt(opaqueModelOffset[d.index]);
            glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.batch.instances.size()));
        } else {
            UseLit(LitKind::Plain);
            const auto& batch = list.Opaque(static_cast<MeshShape>(d.index));
            glBindVertexArray(meshes[d.index].vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            PointInstancesAt(opaqueOffset[d.index]);
            glDrawElementsInstanced(GL_TRIANGLES, meshes[d.index].indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instances.size()));
        }
        ++drawCalls;
    }

    // See-through things over the solid ones, without hiding each other: water first, as
    // things in and behind it are seen through it.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // One instanced draw per shape that has see-through instances of this kind.
    auto drawSeeThrough = [&](LitKind kind, auto batchOf, const auto& offsets) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (size_t s = 0; s < kMeshShapeCount; ++s) {
            const auto& batch = batchOf(static_cast<MeshShape>(s));
            if (batch.instances.empty()) continue;
            UseLit(kind);
            glBindVertexArray(meshes[s].vao);
            PointInstancesAt(offsets[s]);
            glDrawElementsInstanced(GL_TRIANGLES, meshes[s].indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instances.size()));
            ++drawCalls;
        }
    };
    drawSeeThrough(
        LitKind::Water, [&](MeshShape shape) -> const auto& { return list.Water(shape); }, waterOffset);
    drawSeeThrough(
        LitKind::Plain, [&](MeshShape shape) -> const auto& { return list.Transparent(shape); },
        transparentOffset);
    DrawModels(list.TransparentModels(), transparentModelOffset, false);

    if (!list.Particles().empty()) {
        glDisable(GL_CULL_FACE);
        particle.Use();
        litNow = nullptr;
        glUniformMatrix4fv(particle.Uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(view.viewProjection));
        glUniform3fv(particle.Uniform("uRight"), 1, glm::value_ptr(view.right));
        glUniform3fv(particle.Uniform("uUp"), 1, glm::value_ptr(view.up));
        glBindVertexArray(particleVao);
        PointInstancesAt(particleOffset);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.Particles().size()));
        ++drawCalls;
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    CheckErrors("scene pass");
}

void GlRenderer::Impl::BuildUi(glm::ivec2 size) {
    const glm::vec2 uiScreen = list.UiScreenSize();
    const glm::vec2 scale = uiScreen.x > 0 && uiScreen.y > 0 ? glm::vec2(size) / uiScreen : glm::vec2(1.0f);
    uiBatch.Clear();
    GlFont& font = Font();
    for (const UiDrawItem& item : list.Ui()) uiBatch.Add(item, font, scale);
    for (const Overlay& o : overlays) {
        if (!o.isText) {
            uiBatch.AddRect({o.pixels.min * scale, o.pixels.max * scale}, o.colour);
            continue;
        }
        const glm::vec2 c = o.centre * scale;
        const float h = o.height * scale.y;
        const float w = font.LineWidth(o.text, h);
        uiBatch.AddText(o.text, {c - glm::vec2(w, h) * 0.5f, c + glm::vec2(w, h) * 0.5f}, h, o.colour,
                        Text::Alignment::Center, false, font);
    }
    overlays.clear();
}

void GlRenderer::Impl::DrawUi(glm::ivec2 size) {
    if (uiBatch.Empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui.Use();
    glUniform2f(ui.Uniform("uScreen"), static_cast<float>(size.x), static_cast<float>(size.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Font().Texture());
    drawCalls += uiBatch.Draw();
    glDisable(GL_BLEND);
    CheckErrors("UI pass");
}

GlRenderer::GlRenderer(const std::filesystem::path& fontFile, const std::filesystem::path& atlasFile)
    : GlRenderer(std::shared_future<std::shared_ptr<GlFont>>()) {
    // Baked here and now, so that a bad font stops the program before its first frame.
    impl_->fontBaked = std::make_shared<GlFont>(fontFile, atlasFile);
}

GlRenderer::GlRenderer(std::shared_future<std::shared_ptr<GlFont>> font)
    : impl_(std::make_unique<Impl>(std::move(font))) {}

std::shared_future<std::shared_ptr<GlFont>> GlRenderer::BakeFont(const std::filesystem::path& fontFile,
                                                                 const std::filesystem::path& atlasFile) {
#ifdef __EMSCRIPTEN__
    // No threads in the browser build: baked when first needed.
    constexpr auto policy = std::launch::deferred;
#else
    constexpr auto policy = std::launch::async;
#endif
    return std::async(policy, [fontFile, atlasFile] { return std::make_shared<GlFont>(fontFile, atlasFile); })
        .share();
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::ShowSky() {
    glClearColor(kSky.r, kSky.g, kSky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::Render(Scene& scene, glm::ivec2 drawablePixels) {
    Impl& m = *impl_;
    const auto start = std::chrono::steady_clock::now();
    m.drawCalls = 0;
    const glm::ivec2 size = glm::max(drawablePixels, glm::ivec2(1));
    if (!m.ProgramsReady()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        ShowSky();
        m.stats = Stats{};
        return;
    }
    const glm::ivec2 sceneSize =
        glm::clamp(glm::ivec2(glm::round(glm::vec2(size) * m.renderScale)), glm::ivec2(1), size);
    if (m.modelGeneration != ModelCache::Shared().Generation()) {
        m.ForgetModels();
        m.modelGeneration = ModelCache::Shared().Generation();
    }
    m.list.Build(scene, static_cast<float>(size.x) / static_cast<float>(size.y), Time::time);
    const RenderList::View& view = m.list.GetView();
    bool anyCaster = false;
    for (size_t s = 0; s < kMeshShapeCount; ++s)
        anyCaster |= m.list.Opaque(static_cast<MeshShape>(s)).shadowCasters > 0;
    for (const RenderList::ModelBatch& b : m.list.OpaqueModels()) anyCaster |= b.batch.shadowCasters > 0;
    for (const RenderList::SkinnedBatch& b : m.list.Skinned())
        anyCaster |= b.castShadows && !b.mesh.indices.empty();
    const bool shadows = view.present && m.list.GetLighting().shadows && anyCaster;
    float texelWorld = 0.0f;
    const glm::mat4 lightViewProjection = shadows ? m.LightMatrix(texelWorld) : glm::mat4(1.0f);
    m.PlanShadows(lightViewProjection, shadows);
    m.StageInstances();
    m.BuildUi(size);
    // What the frame costs this side of the driver: a software rasteriser does its work
    // inside the GL calls below.
    m.stats.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m.EnsureTargets(size, view.present ? sceneSize : size);
    m.UploadInstances();
    if (m.skinnedMeshes.size() < m.list.Skinned().size()) m.skinnedMeshes.resize(m.list.Skinned().size());
    for (size_t i = 0; i < m.list.Skinned().size(); ++i) {
        const Mesh& mesh = m.list.Skinned()[i].mesh;
        if (!mesh.indices.empty())
            FillPiece(m.skinnedMeshes[i], mesh, m.instanceBuffer, GL_STREAM_DRAW, m.skinnedScratch);
    }

    if (shadows) m.DrawShadows(lightViewProjection);

    glDepthMask(GL_TRUE);
    glClearColor(kSky.r, kSky.g, kSky.b, 1.0f);
    const bool offScreen = view.present && m.offScreen;
    if (offScreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.samples > 0 ? m.sceneFbo : m.resolvedFbo);
        glViewport(0, 0, m.sceneSize.x, m.sceneSize.y);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m.DrawScene(lightViewProjection, texelWorld, shadows);
        // One copy where one does: the samples resolved straight into the window at full
        // scale, where the driver takes it (the window's format may differ from the target's).
        bool shown = false;
        if (m.samples > 0 && m.sceneSize == size && m.directResolve != 0) {
            if (m.directResolve < 0)
                while (glGetError() != GL_NO_ERROR) {
                }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            if (m.directResolve < 0) m.directResolve = glGetError() == GL_NO_ERROR ? 1 : 0;
            shown = m.directResolve == 1;
        }
        if (!shown && m.samples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.resolvedFbo);
            glBlitFramebuffer(0, 0, m.sceneSize.x, m.sceneSize.y, 0, 0, m.sceneSize.x, m.sceneSize.y,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        if (!shown && m.samples == 0) {
            // Without samples the copy to the window is a draw, which scales up the scene where
            // it is smaller and, in high quality, smooths its edges (a software renderer's
            // scaled blit is no cheaper than the draw).
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, size.x, size.y);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            const GlShader& pass = m.smoothEdges && !m.lowQuality ? m.smooth : m.copy;
            pass.Use();
            glUniform1i(pass.Uniform("uScene"), 0);
            glUniform2f(pass.Uniform("uTexel"), 1.0f / static_cast<float>(m.sceneSize.x),
                        1.0f / static_cast<float>(m.sceneSize.y));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m.resolvedColour);
            glBindVertexArray(m.fullScreenVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            ++m.drawCalls;
            shown = true;
        }
        if (!shown) {
            // Scaled up to the window; the UI then goes over it at the window's own size.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resolvedFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, m.sceneSize.x, m.sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                              m.sceneSize == size ? GL_NEAREST : GL_LINEAR);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    if (!offScreen) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (view.present) m.DrawScene(lightViewProjection, texelWorld, shadows);
    }
    m.DrawUi(size);
    m.CheckErrors("present");

    m.stats.drawCalls = m.drawCalls;
    m.stats.instances = static_cast<int>(m.list.InstanceCount());
    m.stats.sceneScale = static_cast<float>(m.sceneSize.x) / static_cast<float>(size.x);
    m.stats.shadowsBaked = shadows && m.rebake;
}

// Only queues the rectangle and makes no OpenGL call, so it may come at any point before Render.
void GlRenderer::OverlayRect(const UiRect& pixels, glm::vec4 colour) {
    Impl::Overlay o;
    o.pixels = pixels;
    o.colour = colour;
    impl_->overlays.push_back(std::move(o));
}

void GlRenderer::OverlayText(std::string_view text, glm::vec2 centrePixels, float pixelHeight,
                             glm::vec4 colour) {
    Impl::Overlay o;
    o.isText = true;
    // Copied because the view may point at text that is gone by the time the frame is drawn.
    o.text = std::string(text);
    o.centre = centrePixels;
    o.height = pixelHeight;
    o.colour = colour;
    impl_->overlays.push_back(std::move(o));
}

std::vector<uint8_t> GlRenderer::ReadPixels(glm::ivec2 size) const {
    const Impl& m = *impl_;
    size = glm::max(size, glm::ivec2(0));
    std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * size.y * 4, 0);
    const glm::ivec2 have = glm::min(size, m.targetSize);
    if (have.x <= 0 || have.y <= 0) return pixels;
    std::vector<uint8_t> rows(static_cast<size_t>(have.x) * have.y * 4);
    // The window's back buffer, before the swap: the scene and the UI over it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The top `have.y` rows of the frame; OpenGL counts rows from the bottom.
    glReadPixels(0, m.targetSize.y - have.y, have.x, have.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t stride = static_cast<size_t>(have.x) * 4;
    for (int y = 0; y < have.y; ++y)
        std::copy_n(rows.begin() + static_cast<ptrdiff_t>((have.y - 1 - y) * stride), stride,
                    pixels.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * size.x * 4));
    return pixels;
}

// The processor time covers building the list, staging and the UI batch, not the OpenGL calls that
// follow.
const GlRenderer::Stats& GlRenderer::LastFrameStats() const {
    return impl_->stats;
}

void GlRenderer::SetLowQuality(bool low) {
    Impl& m = *impl_;
    if (low == m.lowQuality) return;
    m.lowQuality = low;
    m.samples = low ? 0 : m.maxSamples;
    m.shadowSize = low ? kLowShadowMapSize : kShadowMapSize;
    m.AllocateShadowMap();
    m.StartLitPrograms();
    m.targetSize = glm::ivec2(0);  // the frame targets again, with or without samples
    m.CheckErrors("quality");
}

bool GlRenderer::LowQuality() const {
    return impl_->lowQuality;
}

void GlRenderer::SetRenderScale(float scale) {
    impl_->renderScale = std::clamp(scale, kMinRenderScale, 1.0f);
}

float GlRenderer::RenderScale() const {
    return impl_->renderScale;
}

float GlRenderer::MinRenderScale() {
    return kMinRenderScale;
}

const std::string& GlRenderer::RendererName() const {
    return impl_->rendererName;
}

bool GlRenderer::IsSoftwareRenderer(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"llvmpipe", "softpipe", "swiftshader", "software", "swrast"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

// The reference lasts as long as the renderer, but the next Render builds the same list anew, so
// its contents describe the latest frame only.
const RenderList& GlRenderer::LastList() const {
    return impl_->list;
}

void GlRenderer::SetTraced(const std::vector<std::string>& names) {
    impl_->list.SetTraced(names);
}

}  // namespace pp
