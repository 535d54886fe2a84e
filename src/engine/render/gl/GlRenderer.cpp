/*
 * Draws one frame of a scene with OpenGL. Render turns the scene into a render list, packs the
 * frame's instances into one shared buffer and remembers the byte offset of each batch, so that a
 * pass only has to point the instance attributes at its part. The passes run in a fixed order:
 * shadow depth, opaque meshes, water, other see-through meshes, particles, then UI. They draw into
 * an off-screen target, which is resolved, copied to the window and kept for ReadPixels. Overlay
 * calls queue up until the next Render consumes them. The OpenGL context must be current
 * throughout, destruction included.
 */
#include "engine/render/gl/GlRenderer.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/ModelCache.h"
#include "engine/render/RenderList.h"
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
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace pp {
namespace {

// The clear colour, so it shows wherever nothing is drawn, and behind the UI when the list has no
// view.
constexpr glm::vec3 kSky{0.62f, 0.83f, 0.96f};
// Texels along each side. A covered radius of 25 gives 50 / 2048, about 0.024 world units per
// texel, and twice that with the smaller map.
constexpr int kShadowMapSize = 2048;
// The shadow map at low quality: a quarter of the texels to fill and sample.
constexpr int kLowShadowMapSize = 1024;
// Shadows cover at most this far around the middle of the view.
constexpr float kMaxShadowRadius = 25.0f;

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

// The normal is divided by the squared scale and then multiplied by the matrix, which leaves a
// division by the scale. With an x scale of 2, a normal x of 1 becomes 1 / 4 * 2 = 0.5, as the
// inverse transpose would give. The 1e-12 floor keeps an axis scaled to zero from dividing by
// zero.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColour;
layout(location = 7) in vec4 aColour;
layout(location = 8) in vec2 aUv;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec4 vLight;
out vec2 vUv;
out vec4 vParams;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    mat3 m = mat3(iModel);
    // The inverse transpose of a rotation times a scale, without inverting:
    // divide by each axis's squared scale.
    vec3 inv = vec3(1.0 / max(dot(m[0], m[0]), 1e-12), 1.0 / max(dot(m[1], m[1]), 1e-12),
                    1.0 / max(dot(m[2], m[2]), 1e-12));
    vNormal = normalize(m * (aNormal * inv));
    vWorld = world.xyz;
    vColour = iColour * aColour;
    vUv = aUv;
    vParams = iParams;
    // Pushed out along the normal so flat faces do not shadow themselves.
    vLight = uLightViewProjection * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec4 vLight;
in vec2 vUv;
in vec4 vParams;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform float uIntensity;
uniform float uAmbient;
uniform vec3 uEye;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uWater;
uniform float uTime;
uniform int uTextured;
uniform sampler2D uTexture;
out vec4 fragColour;

float Shadow() {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // Eight bilinear comparisons spread over a couple of texels: a soft edge, cheaply.
    const vec2 taps[8] = vec2[8](vec2(-0.94, -0.34), vec2(0.94, 0.34), vec2(-0.34, 0.94), vec2(0.34, -0.94),
                                 vec2(-0.47, -0.47), vec2(0.47, 0.47), vec2(-0.47, 0.47), vec2(0.47, -0.47));
    float sum = 0.0;
    for (int i = 0; i < 8; ++i)
        sum += texture(uShadowMap, vec3(p.xy + taps[i] * 1.8 * uShadowTexel, p.z - 0.0006));
    return sum * 0.125;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    vec4 base = vColour;
    if (uTextured == 1) base *= texture(uTexture, vUv);
    float alpha = base.a;
    float sparkle = 0.0;
    float shininess = 32.0;
    float sheen = 0.08;
    if (uWater == 1 && n.y > 0.5) {
        // Slow crossing ripples tilt the surface's normal, so the light glints on the water.
        vec2 w = vWorld.xz;
        float t = uTime;
        vec2 tilt = vec2(sin(w.x * 1.7 + t * 1.3) + sin((w.x + w.y) * 2.3 - t * 1.9),
                         sin(w.y * 1.9 - t * 1.1) + sin((w.x - w.y) * 2.9 + t * 1.7));
        n = normalize(n + vec3(tilt.x, 0.0, tilt.y) * 0.05);
        shininess = 90.0;
        sheen = 0.7;
        // Seen at a grazing angle water reflects more and shows less of what is below.
        alpha = mix(alpha, 1.0, pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.6);
        if (vParams.x > 0.0) {
            // Clean water glitters: small stars that come and go on a grid of cells, each at
            // its own pace and place.
            vec2 g = w * 2.2;
            vec2 cell = floor(g);
            float h = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
            vec2 spot = vec2(h, fract(h * 17.31)) * 0.6 + 0.2;
            float d = length(fract(g) - spot);
            float pulse = pow(max(sin((t * (0.6 + h)) + h * 40.0), 0.0), 12.0);
            sparkle = vParams.x * pulse * (1.0 - smoothstep(0.0, 0.09, d));
            // And lighter bands where the ripples would focus the sun on the floor.
            float band = pow(abs(sin(tilt.x * 1.6 + tilt.y * 1.3)), 6.0);
            base.rgb = mix(base.rgb, vec3(1.0), band * 0.12 * vParams.x);
        }
    }
    vec3 toLight = -uLightDirection;
    float ndl = max(dot(n, toLight), 0.0);
    float shadow = ndl > 0.0 ? Shadow() : 0.0;
    // Sky above, warm bounce from the deck below. A face lit at the usual high sun shows
    // about the colour the layout gives; one turned full to it, a little brighter.
    vec3 hemisphere = mix(vec3(0.62, 0.58, 0.54), vec3(0.97, 1.0, 1.03), n.y * 0.5 + 0.5);
    vec3 light = hemisphere * uAmbient + uLightColour * (uIntensity * ndl * shadow * (1.0 - 0.75 * uAmbient));
    vec3 h = normalize(toLight + toEye);
    float glint = pow(max(dot(n, h), 0.0), shininess) * sheen * shadow * uIntensity;
    vec3 colour = base.rgb * light + uLightColour * glint + vec3(sparkle);
    fragColour = vec4(colour, max(alpha, sparkle));
}
)";

// Reads the position and instance matrix at the same locations as the lit shader, so the shadow
// pass can draw with the same vertex arrays.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0)); }
)";

// Empty because the shadow target has no colour; the depth is written without any help from the
// shader.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Turns a flat quad to face the camera along the view's right and up vectors. The size is the
// length of the matrix's first column, so rotation and the other two scales have no effect.
// Corners run from -0.5 to 0.5, which makes the size the full width, and vCorner doubles them so
// that a radius of 1 touches the quad's sides.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColour;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
    float size = length(iModel[0].xyz);
    vec3 world = iModel[3].xyz + (aCorner.x * uRight + aCorner.y * uUp) * size;
    vCorner = aCorner * 2.0;
    vColour = iColour;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Cuts the quad down to a disc: full alpha up to radius 0.7, fading to nothing at 1, so the
// corners at about 1.41 are discarded. The brightness falls from 1.08 in the middle to 0.93 at the
// rim.
const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
    float r = length(vCorner);
    float a = vColour.a * (1.0 - smoothstep(0.7, 1.0, r));
    if (a < 0.004) discard;
    fragColour = vec4(vColour.rgb * (1.08 - 0.15 * r), a);
}
)";

// Maps pixels with y down to clip space with y up. On a 1920 by 1080 screen, the point (480, 270)
// becomes (-0.5, 0.5).
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec2 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vShape;
void main() {
    vUv = aUv;
    vColour = aColour;
    vLocal = aLocal;
    vHalf = aHalf;
    vShape = aShape;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// One shader draws every UI shape, so a batch can mix them. vShape.y picks the kind: 0 a rounded
// rectangle, 1 an ellipse or ring, 2 a glyph, 3 a bold glyph; the tests fall halfway between these
// values. vShape.x is then the corner radius, the ring's width or the growth of the glyph. For a
// rectangle with half size (50, 20) and radius 8, the point (50, 0) gives q = (8, -12) and d = 8 -
// 8 = 0, so the edge itself gets half coverage. Glyphs and ellipses use fwidth to keep their soft
// edge about a pixel wide at any size.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vShape;
uniform sampler2D uFont;
out vec4 fragColour;
void main() {
    float coverage;
    if (vShape.y > 1.5) {
        // A distance-field glyph: 0.5 is the outline; bold moves the cut outwards.
        float d = texture(uFont, vUv).r;
        // vShape.x moves the cut further out for the outline drawn under a label.
        float edge = (vShape.y > 2.5 ? 0.42 : 0.5) - vShape.x;
        float w = max(fwidth(d) * 0.75, 1e-4);
        coverage = smoothstep(edge - w, edge + w, d);
    } else if (vShape.y > 0.5) {
        float f = length(vLocal / max(vHalf, vec2(1e-3))) - 1.0;
        coverage = clamp(0.5 - f / max(fwidth(f), 1e-5), 0.0, 1.0);
        if (vShape.x > 0.0) {
            // A ring: cut out the ellipse vShape.x pixels inside this one.
            float g = length(vLocal / max(vHalf - vec2(vShape.x), vec2(1e-3))) - 1.0;
            coverage *= clamp(0.5 + g / max(fwidth(g), 1e-5), 0.0, 1.0);
        }
    } else {
        float r = min(vShape.x, min(vHalf.x, vHalf.y));
        vec2 q = abs(vLocal) - (vHalf - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        coverage = clamp(0.5 - d, 0.0, 1.0);
    }
    float a = vColour.a * coverage;
    if (a < 0.002) discard;
    fragColour = vec4(vColour.rgb, a);
}
)";

// Checked before anything touches OpenGL; passes the font file on to be loaded.
const std::filesystem::path& RequireContext(const std::filesystem::path& fontFile) {
#ifdef POOLPARK_GLES
    // The browser made the context WebGL 2 (OpenGL ES 3.0) or the page never started the game.
    return fontFile;
#else
    // epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33 and the
    // message splits 31 into "3.1". An ES context is refused whatever its number, since the
    // shaders ask for desktop GLSL 330 core.
    const int version = epoxy_gl_version();
    if (!epoxy_is_desktop_gl() || version < 33)
        throw std::runtime_error("OpenGL 3.3 core is needed; this context offers " +
                                 std::string(epoxy_is_desktop_gl() ? "" : "OpenGL ES ") +
                                 std::to_string(version / 10) + "." + std::to_string(version % 10));
    return fontFile;
#endif
}

// Plain OpenGL names without a destructor: copying one copies the names, not the buffers. Whoever
// holds the last copy must delete them while the context is current. Zero means not made yet.
struct ShapeMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
};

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
    // 3 for the position, 3 for the normal, 4 for the colour and 2 for the texture coordinate,
    // hence the attribute offsets 0, 3, 6 and 10 below.
    constexpr size_t kFloats = 12;
    interleaved.clear();
    interleaved.reserve(mesh.positions.size() * kFloats);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        // Colours and texture coordinates may be missing or shorter than the positions. White
        // leaves the instance's colour as it is. Normals have no such default: there must be one
        // for each position.
        const glm::vec4 c = i < mesh.colours.size() ? mesh.colours[i] : glm::vec4(1.0f);
        const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        interleaved.insert(interleaved.end(),
                           {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z, mesh.normals[i].x,
                            mesh.normals[i].y, mesh.normals[i].z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    // Decided before the names are generated, as the attribute layout further down is needed only
    // once per vertex array.
    const bool made = gm.vao != 0;
    if (!made) {
        glGenVertexArrays(1, &gm.vao);
        glGenBuffers(1, &gm.vertices);
        glGenBuffers(1, &gm.indices);
    }
    // Bound before the index buffer, because the index buffer binding is stored in whichever
    // vertex array is current.
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vertices);
    // New storage under the same buffer name, so the attribute pointers recorded on the first fill
    // stay valid even when a posed mesh changes its number of vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), usage);
    gm.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // A refill skips this block and leaves the mesh's own vertex buffer bound to GL_ARRAY_BUFFER,
    // so code that draws afterwards has to bind the instance buffer again.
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
    // Unbound so that a later index buffer binding cannot replace the one recorded in this mesh.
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

// Leaves the new texture bound to the active unit, so the caller must select the unit it wants
// first. The caller owns the name returned.
GLuint UploadTexture(const Model::Texture& t) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The engine shades in display colours, as the pictures are stored.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    // Must follow the image upload. The minifying filter set next reads the smaller levels, and
    // without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Texture coordinates outside 0 to 1 tile the picture: 1.25 reads the same place as 0.25.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

// Owns the OpenGL objects and the per-frame state. StageInstances, UploadInstances and the draw
// methods share the offsets and the instance buffer, so they only work in the order in which
// Render calls them.
struct GlRenderer::Impl {
    explicit Impl(const std::filesystem::path& fontFile);
    ~Impl();

    void EnsureTargets(glm::ivec2 size);
    void StageInstances();
    void UploadInstances();
    void BuildUi(glm::ivec2 size);
    glm::mat4 LightMatrix(float& texelWorld) const;
    void DrawShadows(const glm::mat4& lightViewProjection);
    void DrawScene(const glm::mat4& lightViewProjection, float texelWorld, bool shadows);
    void DrawUi(glm::ivec2 size);
    void CheckErrors(const char* where);
    // A model piece's buffers and texture, uploaded the first time it is drawn.
    const ShapeMesh& PieceMesh(const Model::Piece& piece);
    void BindPieceTexture(const Model::Piece& piece);
    void DrawModels(const std::vector<RenderList::ModelBatch>& batches, const std::vector<size_t>& offsets,
                    bool castersOnly);
    void ForgetModels();

    // Must stay the first of the members that use OpenGL. Members are built in the order they are
    // declared, and the context check runs in this one's initialiser, ahead of the font texture
    // and the shaders.
    GlFont font;
    GlShader lit, depth, particle, ui;
    // Indexed by the value of MeshShape. These carry positions and normals only.
    std::array<ShapeMesh, kMeshShapeCount> meshes;
    GLuint particleVao = 0, particleQuad = 0;
    // Holds the whole frame's instances: primitives, models, posed figures and particles. The
    // vertex arrays differ only in the offset they are pointed at.
    GLuint instanceBuffer = 0;
    // In bytes. It never shrinks, so a busy frame sets the size for the ones after it.
    size_t instanceCapacity = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    // The viewport, the texel size in LightMatrix and uShadowTexel all derive from this, so a new
    // value must be followed by AllocateShadowMap before the next shadow pass.
    int shadowSize = kShadowMapSize;
    void AllocateShadowMap();

    // The frame is drawn off screen (multisampled where the driver allows), then resolved
    // into `resolved`, which ReadPixels reads and which is copied to the window.
    int samples = 0;
    int maxSamples = 0;  // what high quality uses: 4 where the driver offers them, else 0
    bool lowQuality = false;
    // Multisampled, and drawn into only while `samples` is above 0; zero until EnsureTargets first
    // needs them.
    GLuint sceneFbo = 0, sceneColour = 0, sceneDepth = 0;
    // Has a depth buffer of its own because the scene is drawn straight into this target when
    // there is no multisampling.
    GLuint resolvedFbo = 0, resolvedColour = 0, resolvedDepth = 0;
    // The size the targets were last allocated at. Zero never matches a frame's size, so setting
    // it forces a rebuild.
    glm::ivec2 targetSize{0};

    GlUiBatch uiBatch;
    RenderList list;
    // The instances in the order they will have in the instance buffer. It is cleared, not freed,
    // between frames, so its memory is reused.
    std::vector<RenderInstance> staging;
    // Byte offsets into the instance buffer, valid from one StageInstances to the next.
    std::array<size_t, kMeshShapeCount> opaqueOffset{}, transparentOffset{}, waterOffset{};
    // Parallel to the list's model batches: entry i belongs to batch i.
    std::vector<size_t> opaqueModelOffset, transparentModelOffset;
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

GlRenderer::Impl::Impl(const std::filesystem::path& fontFile)
    : font(RequireContext(fontFile)),
      lit(kLitVertex, kLitFragment),
      depth(kDepthVertex, kDepthFragment),
      particle(kParticleVertex, kParticleFragment),
      ui(kUiVertex, kUiFragment) {
    glGenBuffers(1, &instanceBuffer);
    // What the primitives' vertices read for the attributes only models have.
    glVertexAttrib4f(kVertexColour, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib2f(kVertexUv, 0.0f, 0.0f);

    // The primitives get six floats per vertex and leave locations 7 and 8 disabled, which makes
    // the shader read the constant colour and texture coordinate set above.
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        const Mesh& mesh = MeshBuilder::Get(static_cast<MeshShape>(s));
        ShapeMesh& gm = meshes[s];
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
        // Recorded in the vertex array, so a draw needs to bind only that and not the indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        gm.indexCount = static_cast<GLsizei>(mesh.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        SetUpInstanceAttributes();
        glBindVertexArray(0);
    }

    // In triangle strip order: bottom left, bottom right, top left, top right, so four vertices
    // make two triangles and no indices are needed.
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

    glGenTextures(1, &shadowMap);
    // Leaves the shadow map bound, which the parameter calls below rely on. They belong to the
    // texture and not to its storage, so they survive a later change of size.
    AllocateShadowMap();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The lit shader reads this map through a sampler2DShadow, which needs the comparison switched
    // on: a lookup gives 1 where the point's depth is at most the stored depth. With linear
    // filtering it blends neighbouring comparisons.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // A depth-only target; glDrawBuffers is the form OpenGL ES has too.
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    GLint driverSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &driverSamples);
    // A driver limit of 8 gives 4 samples and a limit of 2 gives 2. A limit of 1 becomes 0 on the
    // next line, since one sample smooths nothing and the scene can skip the resolve.
    maxSamples = std::min(4, static_cast<int>(driverSamples));
    if (maxSamples < 2) maxSamples = 0;
    samples = maxSamples;

    // A uniform belongs to its program and can be set only while that program is in use. These two
    // units never change, so once is enough.
    lit.Use();
    glUniform1i(lit.Uniform("uShadowMap"), 1);
    ui.Use();
    glUniform1i(ui.Uniform("uFont"), 0);
    glUseProgram(0);
    CheckErrors("set-up");
}

// Gives the same texture new storage at `shadowSize`, so its attachment to the framebuffer stays
// in place. The old contents are lost, which does no harm as each shadow pass clears the map
// first.
void GlRenderer::Impl::AllocateShadowMap() {
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
}

// Needs the context to be current, also for the font and the shaders, which are members and so
// destroyed after this body. Targets that were never made are still zero and are ignored.
GlRenderer::Impl::~Impl() {
    ForgetModels();
    DeleteMeshes(skinnedMeshes);
    for (ShapeMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &particleQuad);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowMap);
    const GLuint fbos[] = {sceneFbo, resolvedFbo};
    const GLuint buffers[] = {sceneColour, sceneDepth, resolvedColour, resolvedDepth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(4, buffers);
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

// Does nothing while the size stays the same, so it is cheap to call every frame. Both dimensions
// must be at least 1, which Render sees to.
void GlRenderer::Impl::EnsureTargets(glm::ivec2 size) {
    if (size == targetSize) return;
    targetSize = size;
    // Names are generated once and then given new storage, so a resized window does not pile up
    // framebuffers.
    const auto make = [&](GLuint& fbo, GLuint& colour, GLuint& depthBuffer, int sampleCount) {
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (!colour) glGenRenderbuffers(1, &colour);
        if (!depthBuffer) glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        // A sample count of 0 gives ordinary single-sampled storage, so one call serves both
        // targets. Colour and depth must have equal counts or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Warning("OpenGL: the off-screen frame is incomplete");
    };
    make(resolvedFbo, resolvedColour, resolvedDepth, 0);
    if (samples > 0) make(sceneFbo, sceneColour, sceneDepth, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckErrors("frame targets");
}

// Lays out the frame's instances and notes where each batch begins. If the first shape has 3
// opaque and 2 see-through instances, its offsets are 0 and 3 times the size of RenderInstance,
// and the next shape starts at 5 times that size. An empty batch gets an offset too, but the draw
// loops skip it.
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
        // Overwritten from the first entry every frame, so the offsets always match the current
        // batches.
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
    // The one instance that all posed figures share, since their vertices are already placed. It
    // also means that staging is never empty after this method.
    staging.push_back(RenderInstance{});
    particleOffset = staging.size() * sizeof(RenderInstance);
    staging.insert(staging.end(), list.Particles().begin(), list.Particles().end());
}

// Mesh i belongs to batch i, so Render must have filled the meshes from the same list first.
void GlRenderer::Impl::DrawSkinned(bool castersOnly) {
    const auto& batches = list.Skinned();
    for (size_t i = 0; i < batches.size() && i < skinnedMeshes.size(); ++i) {
        const RenderList::SkinnedBatch& b = batches[i];
        // An empty batch must be skipped: its mesh was not refilled and may hold an earlier
        // frame's figure, or no buffers at all.
        if (b.mesh.indices.empty() || (castersOnly && !b.castShadows)) continue;
        // The depth shader reads no texture, and setting a uniform of the lit program while
        // another is in use would be an error.
        if (!castersOnly) {
            glUniform1i(lit.Uniform("uTextured"), b.texture ? 1 : 0);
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

// Needs the lit program in use. A piece without a texture switches sampling off, or it would be
// drawn with the picture of the piece before it.
void GlRenderer::Impl::BindPieceTexture(const Model::Piece& piece) {
    glUniform1i(lit.Uniform("uTextured"), piece.texture ? 1 : 0);
    if (!piece.texture) return;
    auto it = textures.find(piece.texture);
    // Selected before a possible upload, because UploadTexture binds to the active unit and would
    // otherwise replace what is bound there.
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

// Builds the light's orthographic view around the scene's bounds, or around a part of them when
// they are too large. It also returns the world size of a shadow texel, which DrawScene uses to
// offset the lookups.
glm::mat4 GlRenderer::Impl::LightMatrix(float& texelWorld) const {
    const RenderList::View& view = list.GetView();
    const glm::vec3 lo = list.BoundsMin(), hi = list.BoundsMax();
    glm::vec3 centre = (lo + hi) * 0.5f;
    // Half the diagonal, so the sphere encloses the box from any light direction, plus a small
    // margin. Bounds of 6 by 2 by 3 have a diagonal of 7 and give a radius of 4.
    float radius = glm::length(hi - lo) * 0.5f + 0.5f;
    if (radius > kMaxShadowRadius) {
        // A big scene: shadows where the camera looks, on the ground or a little ahead.
        radius = kMaxShadowRadius;
        glm::vec3 focus = view.position + view.forward * 15.0f;
        // Only a view that points clearly down meets the ground at y = 0 within reach. From a
        // height of 10 with forward.y at -0.5, t is 20; a flatter view stops at 60. A camera below
        // the ground gets a negative t and keeps the point 15 ahead.
        if (view.forward.y < -0.05f) {
            const float t = std::min(-view.position.y / view.forward.y, 60.0f);
            if (t > 0.0f) focus = view.position + view.forward * t;
        }
        // Keeps the covered area on the scene even when the camera looks past its edge.
        centre = glm::clamp(focus, lo, hi);
    }
    const glm::vec3 dir = list.GetLighting().direction;
    // lookAt needs an up vector that is not parallel to the view, so a light shining almost
    // straight down takes z instead of y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The light stands two radii back, so with a direction of unit length the covered sphere lies
    // between one and three radii deep, inside the near and far planes below.
    glm::mat4 lightView = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
    // Whole texels only, so that shadows do not crawl as the covered area moves.
    texelWorld = 2.0f * radius / static_cast<float>(shadowSize);
    glm::vec4 origin = lightView * glm::vec4(centre, 1.0f);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texelWorld) * texelWorld;
    lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
    // A square as wide as the covered sphere, which fits the square map. The depth range leaves
    // room for casters between the sphere and the light.
    const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.05f, radius * 4.0f);
    return projection * lightView;
}

// Fills the shadow map as the light sees it, from the primitives, models and posed figures that
// cast shadows. See-through things and particles cast none. The instances must have been uploaded
// already.
void GlRenderer::Impl::DrawShadows(const glm::mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Planes are one-sided and the light's view has its own handedness: draw both sides.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more so on slopes, so a surface does not
    // shadow itself. It works together with the small bias and the normal offset in the lit
    // shader.
    glPolygonOffset(2.0f, 4.0f);
    depth.Use();
    glUniformMatrix4fv(depth.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    // Once is enough for this loop, because this binding is not part of a vertex array and
    // survives the switch from one to the next.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        const size_t casters = list.Opaque(static_cast<MeshShape>(s)).shadowCasters;
        if (casters == 0) continue;
        glBindVertexArray(meshes[s].vao);
        PointInstancesAt(opaqueOffset[s]);
        glDrawElementsInstanced(GL_TRIANGLES, meshes[s].indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(casters));
        ++drawCalls;
    }
    DrawModels(list.OpaqueModels(), opaqueModelOffset, true);
    DrawSkinned(true);
    // Left on, it would shift the depths of the scene pass as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
    CheckErrors("shadow pass");
}

// Needs the target bound and cleared, and the instances uploaded. Without shadows the matrix is
// the identity and the texel size 0; the shader then returns before it reads the map.
void GlRenderer::Impl::DrawScene(const glm::mat4& lightViewProjection, float texelWorld, bool shadows) {
    const RenderList::View& view = list.GetView();
    const RenderList::Lighting& light = list.GetLighting();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The camera keeps +z forward, which makes the picture left-handed: see Camera.h.
    glFrontFace(GL_CW);

    lit.Use();
    glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniformMatrix4fv(lit.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    // One and a half texels, so the offset grows with the coarseness of the map: about 0.037 world
    // units at the full radius and size.
    glUniform1f(lit.Uniform("uNormalOffset"), texelWorld * 1.5f);
    glUniform3fv(lit.Uniform("uLightDirection"), 1, glm::value_ptr(light.direction));
    glUniform3fv(lit.Uniform("uLightColour"), 1, glm::value_ptr(light.colour));
    glUniform1f(lit.Uniform("uIntensity"), light.intensity);
    glUniform1f(lit.Uniform("uAmbient"), light.ambient);
    glUniform3fv(lit.Uniform("uEye"), 1, glm::value_ptr(view.position));
    glUniform1i(lit.Uniform("uShadows"), shadows ? 1 : 0);
    glUniform1f(lit.Uniform("uShadowTexel"), 1.0f / static_cast<float>(shadowSize));
    // Wrapped every hour because a float loses fine steps as it grows, which would make the
    // ripples jerky. A time of 7325.5 seconds is sent as 125.5.
    glUniform1f(lit.Uniform("uTime"), static_cast<float>(std::fmod(Time::time, 3600.0)));
    glUniform1i(lit.Uniform("uWater"), 0);
    glUniform1i(lit.Uniform("uTextured"), 0);
    glUniform1i(lit.Uniform("uTexture"), kModelTextureUnit);
    // The unit that uShadowMap was given at set-up. The first unit is selected again straight
    // after, as later code expects.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Solid things come first and write their depth, so that the see-through passes are hidden
    // behind them.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        const auto& batch = list.Opaque(static_cast<MeshShape>(s));
        if (batch.instances.empty()) continue;
        glBindVertexArray(meshes[s].vao);
        PointInstancesAt(opaqueOffset[s]);
        glDrawElementsInstanced(GL_TRIANGLES, meshes[s].indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        ++drawCalls;
    }
    DrawModels(list.OpaqueModels(), opaqueModelOffset, false);
    DrawSkinned(false);
    // The last model or figure may have been textured, and the primitives drawn next have no
    // texture.
    glUniform1i(lit.Uniform("uTextured"), 0);

    // See-through things over the solid ones, without hiding each other: water first, as
    // things in and behind it are seen through it.
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that the opaque frame stays opaque: a source alpha of 0.4
    // over 1 gives 0.4 + 1 * 0.6 = 1. With the colour factors it would drop to 0.76.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // One instanced draw per shape that has see-through instances of this kind.
    auto drawSeeThrough = [&](auto batchOf, const auto& offsets) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (size_t s = 0; s < kMeshShapeCount; ++s) {
            const auto& batch = batchOf(static_cast<MeshShape>(s));
            if (batch.instances.empty()) continue;
            glBindVertexArray(meshes[s].vao);
            PointInstancesAt(offsets[s]);
            glDrawElementsInstanced(GL_TRIANGLES, meshes[s].indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instances.size()));
            ++drawCalls;
        }
    };
    glUniform1i(lit.Uniform("uWater"), 1);
    drawSeeThrough(
        [&](MeshShape shape) -> const auto& { return list.Water(shape); }, waterOffset);
    glUniform1i(lit.Uniform("uWater"), 0);
    drawSeeThrough(
        [&](MeshShape shape) -> const auto& { return list.Transparent(shape); }, transparentOffset);
    // A first upload may happen here too; DrawModels binds what it needs for each batch.
    DrawModels(list.TransparentModels(), transparentModelOffset, false);
    glUniform1i(lit.Uniform("uTextured"), 0);

    if (!list.Particles().empty()) {
        // The quads face the camera by construction, so their winding need not matter.
        glDisable(GL_CULL_FACE);
        particle.Use();
        glUniformMatrix4fv(particle.Uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(view.viewProjection));
        glUniform3fv(particle.Uniform("uRight"), 1, glm::value_ptr(view.right));
        glUniform3fv(particle.Uniform("uUp"), 1, glm::value_ptr(view.up));
        glBindVertexArray(particleVao);
        // Relies on the instance buffer still being bound from the see-through draws above.
        PointInstancesAt(particleOffset);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.Particles().size()));
        ++drawCalls;
    }
    // A depth clear obeys this mask, so leaving it off would let old depths stay in the buffer.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    CheckErrors("scene pass");
}

// Turns the list's UI items and the queued overlays into one batch in frame pixels. Overlays are
// added last and so lie on top. It makes its batch before the frame is drawn, which keeps this
// work inside the measured processor time.
void GlRenderer::Impl::BuildUi(glm::ivec2 size) {
    const glm::vec2 uiScreen = list.UiScreenSize();
    // A UI screen of 1280 by 720 on a frame of 2560 by 1440 gives a scale of 2. An empty UI screen
    // falls back to 1 instead of dividing by zero.
    const glm::vec2 scale = uiScreen.x > 0 && uiScreen.y > 0 ? glm::vec2(size) / uiScreen : glm::vec2(1.0f);
    uiBatch.Clear();
    for (const UiDrawItem& item : list.Ui()) uiBatch.Add(item, font, scale);
    for (const Overlay& o : overlays) {
        if (!o.isText) {
            uiBatch.AddRect({o.pixels.min * scale, o.pixels.max * scale}, o.colour);
            continue;
        }
        const glm::vec2 c = o.centre * scale;
        // Text follows the vertical scale alone, so its letters keep their proportions when the
        // two scales differ.
        const float h = o.height * scale.y;
        const float w = font.LineWidth(o.text, h);
        // The box is exactly as large as the line and centred on the point asked for.
        uiBatch.AddText(o.text, {c - glm::vec2(w, h) * 0.5f, c + glm::vec2(w, h) * 0.5f}, h, o.colour,
                        Text::Alignment::Center, false, font);
    }
    // An overlay lasts one frame, so a caller that wants it to stay must queue it again before
    // each Render.
    overlays.clear();
}

void GlRenderer::Impl::DrawUi(glm::ivec2 size) {
    // Leaves the OpenGL state as it is when there is nothing to draw.
    if (uiBatch.Empty()) return;

    // The UI lies over the scene in the order it was added, whatever depths the scene left behind.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui.Use();
    glUniform2f(ui.Uniform("uScreen"), static_cast<float>(size.x), static_cast<float>(size.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font.Texture());
    // Added, not assigned, as the batch may need several draws and the earlier passes have counted
    // theirs.
    drawCalls += uiBatch.Draw();
    glDisable(GL_BLEND);
    CheckErrors("UI pass");
}

GlRenderer::GlRenderer(const std::filesystem::path& fontFile) : impl_(std::make_unique<Impl>(fontFile)) {}

GlRenderer::~GlRenderer() = default;

// Builds the list first, then stages, uploads and draws from it; later steps use the offsets and
// meshes of the earlier ones, so their order matters.
void GlRenderer::Render(Scene& scene, glm::ivec2 drawablePixels) {
    Impl& m = *impl_;
    const auto start = std::chrono::steady_clock::now();
    m.drawCalls = 0;
    // A minimised window can report a size of zero, which would divide by zero in the aspect ratio
    // and ask for empty targets.
    const glm::ivec2 size = glm::max(drawablePixels, glm::ivec2(1));
    // Checked before anything is drawn, so that no buffer is looked up by the address of a piece
    // from an earlier generation.
    if (m.modelGeneration != ModelCache::Shared().Generation()) {
        m.ForgetModels();
        m.modelGeneration = ModelCache::Shared().Generation();
    }
    m.list.Build(scene, static_cast<float>(size.x) / static_cast<float>(size.y), Time::time);
    m.StageInstances();
    m.BuildUi(size);
    // What the frame costs this side of the driver: a software rasteriser does its work
    // inside the GL calls below.
    m.stats.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m.EnsureTargets(size);
    m.UploadInstances();
    // Grows but never shrinks, so the buffers of figures that have gone are kept for later ones.
    // Entries past the current number of batches are not drawn.
    if (m.skinnedMeshes.size() < m.list.Skinned().size()) m.skinnedMeshes.resize(m.list.Skinned().size());
    for (size_t i = 0; i < m.list.Skinned().size(); ++i) {
        const Mesh& mesh = m.list.Skinned()[i].mesh;
        if (!mesh.indices.empty())
            FillPiece(m.skinnedMeshes[i], mesh, m.instanceBuffer, GL_STREAM_DRAW, m.skinnedScratch);
    }

    const RenderList::View& view = m.list.GetView();
    // A frame without casters skips the whole shadow pass, and the lit shader then skips its eight
    // lookups per pixel.
    bool anyCaster = false;
    for (size_t s = 0; s < kMeshShapeCount; ++s)
        anyCaster |= m.list.Opaque(static_cast<MeshShape>(s)).shadowCasters > 0;
    for (const RenderList::ModelBatch& b : m.list.OpaqueModels()) anyCaster |= b.batch.shadowCasters > 0;
    for (const RenderList::SkinnedBatch& b : m.list.Skinned())
        anyCaster |= b.castShadows && !b.mesh.indices.empty();
    const bool shadows = view.present && m.list.GetLighting().shadows && anyCaster;
    float texelWorld = 0.0f;
    const glm::mat4 lightViewProjection = shadows ? m.LightMatrix(texelWorld) : glm::mat4(1.0f);
    if (shadows) m.DrawShadows(lightViewProjection);

    // Without multisampling the scene goes directly into the resolved target and needs no resolve.
    const GLuint target = m.samples > 0 ? m.sceneFbo : m.resolvedFbo;
    // Also undoes the shadow pass, which left its own framebuffer and viewport set.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.x, size.y);
    // Must come before the clear, which would otherwise leave the depth buffer untouched if writes
    // were off.
    glDepthMask(GL_TRUE);
    glClearColor(kSky.r, kSky.g, kSky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a view only the sky colour and the UI appear.
    if (view.present) m.DrawScene(lightViewProjection, texelWorld, shadows);
    m.DrawUi(size);

    if (m.samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.resolvedFbo);
        // Averages the samples of each pixel. A multisampled source needs both rectangles to be
        // the same size, so this step cannot scale the picture.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resolvedFbo);
    // Framebuffer 0 is the window. The copy leaves the resolved target intact for ReadPixels.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m.CheckErrors("present");

    m.stats.drawCalls = m.drawCalls;
    m.stats.instances = static_cast<int>(m.list.InstanceCount());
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

// Returns the last frame as RGBA bytes with the top row first, exactly as large as asked for.
// Where the request is larger than the frame, the right and bottom parts stay zero. Before the
// first Render, or between a change of quality and the next one, all of it is zero.
std::vector<uint8_t> GlRenderer::ReadPixels(glm::ivec2 size) const {
    const Impl& m = *impl_;
    size = glm::max(size, glm::ivec2(0));
    std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * size.y * 4, 0);
    // Only the part that both the request and the frame cover can be read. For a frame 100 rows
    // high and a request of 40, reading starts at row 60 from the bottom, which is the top 40
    // rows.
    const glm::ivec2 have = glm::min(size, m.targetSize);
    if (have.x <= 0 || have.y <= 0) return pixels;
    std::vector<uint8_t> rows(static_cast<size_t>(have.x) * have.y * 4);
    // The resolved target and not the multisampled one, which glReadPixels cannot read.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resolvedFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The top `have.y` rows of the frame; OpenGL counts rows from the bottom.
    glReadPixels(0, m.targetSize.y - have.y, have.x, have.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The two strides differ when the request is wider than the frame: rows are read `have.x` wide
    // but written `size.x` apart. The last row read is the top one, so it goes first.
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
    // Setting the same quality again costs nothing; a real change reallocates the shadow map now
    // and the frame targets at the next Render.
    if (low == m.lowQuality) return;
    m.lowQuality = low;
    m.samples = low ? 0 : m.maxSamples;
    m.shadowSize = low ? kLowShadowMapSize : kShadowMapSize;
    m.AllocateShadowMap();
    m.targetSize = glm::ivec2(0);  // the frame targets again, with or without samples
    m.CheckErrors("quality");
}

bool GlRenderer::LowQuality() const {
    return impl_->lowQuality;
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
