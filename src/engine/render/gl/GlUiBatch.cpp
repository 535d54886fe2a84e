#include "engine/render/gl/GlUiBatch.h"

#include "engine/render/gl/GlFont.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pp {
namespace {

void ToBytes(glm::vec4 c, uint8_t* out) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

// How far out of the letters' edge (in the distance field's 0..1) an outline reaches; the
// field spans GlFont::kSpread baked pixels each side, so this is about 4 of the 6.
constexpr float kOutlineCut = 0.33f;

UiRect Scaled(const UiRect& r, glm::vec2 s) {
    return {r.min * s, r.max * s};
}

// The point where a ray from the centre at `angle` (clockwise from straight up,
// on a y-down screen) leaves a rect of half size `half`.
glm::vec2 OnEdge(glm::vec2 half, float angle) {
    const glm::vec2 d(std::sin(angle), -std::cos(angle));
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return d * std::min(tx, ty);
}

}  // namespace

GlUiBatch::GlUiBatch() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto attrib = [](GLuint index, GLint count, GLenum type, GLboolean normalised, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, type, normalised, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, position));
    attrib(1, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv));
    attrib(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, colour));
    attrib(3, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, local));
    attrib(4, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, half));
    attrib(5, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, shape));
    glBindVertexArray(0);
}

GlUiBatch::~GlUiBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlUiBatch::Push(glm::vec2 p, glm::vec2 uv, const uint8_t* colour, glm::vec2 centre, glm::vec2 half,
                     glm::vec2 shape) {
    Vertex v;
    v.position = p;
    v.uv = uv;
    std::copy_n(colour, 4, v.colour);
    v.local = p - centre;
    v.half = half;
    v.shape = shape;
    vertices_.push_back(v);
}

void GlUiBatch::Add(const UiDrawItem& item, const GlFont& font, glm::vec2 scale) {
    const UiRect r = Scaled(item.rect, scale);
    if (item.kind == UiDrawItem::Kind::Text) {
        AddText(item.text, r, item.fontPixels * scale.y, item.colour, item.alignment, item.bold, font,
                item.outline);
    } else {
        AddRect(r, item.colour, item.cornerRadius * scale.y, item.ellipse, item.fillMethod, item.fillAmount,
                item.ringWidth * scale.y);
    }
}

void GlUiBatch::AddRect(const UiRect& pixels, glm::vec4 colour, float cornerRadius, bool ellipse,
                        Image::FillMethod fill, float amount, float ringWidth) {
    if (amount <= 0.0f && fill != Image::FillMethod::None) return;
    uint8_t c[4];
    ToBytes(colour, c);
    // Corners and edges are shaded against the whole rect, so a cropped gauge
    // keeps a straight cut where it ends.
    const glm::vec2 centre = pixels.Center();
    const glm::vec2 half = pixels.Size() * 0.5f;
    const glm::vec2 shape(ellipse ? ringWidth : cornerRadius, ellipse ? 1.0f : 0.0f);
    const glm::vec2 none(-1.0f);

    if (fill == Image::FillMethod::Radial360 && amount < 1.0f) {
        // A pie clockwise from the top, through the rect's corners so its edges stay straight.
        const float end = glm::two_pi<float>() * amount;
        const float corner = std::atan2(half.x, half.y);
        fan_.clear();
        fan_.push_back(OnEdge(half, 0.0f));
        for (float a :
             {corner, glm::pi<float>() - corner, glm::pi<float>() + corner, glm::two_pi<float>() - corner})
            if (a < end) fan_.push_back(OnEdge(half, a));
        fan_.push_back(OnEdge(half, end));
        for (size_t i = 0; i + 1 < fan_.size(); ++i) {
            Push(centre, none, c, centre, half, shape);
            Push(centre + fan_[i], none, c, centre, half, shape);
            Push(centre + fan_[i + 1], none, c, centre, half, shape);
        }
        return;
    }
    UiRect r = pixels;
    if (fill == Image::FillMethod::Horizontal) r.max.x = r.min.x + pixels.Size().x * amount;
    // From the bottom, which is the larger y on screen.
    if (fill == Image::FillMethod::Vertical) r.min.y = r.max.y - pixels.Size().y * amount;
    const glm::vec2 a = r.min, b{r.max.x, r.min.y}, cc = r.max, d{r.min.x, r.max.y};
    for (glm::vec2 p : {a, b, cc, a, cc, d}) Push(p, none, c, centre, half, shape);
}

void GlUiBatch::AddText(std::string_view text, const UiRect& pixels, float lineHeight, glm::vec4 colour,
                        Text::Alignment alignment, bool bold, const GlFont& font, glm::vec4 outline) {
    if (lineHeight <= 0.0f) return;
    if (outline.a > 0.0f) {
        // The same glyphs first, cut further out in the distance field: a rim of about a
        // twelfth of the line height around every letter, under the letters themselves.
        outlinePass_ = true;
        AddText(text, pixels, lineHeight, outline, alignment, bold, font);
        outlinePass_ = false;
    }
    uint8_t c[4];
    ToBytes(colour, c);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    float top = pixels.Center().y - lineHeight * static_cast<float>(lines) * 0.5f;
    const glm::vec2 shape(outlinePass_ ? kOutlineCut : 0.0f, bold ? 3.0f : 2.0f);
    for (size_t start = 0; start <= text.size();) {
        size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) stop = text.size();
        const std::string_view line = text.substr(start, stop - start);
        float x = pixels.min.x;
        if (alignment != Text::Alignment::Left) {
            const float slack = pixels.Size().x - font.LineWidth(line, lineHeight);
            x += alignment == Text::Alignment::Center ? slack * 0.5f : slack;
        }
        quads_.clear();
        font.AppendQuads(line, {x, top + font.Ascent(lineHeight)}, lineHeight, quads_);
        for (const GlFont::Quad& q : quads_) {
            const glm::vec2 a = q.min, b{q.max.x, q.min.y}, cc = q.max, d{q.min.x, q.max.y};
            const glm::vec2 ua = q.uvMin, ub{q.uvMax.x, q.uvMin.y}, uc = q.uvMax, ud{q.uvMin.x, q.uvMax.y};
            Push(a, ua, c, a, {}, shape);
            Push(b, ub, c, a, {}, shape);
            Push(cc, uc, c, a, {}, shape);
            Push(a, ua, c, a, {}, shape);
            Push(cc, uc, c, a, {}, shape);
            Push(d, ud, c, a, {}, shape);
        }
        top += lineHeight;
        start = stop + 1;
    }
}

int GlUiBatch::Draw() {
    if (vertices_.empty()) return 0;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    // Orphaned each frame, so the driver need not wait for the last frame's draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    return 1;
}

}  // namespace pp
