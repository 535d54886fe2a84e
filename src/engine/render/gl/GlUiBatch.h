#pragma once

#include "engine/render/UiDrawItem.h"
#include "engine/render/gl/GlFont.h"

#include <glm/glm.hpp>
#include "engine/render/gl/GlApi.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pp {

// The whole UI of a frame as one triangle list, drawn with one call: rects,
// gauges and labels share a shader, which tells them apart per vertex (a rect
// with optional rounded corners, an ellipse, or a distance-field glyph).
// Positions are in drawable pixels, origin top-left.
class GlUiBatch {
  public:
    GlUiBatch();
    ~GlUiBatch();
    GlUiBatch(const GlUiBatch&) = delete;
    GlUiBatch& operator=(const GlUiBatch&) = delete;

    void Clear() { vertices_.clear(); }
    // `scale` maps the item's pixels to drawable pixels.
    void Add(const UiDrawItem& item, const GlFont& font, glm::vec2 scale);
    void AddRect(const UiRect& pixels, glm::vec4 colour, float cornerRadius = 0.0f, bool ellipse = false,
                 Image::FillMethod fill = Image::FillMethod::None, float amount = 1.0f,
                 float ringWidth = 0.0f);
    // Lines split at '\n', centred vertically on the rect and aligned in it. An outline with
    // alpha above 0 is drawn under the glyphs, in the same call.
    void AddText(std::string_view text, const UiRect& pixels, float lineHeight, glm::vec4 colour,
                 Text::Alignment alignment, bool bold, const GlFont& font,
                 glm::vec4 outline = glm::vec4(0.0f));

    bool Empty() const { return vertices_.empty(); }
    // Uploads and draws with the current program; returns the draw calls made.
    int Draw();

  private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        uint8_t colour[4];
        // From the rect's centre, and its half size, for the corner and edge shading.
        glm::vec2 local;
        glm::vec2 half;
        // Corner radius in pixels, and 0 rect / 1 ellipse / 2 glyph / 3 bold glyph.
        glm::vec2 shape;
    };
    void Push(glm::vec2 p, glm::vec2 uv, const uint8_t* colour, glm::vec2 centre, glm::vec2 half,
              glm::vec2 shape);

    std::vector<Vertex> vertices_;
    std::vector<glm::vec2> fan_;
    std::vector<GlFont::Quad> quads_;
    bool outlinePass_ = false;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    size_t capacity_ = 0;
};

}  // namespace pp
