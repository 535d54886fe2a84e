#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pp {

class Scene;
class RoutineScheduler;
class TweenManager;

// Something stepped on every fixed step after OnFixedUpdate and the
// fixed-step routines: the physics world, which then sends its trigger and
// collision reports.
class FixedStepSystem {
  public:
    virtual ~FixedStepSystem() = default;
    virtual void FixedStep(float dt) = 0;
};

// A subsystem that lives as long as its world (the physics world). The world
// tells it before the scene goes and deletes it after the scene, so that
// components torn down with the scene can still reach it.
class WorldExtension {
  public:
    virtual ~WorldExtension() = default;
    virtual void OnSceneTeardown() {}
};

// The frame loop: owns the scene, the timed sequences and the tweens, and
// runs one frame in this order: 1 input (frame-start hooks), 2 OnStart,
// 3 fixed steps (OnFixedUpdate, fixed-step routines, physics and its
// reports), 4 OnUpdate, 5 due routines and delayed calls, 6 tweens,
// 7 OnLateUpdate, 8 draw (draw hooks), 9 destroy what was marked, 10 frame-end hooks.
class World {
  public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    static World* Current();

    Scene& GetScene() { return *scene_; }
    RoutineScheduler& Routines() { return *routines_; }
    TweenManager& Tweens() { return *tweens_; }

    // One extension per key (the address of something static of its owner's).
    WorldExtension* Extension(const void* key) const;
    WorldExtension& AddExtension(const void* key, std::unique_ptr<WorldExtension> extension);

    void AddFixedStepSystem(FixedStepSystem* system);
    void RemoveFixedStepSystem(FixedStepSystem* system);
    // Called at the start of every frame (input, ad events) and before the
    // destroy phase (drawing).
    int AddFrameStartHook(std::function<void()> fn);
    int AddDrawHook(std::function<void()> fn);
    // Called last in every frame, and again after Focus and Quit have told the scene: where the
    // save commits what the frame (or the handlers) wrote.
    int AddFrameEndHook(std::function<void()> fn);
    void RemoveHook(int id);

    // Runs one frame of `realDeltaSeconds` of real time.
    void Frame(double realDeltaSeconds);
    // Runs one frame of exactly 1/fps seconds. A run of these counts its
    // frames as an integer and sets Time::realtimeSinceStartup to frames/fps
    // (plus where the run began), so 60 frames at 60 are exactly 1 s: adding
    // 1/60 in floating point would read 59.999... after a minute.
    void TickFrame(int fps);
    // Runs frames of exactly 1/fps seconds until `seconds` have passed.
    void RunFor(double seconds, int fps = 60);

    void Focus(bool focused);
    void Quit();

    // Fixed steps run per frame at most; the rest of a long frame is dropped
    // so that a stall never snowballs.
    static constexpr int kMaxFixedStepsPerFrame = 8;

  private:
    void RunFrameEndHooks();
    struct Hook {
        int id;
        std::function<void()> fn;
    };
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Scene> scene_;
    std::vector<FixedStepSystem*> fixedSystems_;
    std::vector<std::pair<const void*, std::unique_ptr<WorldExtension>>> extensions_;
    std::vector<Hook> startHooks_;
    std::vector<Hook> drawHooks_;
    std::vector<Hook> endHooks_;
    int nextHookId_ = 1;
    void Advance(double real, double realtimeAfter);

    double fixedAccumulator_ = 0.0;
    // The current run of TickFrame: its rate (0: none), where it began, its frames.
    int tickRate_ = 0;
    double tickBase_ = 0.0;
    int64_t ticks_ = 0;
    World* previous_ = nullptr;
};

}  // namespace pp
