/*
 * Steps through the script before each frame, driving the scripted input directly or, for `goto`
 * and `clean`, through a pilot that steers over many frames. index_ stays on a `goto` or `clean`
 * until it ends, so a failure names the right line. BeforeFrame must be called once per frame:
 * waits and finger lifts are kept as frame numbers counted by its calls, not as clock time. The
 * step helpers return a Status when the frame's work is over, and nothing when the script may go
 * on in the same frame.
 */
#include "ScriptRunner.h"

#include "engine/input/ScriptedInput.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/autopilot/GameSnapshot.h"
#include "game/autopilot/VisibleButton.h"
#include "game/core/GameManager.h"
#include "game/poolclean/PlayerController.h"
#include "game/ui/UIController.h"

#include <cmath>
#include <ostream>

namespace pp {

namespace {

// Must match the rate the caller steps at: `wait` turns seconds into frames with it, while the
// pilots go by dt.
constexpr int kFps = 60;
constexpr const char* kCloseRvItem = "CloseRVItemButton";

std::string Describe(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Wait:
            return "wait";
        case Kind::Stick:
            return "stick";
        case Kind::Press:
            return "press";
        case Kind::Release:
            return "release";
        case Kind::Tap:
            return "tap";
        case Kind::Button:
            return "button " + c.name;
        case Kind::Goto:
            return "goto " + c.name;
        case Kind::Clean:
            return "clean";
        case Kind::Snapshot:
            return "snapshot";
        case Kind::Quit:
            return "quit";
    }
    return "?";
}

bool RunInProgress() {
    return PlayerController::Instance && GameManager::instance && GameManager::instance->isGameOn;
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptedInput& input, std::ostream& out,
                           std::string scriptName)
    : commands_(std::move(commands)),
      input_(input),
      out_(out),
      scriptName_(std::move(scriptName)),
      walk_(input, kGotoSeconds) {}

ScriptRunner::Status ScriptRunner::Fail(const ScriptCommand& c, const std::string& why) {
    error_ = scriptName_ + ":" + std::to_string(c.line) + ": " + Describe(c) + ": " + why;
    return Status::Failed;
}

std::optional<ScriptRunner::Status> ScriptRunner::StepWalk(float dt) {
    switch (walk_.Step(dt)) {
        case WalkPilot::State::Walking:
            return Status::Running;
        case WalkPilot::State::Arrived:
            walking_ = false;
            // Moving on here lets the loop in BeforeFrame start the next command in this same
            // frame.
            ++index_;
            return std::nullopt;
        case WalkPilot::State::Failed:
            walking_ = false;
            return Fail(commands_[index_], walk_.Reason());
    }
    return std::nullopt;
}

std::optional<ScriptRunner::Status> ScriptRunner::StepClean(Scene& scene, float dt) {
    // Counts from the start of `clean`, so the 300 s limit includes the wait for the run to begin.
    cleanTime_ += dt;
    // After 3 s the pilot is stepped even without a run, and its answer decides how the command
    // goes on.
    if (!RunInProgress() && cleanTime_ <= kCleanStartSeconds) {
        // Sitting down comes before the run: leave the finger up meanwhile.
        input_.SetStick({0.0f, 0.0f});
        return Status::Running;
    }
    if (cleanTime_ > kCleanSeconds) {
        clean_->Stop();
        clean_.reset();
        return Fail(commands_[index_],
                    "the pool is not clean after " + std::to_string(static_cast<int>(kCleanSeconds)) + " s");
    }
    // The rewarded item's panel stops the robot until it is answered; a
    // player who only wants the pool clean closes it.
    if (const UIController* ui = UIController::Instance;
        ui && ui->RvItemUI && ui->RvItemUI->IsLive() && ui->RvItemUI->ActiveInHierarchy()) {
        clean_->Stop();
        // Press gives a reason on failure and nothing on success. Pressed at frame 10, the finger
        // lifts at 11 and the pilot resumes at 12; after a failure no pause is set, so the next
        // frame tries again.
        if (!VisibleButton::Press(scene, input_, kCloseRvItem)) {
            releaseFrame_ = frame_ + 1;
            resumeFrame_ = frame_ + 2;
        }
        return Status::Running;
    }
    switch (clean_->Step(dt)) {
        case CleaningPilot::State::Working:
            return Status::Running;
        case CleaningPilot::State::Clean:
            clean_.reset();
            ++index_;
            return std::nullopt;
        case CleaningPilot::State::Blocked: {
            // Copied first, because reset destroys the pilot that gives the reason.
            const std::string why = clean_->Reason();
            clean_.reset();
            return Fail(commands_[index_], why);
        }
    }
    return std::nullopt;
}

ScriptRunner::Status ScriptRunner::BeforeFrame(Scene& scene, float dt) {
    using Kind = ScriptCommand::Kind;
    // The first call makes this 0, so a releaseFrame_ of -1 never matches and means that no lift
    // is due.
    ++frame_;
    // Has to come before the resume check: the lift after a button press falls inside the pause,
    // and its frame number would otherwise pass without a match.
    if (releaseFrame_ == frame_) {
        input_.Release();
        releaseFrame_ = -1;
    }
    if (resumeFrame_ > frame_) return Status::Running;
    if (walking_) {
        if (auto s = StepWalk(dt)) return *s;
    }
    if (clean_) {
        if (auto s = StepClean(scene, dt)) return *s;
    }
    while (index_ < commands_.size()) {
        const ScriptCommand& c = commands_[index_];
        switch (c.kind) {
            case Kind::Wait:
                ++index_;
                // At frame 0, `wait 0.5` gives 30, so frames 0 to 29 run before the next command;
                // `wait 0.005` rounds to no frames and the loop goes straight on.
                resumeFrame_ = frame_ + std::lround(c.x * kFps);
                if (resumeFrame_ > frame_) return Status::Running;
                break;
            case Kind::Stick:
                input_.SetStick({static_cast<float>(c.x), static_cast<float>(c.y)});
                ++index_;
                break;
            case Kind::Press:
                input_.Press();
                ++index_;
                break;
            case Kind::Release:
                input_.Release();
                ++index_;
                break;
            case Kind::Tap:
                input_.Tap();
                ++index_;
                resumeFrame_ = frame_ + 2;
                return Status::Running;
            case Kind::Button:
                if (auto why = VisibleButton::Press(scene, input_, c.name)) return Fail(c, *why);
                ++index_;
                releaseFrame_ = frame_ + 1;
                resumeFrame_ = frame_ + 2;
                return Status::Running;
            case Kind::Goto:
                if (!walk_.Begin(scene, c.name)) return Fail(c, walk_.Reason());
                walking_ = true;
                // Stepped at once, so that the walk already steers the frame it begins in.
                if (auto s = StepWalk(dt)) return *s;
                break;
            case Kind::Clean:
                clean_.emplace(input_);
                cleanTime_ = 0.0f;
                if (auto s = StepClean(scene, dt)) return *s;
                break;
            case Kind::Snapshot:
                out_ << GameSnapshot::Line(scene) << "\n" << std::flush;
                ++index_;
                break;
            case Kind::Quit:
                ++index_;
                return Status::Quit;
        }
    }
    // Later calls end here too, since index_ stays past the last command.
    return Status::Done;
}

}  // namespace pp
