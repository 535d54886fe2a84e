// poolpark: the game in a window (SDL2 + OpenGL 3.3 core on the desktop, WebGL 2 in a browser).

#include "WindowProgram.h"

#include "WindowIcon.h"
#include "WindowOptions.h"
#include "WindowPlatform.h"
#include "XErrorTrap.h"
#include "common/AssetLocator.h"
#include "common/GameSession.h"
#include "common/Version.h"
#include "engine/input/PilotedInput.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/FigureRenderer.h"
#include "engine/render/FontAtlasFile.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelCache.h"
#include "engine/render/ModelError.h"
#include "engine/render/RenderList.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/FixedStepPoses.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/AppControls.h"
#include "engine/services/Clock.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/Log.h"
#include "engine/services/SdlHaptics.h"
#ifdef __EMSCRIPTEN__
#include "engine/services/VibrationHaptics.h"
#endif
#include "engine/services/SdlMixerAudio.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFocus.h"
#include "game/autopilot/GamePilot.h"
#include "game/core/GameAudio.h"
#include "game/core/GamePreferences.h"
#include "poolpark-sim/ScriptRunner.h"
#include "poolpark-sim/SimScript.h"

#include <SDL.h>

// Only this file writes PNGs; the library's own code is not ours to make warning-free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>

namespace pp {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kSystemFont = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";
// As in the simulator.
constexpr int kScriptFailed = 4;
constexpr double kScriptFrameSeconds = 1.0 / 60.0;
// A stall (a dragged window, a breakpoint) must not turn into one huge step.
constexpr double kMaxFrameSeconds = 0.1;
constexpr int kDefaultFrameRate = 60;
// Automatic quality: frames are timed over this many, and a mean this much over the frame
// rate's interval turns the quality low.
constexpr int kQualityWindowFrames = 45;
constexpr int kQualityWarmUpFrames = 15;
constexpr double kSlowFrameFactor = 1.2;
// The render scale of low quality (a quarter of the window's pixels), and how far below the
// platform's limit the automatic scale may go (an eighth of them). On a software renderer the
// automatic scale starts at low's and never rises past it: the time a frame has to spare there
// is the machine's, and a frame at full scale costs several times the budget.
constexpr float kLowRenderScale = 0.5f;
constexpr float kMinScaleShare = 0.35f;
// High quality's render scale on a software renderer, whose frame at full scale is over budget;
// the HUD and text stay at the window's size.
constexpr float kHighSoftwareScale = 0.75f;
// The automatic scale: measured over a few frames at a time (after the very first, which pay
// for the driver's compiles), in steps of a twentieth, down as soon as frames run late and up
// again once they have time to spare.
constexpr int kScaleWarmUpFrames = 2;
constexpr int kScaleWindowFrames = 5;
constexpr float kScaleStep = 0.05f;
constexpr double kScaleDownFactor = 1.15;
constexpr double kScaleUpFactor = 0.75;
// A scale that keeps moving is logged at most this often.
constexpr double kScaleLogSeconds = 10.0;

// The renderer's quality and render scale, from the --quality option and the frames' times:
// "low" and "high" fixed; "auto" low at once on a software renderer (else high, turned low for
// good once frames keep running late), with a render scale that holds the frame rate.
class QualityWatch {
  public:
    // `maxScale`: the platform's limit on the render scale (the web's pixel-ratio budget).
    QualityWatch(GlRenderer& renderer, const std::string& quality, float maxScale)
        : renderer_(renderer),
          software_(GlRenderer::IsSoftwareRenderer(renderer.RendererName())),
          maxScale_(std::clamp(maxScale, 0.1f, 1.0f)) {
        Start(quality);
        if (auto_ && software_)
            Log::Info("quality: low (software renderer " + renderer_.RendererName() + "), render scale " +
                      Percent(renderer_.RenderScale()));
        else
            Log::Info("quality: " + std::string(renderer_.LowQuality() ? "low" : "high") + " (" + quality +
                      ", renderer " + renderer_.RendererName() + "), render scale " +
                      Percent(renderer_.RenderScale()));
    }
    // The settings' choice, at once; auto starts again as at start-up.
    void Set(const std::string& quality) {
        Start(quality);
        Log::Info("quality: " + std::string(auto_ ? "auto" : quality) +
                  " (chosen in the settings), render scale " + Percent(renderer_.RenderScale()));
    }
    // A new limit from the platform (the browser's pixel ratio changes with its zoom and the
    // screen): the scale keeps its share of it.
    void Limit(float maxScale) {
        maxScale = std::clamp(maxScale, 0.1f, 1.0f);
        if (std::abs(maxScale - maxScale_) < 1e-3f) return;
        SetScale(renderer_.RenderScale() * maxScale / maxScale_);
        maxScale_ = maxScale;
    }
    // `busySeconds`: the last frame's time less any wait for its turn.
    void Frame(double busySeconds, int fps) {
        if (!auto_) return;
        const double interval = 1.0 / fps;
        if (!renderer_.LowQuality()) {
            // The first frames load and warm up the driver: not a measure.
            if (++seen_ <= kQualityWarmUpFrames) return;
            sum_ += busySeconds;
            if (++frames_ < kQualityWindowFrames) return;
            const double mean = sum_ / frames_;
            frames_ = 0;
            sum_ = 0.0;
            if (mean > kSlowFrameFactor * interval) {
                renderer_.SetLowQuality(true);
                Log::Info("quality: low (frames took " +
                          std::to_string(static_cast<int>(mean * 1000.0 + 0.5)) + " ms on average, for " +
                          std::to_string(fps) + " a second)");
            }
            return;
        }
        if (++scaleSeen_ <= kScaleWarmUpFrames) return;
        sum_ += busySeconds;
        if (++frames_ < kScaleWindowFrames) return;
        const double mean = sum_ / frames_;
        frames_ = 0;
        sum_ = 0.0;
        const float scale = renderer_.RenderScale();
        float wanted = scale;
        if (mean > kScaleDownFactor * interval) {
            // The pixels go with the square of the scale: one step to about the frame rate.
            wanted = scale * static_cast<float>(std::sqrt(interval / mean));
            wanted = std::floor(wanted / kScaleStep) * kScaleStep;
        } else if (mean < kScaleUpFactor * interval) {
            wanted = scale + kScaleStep;
        }
        const float lowest = maxScale_ * kMinScaleShare;
        const float highest = software_ ? maxScale_ * kLowRenderScale : maxScale_;
        wanted = std::clamp(wanted, lowest, highest);
        if (std::abs(wanted - scale) < kScaleStep * 0.5f) return;
        SetScale(wanted);
        // The frame after a change makes new targets: not a measure.
        scaleSeen_ = kScaleWarmUpFrames - 1;
        if (Time::realtimeSinceStartup >= nextLog_) {
            nextLog_ = Time::realtimeSinceStartup + kScaleLogSeconds;
            Log::Info("quality: render scale " + Percent(renderer_.RenderScale()) + " (frames took " +
                      std::to_string(static_cast<int>(mean * 1000.0 + 0.5)) + " ms, for " +
                      std::to_string(fps) + " a second)");
        }
    }

  private:
    // The quality and scale to start from: automatic on a software renderer starts where it would
    // settle within a few frames anyway (its frames never come near the frame rate), and rises up
    // to low's scale if there is time.
    void Start(const std::string& quality) {
        auto_ = quality != "low" && quality != "high";
        seen_ = scaleSeen_ = frames_ = 0;
        sum_ = 0.0;
        renderer_.SetLowQuality(quality == "low" || (auto_ && software_));
        const float scale = quality == "low"      ? kLowRenderScale
                            : auto_ && software_  ? kLowRenderScale
                            : software_ && !auto_ ? kHighSoftwareScale
                                                  : 1.0f;
        SetScale(scale * maxScale_);
    }
    void SetScale(float scale) { renderer_.SetRenderScale(std::max(scale, GlRenderer::MinRenderScale())); }
    static std::string Percent(float scale) {
        return std::to_string(static_cast<int>(scale * 100.0f + 0.5f)) + "%";
    }

    GlRenderer& renderer_;
    const bool software_;
    bool auto_ = false;
    float maxScale_;
    int seen_ = 0;
    int scaleSeen_ = 0;
    int frames_ = 0;
    double sum_ = 0.0;
    double nextLog_ = 0.0;
};

// The frames' costs for --report: each frame's busy time (its start to its swap, less no wait,
// as the loop's pacing comes after), and when the first frames were shown.
class FrameReport {
  public:
    static double Epoch() {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    void FirstShown(const char* what) {
        if (!std::string(what).empty()) lines_.push_back(Line(what, Epoch()));
    }
    void Frame(double busySeconds, float scale) {
        if (first_ < 0.0) {
            first_ = Time::realtimeSinceStartup;
            lines_.push_back(Line("first game frame shown at", Epoch()));
            return;  // the start-up's cost, not a frame's
        }
        frames_.push_back(busySeconds * 1000.0);
        if (Time::realtimeSinceStartup - first_ <= 1.0) firstSecond_.push_back(busySeconds * 1000.0);
        scale_ = scale;
    }
    void Print(std::ostream& out) const {
        for (const std::string& l : lines_) out << l << "\n";
        out << "frames " << Summary(frames_) << ", render scale " << scale_ << "\n";
        out << "first second: frames " << Summary(firstSecond_) << "\n";
        // The last second: where the automatic scale settled.
        const size_t n = frames_.size();
        double sum = 0.0;
        size_t k = 0;
        for (; k < n && sum < 1000.0; ++k) sum += frames_[n - 1 - k];
        out << "last second: frames " << Summary({frames_.end() - static_cast<ptrdiff_t>(k), frames_.end()})
            << "\n";
    }

  private:
    static std::string Line(const char* what, double epoch) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %.6f", what, epoch);
        return text;
    }
    static std::string Summary(std::vector<double> ms) {
        if (ms.empty()) return "0";
        double sum = 0.0;
        for (double m : ms) sum += m;
        std::sort(ms.begin(), ms.end());
        char text[128];
        std::snprintf(text, sizeof text, "%zu: median frame %.3f ms, mean frame %.3f ms", ms.size(),
                      ms[ms.size() / 2], sum / static_cast<double>(ms.size()));
        return text;
    }

    double first_ = -1.0;
    float scale_ = 1.0f;
    std::vector<double> frames_, firstSecond_;
    std::vector<std::string> lines_;
};

// One line a frame for each traced object: where the renderer drew it.
void PrintTraced(const RenderList& list) {
    for (const RenderList::Traced& t : list.GetTraced()) {
        if (!t.found) continue;
        char line[256];
        std::snprintf(line, sizeof line, "drawn %lld %s %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n",
                      static_cast<long long>(Time::frameCount), t.name.c_str(), t.position.x, t.position.y,
                      t.position.z, t.screenMin.x, t.screenMin.y, t.screenMax.x, t.screenMax.y);
        std::cout << line;
    }
    // Whole lines even if the program is cut short (a sanitizer's exit skips the buffers).
    std::cout.flush();
}

// The assets' own font if they bring one (a bold face first), else the system's League Spartan.
std::filesystem::path FindFont(const std::filesystem::path& assetsDir) {
    std::vector<std::filesystem::path> fonts;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(assetsDir / "fonts", ec)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".ttf" || ext == ".otf")) fonts.push_back(e.path());
    }
    std::sort(fonts.begin(), fonts.end());
    for (const auto& f : fonts) {
        if (f.filename().string().find("Bold") != std::string::npos) return f;
    }
    if (!fonts.empty()) return fonts.front();
    if (std::filesystem::is_regular_file(kSystemFont)) return kSystemFont;
    throw StartupError("no font: neither " + (assetsDir / "fonts").string() + " nor " + kSystemFont +
                       " has one (install fonts-league-spartan)");
}

// The window and its OpenGL context; SDL_Quit at the end of main cleans up the rest.
class GameWindow {
  public:
    // `place`: where the window goes, or nothing for the display's centre.
    explicit GameWindow(glm::ivec2 size, bool fullscreen = false, std::optional<glm::ivec2> place = {}) {
        InitVideo();
        WindowPlatform::SetContextAttributes();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // Xlib would end the program in several lines of its own when the X server refuses a
        // request (GLX's, with no working OpenGL driver): the first such error is kept for the
        // one line below instead.
        XErrorTrap xErrors;
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                             (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        const int x = place ? place->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        const int y = place ? place->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        window_ = SDL_CreateWindow("poolpark", x, y, size.x, size.y, flags);
        if (!window_) {
            const std::string xError = xErrors.FirstError(nullptr);
            throw StartupError("cannot open a window: " +
                               (xError.empty() ? std::string(SDL_GetError()) : xError));
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) SDL_GL_MakeCurrent(window_, context_);
        std::string why = context_ ? std::string() : SDL_GetError();
        if (const std::string x = xErrors.FirstError(window_); !x.empty())
            why = x + (x.find("GLX") != std::string::npos ? " (is an OpenGL driver installed?)" : "");
        if (!why.empty()) {
            if (context_) SDL_GL_DeleteContext(context_);
            SDL_DestroyWindow(window_);
            throw StartupError(std::string("cannot make an ") + WindowPlatform::kContextName +
                               " context: " + why);
        }
        // Something on the screen at once, before the font and the shaders are made.
        GlRenderer::ShowSky();
        SDL_GL_SwapWindow(window_);
    }
    ~GameWindow() {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
    }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // SDL counts its subsystems: a second call only checks again.
    static void InitVideo() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw StartupError(std::string("cannot open a window: ") + SDL_GetError());
        // With no display SDL falls back to drivers that show nothing: a game nobody can see
        // would run until killed. Only on request, then.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER"))
            throw StartupError("no display to open a window on (SDL found only its " + driver +
                               " driver; set SDL_VIDEODRIVER=" + driver + " to run unseen)");
    }

    SDL_Window* Get() const { return window_; }
    bool IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
    // The desktop's own resolution, no mode change: leaving it is instant and safe.
    void SetFullscreen(bool on) {
        if (on == IsFullscreen()) return;
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
        else
            Log::Info(on ? "fullscreen" : "windowed");
    }
    void SetIcon(const std::filesystem::path& png) { SetWindowIcon(window_, png); }
    glm::ivec2 DrawableSize() const {
        glm::ivec2 s(0);
        SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
        return s;
    }
    // Vsync where the display runs at about the game's rate; a faster display (120 Hz and up)
    // would run the game too fast, so there the loop keeps time itself.
    bool SetUpVsync(int frameRate) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
        const bool wanted = hz == 0 || hz <= frameRate * 11 / 10;
        if (wanted && SDL_GL_SetSwapInterval(1) == 0) return true;
        SDL_GL_SetSwapInterval(0);
        return false;
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// The display's usable area (without panels and docks), when it says.
std::optional<std::pair<glm::ivec2, glm::ivec2>> UsableArea() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return std::nullopt;
    return std::make_pair(glm::ivec2(usable.x, usable.y), glm::ivec2(usable.w, usable.h));
}

// A ring around the button the keyboard or the gamepad will press: white, with a dark edge so that
// it reads on light and dark buttons alike.
void DrawFocusRing(GlRenderer& renderer, const UiRect& r, float unit) {
    auto frame = [&](float out, float width, glm::vec4 colour) {
        const glm::vec2 a = r.min - out, b = r.max + out;
        renderer.OverlayRect({a, {b.x, a.y + width}}, colour);
        renderer.OverlayRect({{a.x, b.y - width}, b}, colour);
        renderer.OverlayRect({{a.x, a.y + width}, {a.x + width, b.y - width}}, colour);
        renderer.OverlayRect({{b.x - width, a.y + width}, {b.x, b.y - width}}, colour);
    };
    const float w = std::max(2.0f, unit * 0.006f);
    frame(w * 2.0f, w * 3.0f, glm::vec4(0.04f, 0.12f, 0.2f, 0.9f));
    frame(w * 1.5f, w * 2.0f, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

void DrawOverlay(GlRenderer& renderer, const LocalAdService::Overlay& o) {
    auto box = [&](const LocalAdService::Box& b) { renderer.OverlayRect(b.pixels, b.colour); };
    auto label = [&](const LocalAdService::Label& l) {
        if (!l.text.empty()) renderer.OverlayText(l.text, l.centre, l.pixelHeight, l.colour);
    };
    if (o.fullScreen) {
        box(o.card);
        label(o.title);
        label(o.placement);
        label(o.countdown);
        if (o.closeAvailable) {
            box(o.closeButton);
            label(o.closeLabel);
        }
    }
    if (o.banner) {
        box(o.bannerStrip);
        label(o.bannerText);
    }
}

// A read-only save or a full disk: the player must know that this game is not being kept. The
// log is named only where it can be read: the browser keeps it in its console, and a disk that
// takes no save often takes no log either.
std::string SaveNoticeText() {
    if (Platform::kWeb) return "Progress is not being saved (see the browser's console)";
    if (Log::FileWorking()) return "Progress is not being saved (see poolpark.log)";
    return "Progress is not being saved: the disk cannot be written";
}

void DrawSaveNotice(GlRenderer& renderer, glm::vec2 windowSize) {
    const float unit = std::min(windowSize.x, windowSize.y / 1.6f);
    const UiRect strip{{0.0f, 0.0f}, {windowSize.x, unit * 0.06f}};
    renderer.OverlayRect(strip, glm::vec4(0.55f, 0.08f, 0.08f, 0.9f));
    renderer.OverlayText(SaveNoticeText(), strip.Center(), strip.Size().y * 0.5f, glm::vec4(1.0f));
}

void WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, glm::ivec2 size) {
    const size_t expected = static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4;
    if (size.x <= 0 || size.y <= 0 || rgba.size() != expected)
        throw StartupError("cannot take the screenshot: the frame is " + std::to_string(rgba.size()) +
                           " bytes, not " + std::to_string(expected));
    if (!stbi_write_png(file.string().c_str(), size.x, size.y, 4, rgba.data(), size.x * 4))
        throw StartupError("cannot write the screenshot " + file.string());
}

// A script line that does not parse, or a command that cannot be carried out.
struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The commands of --script, read and checked before anything starts, so that a typo costs nothing.
std::vector<ScriptCommand> ReadScript(const std::filesystem::path& file) {
    std::string text;
    try {
        text = BoundedFile::Read(file, BoundedFile::kScriptBytes);
    } catch (const BoundedFile::Error& e) {
        throw StartupError("cannot read the script " + std::string(e.what()));
    }
    std::string error;
    auto commands = SimScript::Parse(text, error);
    if (!commands) throw ScriptFailure(file.string() + ":" + error);
    return std::move(*commands);
}

// When the controls are the pilot's or a script's, nobody may be there to close an ad: an
// interstitial is closed as soon as its close button works (a rewarded video closes by itself
// after its reward).
void CloseFinishedInterstitial(LocalAdService& ads, glm::vec2 windowSize) {
    const LocalAdService::Overlay overlay = ads.GetOverlay(windowSize);
    // Only an interstitial's card has no countdown once it may be closed.
    if (overlay.fullScreen && overlay.closeAvailable && overlay.countdown.text.empty()) ads.PressClose();
}

// Every cue and music loop the game knows, from assets/audio/; decoded in the background, with
// the pitched copies of each cue's range.
std::vector<SdlMixerAudio::Cue> MixerCues() {
    std::vector<SdlMixerAudio::Cue> cues;
    for (const auto& c : GameAudio::Cues())
        cues.push_back({std::string(c.name), GameAudio::LowestSemitones(c), GameAudio::HighestSemitones(c)});
    return cues;
}

std::vector<std::string> MixerMusic() {
    return {GameAudio::Musics().begin(), GameAudio::Musics().end()};
}

std::unique_ptr<SdlMixerAudio> MakeAudio(const std::filesystem::path& assetsDir) {
    return std::make_unique<SdlMixerAudio>(assetsDir / "audio", MixerCues(), MixerMusic());
}

// Ends SDL whatever way main leaves; declared first, so it runs after everything that uses SDL.
struct SdlQuitAtExit {
    ~SdlQuitAtExit() { SDL_Quit(); }
};

// Every model of the assets' models/ folder on its own labelled tile, drawn by the game's own
// renderer: a model whose root nodes are numbered variants ("head_0", "head_1", ...) gets a tile
// a variant; a figure model is drawn as the figure the game poses.
int RunContactSheet(const WindowOptions& options) {
    SdlQuitAtExit sdlQuit;
    constexpr int kTile = 320;
    constexpr int kColumns = 6;
    constexpr float kFieldOfView = 30.0f;
    ModelCache& cache = ModelCache::Shared();
    cache.SetFolder(options.assetsDir / "models");
    try {
        cache.LoadAll();
    } catch (const ModelError& e) {
        throw StartupError(e.what());
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(cache.Folder(), ec))
        if (e.path().extension() == ".glb") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    struct Tile {
        std::string model, node, label;
        bool figure = false;
    };
    std::vector<Tile> tiles;
    static const std::regex kVariant(".*_[0-9]+");
    for (const std::string& name : names) {
        const Model& m = cache.Load(name);
        std::vector<std::string> variants;
        for (const int r : m.roots)
            if (std::regex_match(m.nodes[static_cast<size_t>(r)].name, kVariant))
                variants.push_back(m.nodes[static_cast<size_t>(r)].name);
        const bool figure = FigureRenderer::MissingJoints(m).empty();
        if (variants.size() >= 2 && !figure) {
            for (const std::string& v : variants) tiles.push_back({name, v, name + " / " + v, false});
        } else {
            tiles.push_back({name, "", name, figure});
        }
    }
    if (tiles.empty()) throw StartupError("no models in " + cache.Folder().string());

    const int columns = std::min(kColumns, static_cast<int>(tiles.size()));
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    const glm::ivec2 sheetSize(columns * kTile, rows * kTile);
    std::vector<uint8_t> sheet(static_cast<size_t>(sheetSize.x) * sheetSize.y * 4, 255);
    Canvas::SetScreenSize(glm::vec2(kTile));
    GameWindow window({kTile, kTile});
    const std::filesystem::path font = FindFont(options.assetsDir);
    GlRenderer renderer(font, FontAtlasFile::FileFor(options.assetsDir, font));
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& tile = tiles[i];
        const Model& m = cache.Load(tile.model);
        const Model::Drawable& d = m.Flattened(tile.node.empty() ? -1 : m.FindNode(tile.node));
        World world;
        Scene& scene = world.GetScene();
        SceneObject* ground = scene.CreateObject("Ground");
        ground->GetTransform().SetLocalScale(glm::vec3(std::max(d.radius, 0.5f)));
        // Models whose origin is their middle (dirt, magnets, the fish) rest on the ground, not in it.
        float lowest = 0.0f;
        for (const auto& piece : d.pieces)
            for (const glm::vec3& p : piece->mesh.positions) lowest = std::min(lowest, p.y);
        ground->GetTransform().SetPosition(glm::vec3(0.0f, lowest, 0.0f));
        auto* deck = ground->AddComponent<MeshRenderer>();
        deck->shape = MeshShape::Plane;
        deck->colour = {0.93f, 0.91f, 0.86f, 1.0f};
        deck->castShadows = false;
        SceneObject* subject = scene.CreateObject("Model");
        if (tile.figure) {
            auto* f = subject->AddComponent<FigureRenderer>();
            f->model = tile.model;
            float top = 0.0f;
            for (const auto& piece : d.pieces)
                for (const glm::vec3& p : piece->mesh.positions) top = std::max(top, p.y);
            f->height = top > 0.0f ? top : 1.0f;
            // The model's own colours, not a customer's look.
            for (const Model::Material& mat : m.materials) {
                if (mat.name == "skin") f->skinColour = mat.baseColour;
                if (mat.name == "cloth_top") f->bodyColour = mat.baseColour;
                if (mat.name == "cloth_bottom") f->bottomColour = mat.baseColour;
                if (mat.name == "hair") f->hairColour = mat.baseColour;
            }
        } else {
            auto* r = subject->AddComponent<MeshRenderer>();
            r->model = tile.model;
            r->node = tile.node;
        }
        // From the front, a little to the right and above, with the whole model in view.
        const float radius = std::max(d.radius, 0.05f);
        const float distance = radius / std::sin(glm::radians(kFieldOfView * 0.5f)) * 1.1f;
        SceneObject* cam = scene.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->GetTransform().SetPosition(d.centre + glm::normalize(glm::vec3(0.55f, 0.5f, 1.0f)) * distance);
        cam->GetTransform().LookAt(d.centre);
        auto* camera = cam->AddComponent<Camera>();
        camera->fieldOfView = kFieldOfView;
        camera->nearClip = distance * 0.05f;
        camera->farClip = distance * 4.0f;
        SceneObject* sun = scene.CreateObject("Sun");
        sun->GetTransform().SetPosition(d.centre + glm::vec3(0.6f, 1.6f, 0.9f));
        sun->GetTransform().LookAt(d.centre);
        sun->AddComponent<Light>();

        renderer.OverlayText(tile.label, {kTile * 0.5f, kTile - 16.0f}, 20.0f,
                             {0.086f, 0.227f, 0.373f, 1.0f});
        const glm::ivec2 drawable = window.DrawableSize();
        renderer.Render(scene, drawable);
        const std::vector<uint8_t> pixels = renderer.ReadPixels(drawable);
        // Nearest pixel, should the drawable be larger than the window (a high-density screen).
        const glm::ivec2 origin(static_cast<int>(i) % columns * kTile, static_cast<int>(i) / columns * kTile);
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                const int sx = x * drawable.x / kTile, sy = y * drawable.y / kTile;
                const size_t from = (static_cast<size_t>(sy) * drawable.x + sx) * 4;
                const size_t to = (static_cast<size_t>(origin.y + y) * sheetSize.x + origin.x + x) * 4;
                std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(from), 4,
                            sheet.begin() + static_cast<ptrdiff_t>(to));
                sheet[to + 3] = 255;
            }
        }
    }
    WritePng(options.contactSheet, sheet, sheetSize);
    Log::Info("contact sheet of " + std::to_string(tiles.size()) + " models written to " +
              options.contactSheet.string());
    return 0;
}

// What the settings panel may change of the window and the program. A browser page keeps its own
// fullscreen (its F11) and cannot end itself.
class WindowControls final : public AppControls {
  public:
    WindowControls(GameWindow& window, QualityWatch& quality, GameSession& session)
        : window_(window), quality_(quality), session_(session) {}

    bool CanQuit() const override { return !Platform::kWeb; }
    void Quit() override {
        Log::Info("quit from the settings");
        quit_ = true;
    }
    bool QuitAsked() const { return quit_; }
    bool CanFullscreen() const override { return !Platform::kWeb; }
    bool IsFullscreen() const override { return window_.IsFullscreen(); }
    void SetFullscreen(bool on) override { window_.SetFullscreen(on); }
    bool CanChooseQuality() const override { return true; }
    void SetQuality(std::string_view quality) override { quality_.Set(std::string(quality)); }
    bool CanResetProgress() const override { return true; }
    void ResetProgress() override { session_.ResetProgress(); }

  private:
    GameWindow& window_;
    QualityWatch& quality_;
    GameSession& session_;
    bool quit_ = false;
};

// A game in its window, from the first frame to the last: made once, then stepped a frame at a time
// by the platform's loop.
class WindowGame final : public WindowPlatform::Game {
  public:
    explicit WindowGame(const WindowOptions& options) : options_(options) {
        if (!options.script.empty()) script_ = ReadScript(options.script);
    }

    bool StartStep(std::chrono::duration<double> budget) override {
        switch (startStage_) {
            case StartStage::First:
                // A page shows its window first, before the session opens the save: its first
                // frame comes as early as the context exists.
                if (Platform::kWeb) {
                    OpenWindow();
                    startStage_ = StartStage::Session;
                } else {
                    OpenSession();
                    OpenAudio();
                    startStage_ = StartStage::Window;
                }
                return true;
            case StartStage::Session:
                OpenSession();
                startStage_ = StartStage::Audio;
                return true;
            case StartStage::Audio:
                // A page's audio context takes a while to make: a piece of its own, after the
                // save's.
                OpenAudio();
                startStage_ = StartStage::Park;
                return true;
            case StartStage::Window:
                // The window first, showing the sky, so the player sees the game start at once;
                // the park's loading comes after (a bad layout then closes the window it opened).
                OpenWindow();
                startStage_ = StartStage::Park;
                return true;
            case StartStage::Park:
                if (!session_->LoadParkStep(budget)) startStage_ = StartStage::Font;
                return true;
            case StartStage::Font:
                // The desktop bakes the font on a thread of its own meanwhile; a page without
                // threads bakes it here, in a piece of its own, rather than in the first frame.
                if (Platform::kWeb) font_.wait();
                startStage_ = StartStage::Game;
                return true;
            case StartStage::Game:
                StartGame();
                startStage_ = StartStage::Done;
                return false;
            case StartStage::Done:
                break;
        }
        return false;
    }

  private:
    enum class StartStage { First, Session, Audio, Window, Park, Font, Game, Done };

    void OpenSession() {
        const WindowOptions& options = options_;
        GameSession::Settings settings;
        settings.dataDir = options.dataDir.empty() ? WindowPlatform::DefaultDataDir() : options.dataDir;
        if (options.dataDir.empty()) settings.formerDataDir = WindowPlatform::FormerDataDir(settings.dataDir);
        settings.assetsDir = options.assetsDir;
        settings.eventsFile =
            options.eventsFile.empty() ? WindowPlatform::DefaultEventsFile() : options.eventsFile;
        settings.logFile = WindowPlatform::DefaultLogFile();
        settings.remoteConfig = options.remoteConfig;
        settings.seed = options.seed;
        session_ = std::make_unique<GameSession>(settings);
        GameSession& session = *session_;
        session.UseClock(std::make_unique<SystemClock>());
        auto ownedAds = std::make_unique<LocalAdService>(&session.Events());
        ads_ = ownedAds.get();
        session.UseAds(std::move(ownedAds));
#ifdef __EMSCRIPTEN__
        // A phone's motor through the browser.
        session.UseHaptics(std::make_unique<VibrationHaptics>());
#else
        auto ownedHaptics = std::make_unique<SdlHaptics>();
        haptics_ = ownedHaptics.get();
        session.UseHaptics(std::move(ownedHaptics));
#endif
        // The font bakes while the window opens and the park loads.
        const std::filesystem::path fontFile = FindFont(options.assetsDir);
        font_ = GlRenderer::BakeFont(fontFile, FontAtlasFile::FileFor(options.assetsDir, fontFile));
    }

    void OpenAudio() {
        session_->UseAudio(MakeAudio(options_.assetsDir));
    }

    void OpenWindow() {
        const WindowOptions& options = options_;
        GameWindow::InitVideo();
        size_ = options.size;
        std::optional<glm::ivec2> place;
        if (!options.sizeGiven && !Platform::kWeb) {
            const auto area = UsableArea();
            if (const auto fitted = area ? FitFirstWindow(size_, area->first, area->second) : std::nullopt) {
                Log::Info("window " + std::to_string(size_.x) + "x" + std::to_string(size_.y) +
                          " does not fit the display's usable " + std::to_string(area->second.x) + "x" +
                          std::to_string(area->second.y) + ": opened at " + std::to_string(fitted->size.x) +
                          "x" + std::to_string(fitted->size.y));
                size_ = fitted->size;
                place = fitted->position;
            }
        }
        fullscreen_ = !Platform::kWeb && GamePreferences::IsFullscreenOn();
        window_ = std::make_unique<GameWindow>(size_, fullscreen_, place);
        if (options.report) report_.FirstShown("first frame shown at");
        Canvas::SetScreenSize(glm::vec2(size_));
    }

    void StartGame() {
        const WindowOptions& options = options_;
        GameSession& session = *session_;
        world_ = &session.GetWorld();

        window_->SetIcon(options.assetsDir / "icons" / "poolpark-128.png");
        renderer_ = std::make_unique<GlRenderer>(std::move(font_));
        // The command line's choice for this run; else the settings'.
        quality_ = std::make_unique<QualityWatch>(
            *renderer_, options.quality.empty() ? GamePreferences::GetQuality() : options.quality,
            WindowPlatform::SceneScaleLimit());
        controls_ = std::make_unique<WindowControls>(*window_, *quality_, session);
        Services::SetApp(controls_.get());
        renderer_->SetTraced(options.traceDrawn);
        // Bodies, the arm and the pool camera are drawn between their fixed steps.
        FixedStepPoses::SetRecording(true);
        auto ownedInput = std::make_unique<SdlInput>(window_->Get(), ads_);
        input_ = ownedInput.get();
        // Autoplay or a script: their hands on the game; the window still closes, pauses and takes
        // Escape.
        if (options.autoplay || script_) {
            LocalAdService* ads = ads_;
            auto owned = std::make_unique<PilotedInput>(std::move(ownedInput),
                                                        [ads] { return ads->IsFullScreenUp(); });
            piloted_ = owned.get();
            piloted_->Pilot().SetScreenSize(input_->WindowSize());
            if (options.autoplay) pilot_ = std::make_unique<GamePilot>(piloted_->Pilot());
            if (script_)
                runner_.emplace(std::move(*script_), piloted_->Pilot(), std::cout, options.script.string());
            session.UseInput(std::move(owned));
        } else {
            session.UseInput(std::move(ownedInput));
        }
        scriptRunning_ = runner_.has_value();
        World* world = world_;
        input_->SetFocusHandler([world](bool focused) {
            Log::Info(focused ? "window focused: play resumes" : "window lost focus: play paused");
            world->Focus(focused);
        });
        // The game sets its rate while the park loads.
        vsync_ = window_->SetUpVsync(FrameRate());
        Log::Info("window " + std::to_string(size_.x) + "x" + std::to_string(size_.y) +
                  (fullscreen_ ? ", fullscreen" : "") + (vsync_ ? ", vsync" : ", timed frames") +
                  ", pixel density " + std::to_string(input_->PixelDensity()) + (pilot_ ? ", autoplay" : "") +
                  (runner_ ? ", script " + options.script.string() : ""));
        screenshot_ = !options.screenshot.empty();
        world_->AddDrawHook([this] { Draw(); });
        last_ = SteadyClock::now();
    }

  public:
    GameSession& Session() override {
        return *session_;
    }

    bool Frame() override {
        if (input_->QuitRequested() || shotTaken_ || controls_->QuitAsked()) return false;
        // An unattended screenshot run keeps playing whatever the window manager does with focus.
        if (!input_->HasFocus() && !screenshot_) {
            WindowPlatform::WaitWhilePaused();
            input_->PumpEvents();
            Draw();  // keeps the window's picture after it was covered
            SDL_GL_SwapWindow(window_->Get());
            last_ = SteadyClock::now();  // a pause is not play
            return true;
        }
        const auto frameStart = SteadyClock::now();
        const double realDt = std::chrono::duration<double>(frameStart - last_).count();
        // A script plays in the simulator's frames, so that it does here what it does there.
        const double dt = scriptRunning_ ? kScriptFrameSeconds : std::clamp(realDt, 0.0, kMaxFrameSeconds);
        last_ = frameStart;
        // Time spent waiting for the frame's turn is not the frame's cost.
        quality_->Limit(WindowPlatform::SceneScaleLimit());
        quality_->Frame(std::max(realDt - pacedSeconds_, 0.0), FrameRate());
        if (piloted_ && piloted_->Piloting()) {
            CloseFinishedInterstitial(*ads_, input_->WindowSize());
            piloted_->Pilot().SetScreenSize(input_->WindowSize());
        }
        if (pilot_) {
            const std::string before = pilot_->Activity();
            pilot_->Step(world_->GetScene(), static_cast<float>(dt));
            if (pilot_->Activity() != before) Log::Info("autoplay: " + pilot_->Activity());
        }
        if (scriptRunning_) {
            const ScriptRunner::Status s = runner_->BeforeFrame(world_->GetScene(), static_cast<float>(dt));
            if (s == ScriptRunner::Status::Failed) {
                std::cerr << "poolpark: " << runner_->Error() << "\n";
                Log::Error("script failed: " + runner_->Error());
                status_ = kScriptFailed;
                return false;
            }
            if (s == ScriptRunner::Status::Quit) return false;
            if (s == ScriptRunner::Status::Done) {
                // The controls go back to the person at the window; a screenshot run whose
                // script ends with the finger down keeps it down, so the shot shows a held stick.
                scriptRunning_ = false;
                if (!(screenshot_ && piloted_->Pilot().IsHeld())) piloted_->SetPiloting(false);
                Log::Info("script done after " + std::to_string(Time::realtimeSinceStartup) +
                          " s: your turn");
            }
        }
        world_->Frame(dt);
        if (haptics_) haptics_->Update(dt);
        SDL_GL_SwapWindow(window_->Get());
        if (options_.report)
            report_.Frame(std::chrono::duration<double>(SteadyClock::now() - frameStart).count(),
                          renderer_->LastFrameStats().sceneScale);
        WindowPlatform::FrameDrawn(*this);

        // Vsync paces the loop where it works; the timer covers a display that ignores the
        // swap interval, with a little slack so that a real vsync is never missed.
        const auto due =
            frameStart + std::chrono::duration_cast<SteadyClock::duration>(
                             std::chrono::duration<double>(1.0 / FrameRate() - (vsync_ ? 0.002 : 0.0)));
        const auto paceStart = SteadyClock::now();
        WindowPlatform::PaceFrame(due);
        pacedSeconds_ = std::chrono::duration<double>(SteadyClock::now() - paceStart).count();
        return true;
    }

    int Finish() override {
        // Brings the play time up to date before anything is torn down.
        world_->Quit();
        Log::Info("poolpark quits after " + std::to_string(Time::realtimeSinceStartup) + " s of play, " +
                  std::to_string(Time::frameCount) + " frames");
        const GlRenderer::Stats& stats = renderer_->LastFrameStats();
        Log::Info("renderer's last frame: " + std::to_string(stats.drawCalls) + " draw calls, " +
                  std::to_string(stats.instances) + " instances, " + std::to_string(stats.cpuMilliseconds) +
                  " ms of CPU before the GPU" +
                  (renderer_->LowQuality() ? ", low quality" : ", high quality") + ", render scale " +
                  std::to_string(stats.sceneScale));
        if (options_.report) report_.Print(std::cout);
        return status_;
    }

  private:
    static int FrameRate() {
        return Time::targetFrameRate > 0 ? Time::targetFrameRate : kDefaultFrameRate;
    }

    void Draw() {
        DrawOverlay(*renderer_, ads_->GetOverlay(input_->WindowSize()));
        if (!session_->SaveProblem().empty()) {
            DrawSaveNotice(*renderer_, input_->WindowSize());
            if (!noticeLogged_) Log::Info("notice on screen: " + SaveNoticeText());
            noticeLogged_ = true;
        }
        if (const auto ring = UIFocus::FocusedScreenRect(); ring && !ads_->IsFullScreenUp()) {
            const glm::vec2 w = input_->WindowSize();
            DrawFocusRing(*renderer_, *ring, std::min(w.x, w.y / 1.6f));
        }
        const glm::ivec2 drawable = window_->DrawableSize();
        renderer_->Render(world_->GetScene(), drawable);
        if (!options_.traceDrawn.empty()) PrintTraced(renderer_->LastList());
        // Read before the swap: afterwards the back buffer's contents are undefined.
        if (screenshot_ && !shotTaken_ && !scriptRunning_ &&
            Time::realtimeSinceStartup + 1e-9 >= options_.screenshotAt) {
            WritePng(options_.screenshot, renderer_->ReadPixels(drawable), drawable);
            Log::Info("screenshot written to " + options_.screenshot.string());
            const GlRenderer::Stats& stats = renderer_->LastFrameStats();
            Log::Info("that frame: " + std::to_string(stats.drawCalls) + " draw calls, " +
                      std::to_string(stats.instances) + " instances, " +
                      std::to_string(stats.cpuMilliseconds) + " ms on the CPU");
            shotTaken_ = true;
        }
    }

    // Declared first, so SDL ends after everything that uses it.
    SdlQuitAtExit sdlQuit_;
    WindowOptions options_;
    std::optional<std::vector<ScriptCommand>> script_;
    // Before the session, so that it outlives the session's last look at the services.
    std::unique_ptr<WindowControls> controls_;
    std::unique_ptr<GameSession> session_;
    LocalAdService* ads_ = nullptr;
    SdlHaptics* haptics_ = nullptr;  // the desktop's, which plays its later pulses a frame at a time
    World* world_ = nullptr;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<QualityWatch> quality_;
    SdlInput* input_ = nullptr;
    std::unique_ptr<GamePilot> pilot_;
    std::optional<ScriptRunner> runner_;
    PilotedInput* piloted_ = nullptr;
    bool scriptRunning_ = false;
    int status_ = 0;
    bool vsync_ = false;
    bool screenshot_ = false;
    bool shotTaken_ = false;
    bool noticeLogged_ = false;
    SteadyClock::time_point last_;
    double pacedSeconds_ = 0.0;
    FrameReport report_;
    StartStage startStage_ = StartStage::First;
    glm::ivec2 size_{0, 0};
    bool fullscreen_ = false;
    std::shared_future<std::shared_ptr<GlFont>> font_;
};

int Run(const WindowOptions& options) {
    if (!options.contactSheet.empty()) return RunContactSheet(options);
    return WindowPlatform::RunFrames(std::make_unique<WindowGame>(options));
}

}  // namespace

int WindowMain(const std::vector<std::string>& args, std::string* failure) {
    std::string error;
    const auto options = ParseWindowOptions(args, error);
    if (!options) {
        std::cerr << "poolpark: " << error << "\n";
        if (failure) *failure = error;
        return 2;
    }
    if (options->help) {
        std::cout << kWindowUsage;
        return 0;
    }
    if (options->version) {
        std::cout << VersionLine("poolpark") << "\n";
        return 0;
    }
    if (options->assetsDir.empty()) {
        const std::string message = AssetLocator::NotFoundMessage();
        std::cerr << "poolpark: " << message << "\n";
        if (failure) *failure = message;
        return 1;
    }
    try {
        return Run(*options);
    } catch (const ScriptFailure& e) {
        std::cerr << "poolpark: " << e.what() << "\n";
        if (failure) *failure = e.what();
        return kScriptFailed;
    } catch (const StartupError& e) {
        std::cerr << "poolpark: " << e.what() << "\n";
        if (failure) *failure = e.what();
        Log::Error(e.what());
        return e.exitCode;
    } catch (const std::exception& e) {
        // StartupError, and the renderer's refusal of a context or a font.
        std::cerr << "poolpark: " << e.what() << "\n";
        if (failure) *failure = e.what();
        Log::Error(e.what());
        return 1;
    }
}

}  // namespace pp
