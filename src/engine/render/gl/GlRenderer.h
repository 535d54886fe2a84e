#pragma once

#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pp {

class GlFont;
class RenderList;
class Scene;

// Draws a scene with OpenGL 3.3 core: the main camera's 3D view, then every
// canvas, then the overlays the program adds (the local ad service's cards).
// Needs a current OpenGL context when made and whenever it is used.
class GlRenderer {
  public:
    // Throws std::runtime_error with a clear message when the context is too
    // old or the font cannot be read. `atlasFile`: the font's atlas made ahead of time (GlFont).
    explicit GlRenderer(const std::filesystem::path& fontFile, const std::filesystem::path& atlasFile = {});
    // With a font being baked meanwhile (BakeFont); its errors come from the first Render.
    explicit GlRenderer(std::shared_future<std::shared_ptr<GlFont>> font);
    // Starts the font's bake (or the prepared atlas's load), on another thread where the
    // platform has threads: a bake is a tenth of a second that need not hold up the first frame.
    static std::shared_future<std::shared_ptr<GlFont>> BakeFont(const std::filesystem::path& fontFile,
                                                                const std::filesystem::path& atlasFile = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The window cleared to the sky's colour, before there is a renderer (the first frame shown).
    static void ShowSky();

    // One frame into the default framebuffer of `drawablePixels`.
    void Render(Scene& scene, glm::ivec2 drawablePixels);

    // Drawn on top of everything at the end of the next Render, in screen
    // pixels (origin top-left), then forgotten.
    void OverlayRect(const UiRect& pixels, glm::vec4 colour);
    void OverlayText(std::string_view text, glm::vec2 centrePixels, float pixelHeight, glm::vec4 colour);

    // The last frame, RGBA, top row first.
    std::vector<uint8_t> ReadPixels(glm::ivec2 size) const;

    struct Stats {
        int drawCalls = 0;
        int instances = 0;
        double cpuMilliseconds = 0.0;  // building the frame, before the GPU
        float sceneScale = 1.0f;       // the 3D scene's share of the window's width
        bool shadowsBaked = false;     // the still casters' shadow map drawn again
    };
    const Stats& LastFrameStats() const;
    // Low quality: no multisampling and a smaller shadow map, for a slow
    // (software) renderer. High is the default.
    void SetLowQuality(bool low);
    bool LowQuality() const;
    // The 3D scene is drawn at this share of the window's width and height (MinRenderScale to
    // 1) and scaled up; the UI and text are always drawn at the window's full size.
    void SetRenderScale(float scale);
    float RenderScale() const;
    static float MinRenderScale();
    // The driver's name for the renderer (GL_RENDERER), and whether it names one that draws on
    // the CPU (Mesa's llvmpipe and softpipe, SwiftShader, Microsoft's and Apple's "Software").
    const std::string& RendererName() const;
    static bool IsSoftwareRenderer(std::string_view name);

    // What the last frame drew, and the objects to follow in it (RenderList::SetTraced).
    const RenderList& LastList() const;
    void SetTraced(const std::vector<std::string>& names);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pp
