/*
 * Drives the game one frame at a time. Frame and TickFrame differ in how they find the new real
 * time; both end in Advance, which moves the global Time fields and then runs the phases in their
 * fixed order. Since Time is global, constructing a world resets it for everyone, and Current
 * gives the world built or advanced last.
 */
#include "engine/time/World.h"

#include "engine/scene/FixedStepPoses.h"
#include "engine/scene/Scene.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace pp {

namespace {
World* g_current = nullptr;
}

World::World() : routines_(std::make_unique<RoutineScheduler>()), tweens_(std::make_unique<TweenManager>()) {
    Time::Reset();
    FixedStepPoses::Reset();
    previous_ = g_current;
    // Set before the scene is built, so Current already gives this world while the Scene
    // constructor runs.
    g_current = this;
    scene_ = std::make_unique<Scene>(*this);
}

World::~World() {
    for (auto& [key, ext] : extensions_) ext->OnSceneTeardown();
    // The scene goes while extensions, tweens and routines still exist, so its teardown can reach
    // them. The extensions follow, last added first.
    scene_.reset();
    while (!extensions_.empty()) extensions_.pop_back();
    tweens_.reset();
    routines_.reset();
    if (g_current == this) g_current = previous_;
}

World* World::Current() {
    return g_current;
}

WorldExtension* World::Extension(const void* key) const {
    for (const auto& [k, ext] : extensions_) {
        if (k == key) return ext.get();
    }
    return nullptr;
}

WorldExtension& World::AddExtension(const void* key, std::unique_ptr<WorldExtension> extension) {
    // The key is not checked here, and Extension returns the first match, so callers look it up
    // before adding.
    extensions_.emplace_back(key, std::move(extension));
    return *extensions_.back().second;
}

void World::AddFixedStepSystem(FixedStepSystem* system) {
    // A system is listed once however often it is added, so it is not stepped twice per fixed
    // step.
    if (std::find(fixedSystems_.begin(), fixedSystems_.end(), system) == fixedSystems_.end())
        fixedSystems_.push_back(system);
}

void World::RemoveFixedStepSystem(FixedStepSystem* system) {
    std::erase(fixedSystems_, system);
}

int World::AddFrameStartHook(std::function<void()> fn) {
    // One counter serves all three hook lists, so an id names a single hook and RemoveHook needs
    // no list.
    startHooks_.push_back({nextHookId_, std::move(fn)});
    return nextHookId_++;
}

int World::AddDrawHook(std::function<void()> fn) {
    drawHooks_.push_back({nextHookId_, std::move(fn)});
    return nextHookId_++;
}

int World::AddFrameEndHook(std::function<void()> fn) {
    endHooks_.push_back({nextHookId_, std::move(fn)});
    return nextHookId_++;
}

void World::RemoveHook(int id) {
    std::erase_if(startHooks_, [id](const Hook& h) { return h.id == id; });
    std::erase_if(drawHooks_, [id](const Hook& h) { return h.id == id; });
    std::erase_if(endHooks_, [id](const Hook& h) { return h.id == id; });
}

void World::RunFrameEndHooks() {
    for (size_t i = 0; i < endHooks_.size(); ++i) endHooks_[i].fn();
}

void World::Frame(double realDeltaSeconds) {
    // Ends a run of TickFrame, so the next one takes its base from the real time reached by then.
    tickRate_ = 0;
    const double real = std::max(0.0, realDeltaSeconds);
    Advance(real, Time::realtimeSinceStartup + real);
}

void World::TickFrame(int fps) {
    fps = std::max(1, fps);
    // A new rate starts a new run: after 30 ticks at 60 from zero, the base becomes 0.5 and the
    // first tick at 30 reads 0.5 + 1/30.
    if (fps != tickRate_) {
        tickRate_ = fps;
        tickBase_ = Time::realtimeSinceStartup;
        ticks_ = 0;
    }
    ++ticks_;
    Advance(1.0 / fps, tickBase_ + static_cast<double>(ticks_) / fps);
}

void World::Advance(double real, double realtimeAfter) {
    g_current = this;
    Time::unscaledDeltaTime = static_cast<float>(real);
    Time::realtimeSinceStartup = realtimeAfter;
    Time::frameCount++;

    // 1. input and services (ad events may change the time scale)
    for (size_t i = 0; i < startHooks_.size(); ++i) startHooks_[i].fn();
    Time::deltaTime = static_cast<float>(real * Time::timeScale);
    Time::time += Time::deltaTime;
    // 2. first-time starts
    scene_->RunPendingStarts();
    // 3. fixed steps
    if (Time::timeScale > 0.0f && Time::fixedDeltaTime > 0.0f) {
        // The remainder carries over: with steps of 0.02, a frame of 0.05 runs two steps and
        // leaves about 0.01, which gives an alpha of 0.5.
        fixedAccumulator_ += Time::deltaTime;
        int steps = 0;
        const float frameDelta = Time::deltaTime;
        while (fixedAccumulator_ + 1e-9 >= Time::fixedDeltaTime) {
            if (steps == kMaxFixedStepsPerFrame) {
                // At 0.02 per step, a frame of 1 s runs 8 steps (0.16 s) and drops the other 0.84
                // s.
                fixedAccumulator_ = 0.0;
                break;
            }
            // Copied, so this step keeps one length throughout even if OnFixedUpdate changes
            // fixedDeltaTime.
            const float step = Time::fixedDeltaTime;
            Time::inFixedStep = true;
            FixedStepPoses::BeginStep();
            Time::deltaTime = step;
            scene_->CallFixedUpdate();
            routines_->ResumeFixedStep();
            for (size_t i = 0; i < fixedSystems_.size(); ++i) fixedSystems_[i]->FixedStep(step);
            Time::fixedTime += step;
            fixedAccumulator_ -= step;
            ++steps;
            FixedStepPoses::EndStep();
        }
        Time::inFixedStep = false;
        FixedStepPoses::EndStep();
        FixedStepPoses::SetAlpha(static_cast<float>(fixedAccumulator_ / Time::fixedDeltaTime));
        // The later phases need the frame's delta again, not the step's.
        Time::deltaTime = frameDelta;
    }
    // 4. updates
    scene_->CallUpdate();
    // 5. timed sequences and delayed calls
    routines_->ResumeFrame();
    routines_->RunDueInvokes();
    // 6. tweens
    tweens_->Update(Time::deltaTime, Time::unscaledDeltaTime);
    // 7. late updates
    scene_->CallLateUpdate();
    // 8. draw
    for (size_t i = 0; i < drawHooks_.size(); ++i) drawHooks_[i].fn();
    // 9. destroy what was marked (and reload, if asked)
    scene_->ProcessEndOfFrame();
    // 10. the end of the frame (the save's commit)
    RunFrameEndHooks();
}

void World::RunFor(double seconds, int fps) {
    // Rounded to whole frames: 0.25 s at 30 is 7.5 frames, and lround makes it 8.
    const long frames = std::lround(seconds * fps);
    for (long i = 0; i < frames; ++i) TickFrame(fps);
}

// Runs outside a frame: the hooks fire, but no time passes and frameCount stays.
void World::Focus(bool focused) {
    scene_->BroadcastFocus(focused);
    RunFrameEndHooks();
}

void World::Quit() {
    scene_->BroadcastQuit();
    RunFrameEndHooks();
}

}  // namespace pp
