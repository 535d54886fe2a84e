#pragma once

#include "engine/input/InputSource.h"
#include "engine/services/AdService.h"
#include "engine/services/AppControls.h"
#include "engine/services/AudioService.h"
#include "engine/services/Clock.h"
#include "engine/services/EventLog.h"
#include "engine/services/Haptics.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/JsonRemoteConfig.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/time/World.h"
#include "game/core/SaveSchema.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace pp {

// A data folder, a file or a layout the program cannot use: the program
// prints the message and exits with `exitCode`.
struct StartupError : std::runtime_error {
    explicit StartupError(const std::string& what, int code = 1) : std::runtime_error(what), exitCode(code) {}
    int exitCode;
};

// The exit status when the save is there but cannot be opened (permissions, I/O, another
// program holding it): the game does not start over it, and the file is left untouched.
inline constexpr int kSaveUnavailableExit = 5;

// What both programs set up before the first frame: the data folder and its
// log, the save, the tunables, the event log, the services and the world
// with the park layout loaded.
class GameSession {
  public:
    struct Settings {
        std::filesystem::path dataDir;
        // The folder an older version kept the save in when no --data-dir was given; its files
        // move into dataDir at the first start without a save there. Empty: none.
        std::filesystem::path formerDataDir;
        std::filesystem::path assetsDir;
        std::filesystem::path eventsFile;  // empty: <data>/events.jsonl
        std::filesystem::path logFile;     // empty: <data>/poolpark.log
        std::string remoteConfig;          // a file or an http:// URL; empty: built-in defaults
        std::vector<std::pair<std::string, std::string>> storeSets;  // key, value text
        uint64_t seed = 0;
    };

    // Everything up to (not including) the layout: the callers still pick
    // their clock and ad service.
    explicit GameSession(const Settings& settings);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    ~GameSession();

    // Seconds since start, for the event log's "t".
    void SetTimeSource(std::function<double()> seconds) { timeSource_ = std::move(seconds); }
    void UseClock(std::unique_ptr<Clock> clock);
    void UseAds(std::unique_ptr<AdService> ads);
    void UseHaptics(std::unique_ptr<Haptics> haptics);
    // Updated at the start of every frame; without one, the services' recording stand-in.
    void UseAudio(std::unique_ptr<AudioService> audio);
    // Read at the start of every frame: the joystick, then the UI's buttons.
    void UseInput(std::unique_ptr<InputSource> input);
    // Makes the world and loads the park (throws StartupError).
    void LoadPark();
    // The same load in pieces, for a caller that goes back to its event loop between them (a
    // browser's page, which would otherwise not answer for the whole load): each call goes on with
    // the next pieces (a template, the layout, a model) for about `budget`, at least one piece,
    // and says whether more remains. Throws as LoadPark does.
    bool LoadParkStep(std::chrono::duration<double> budget);

    // At the end of this frame, between the old scene and the new: the save moves aside (renamed
    // "save.db.reset-<date>", never deleted), a fresh one opens with the player's settings carried
    // over, and the park is rebuilt on it as at a first launch. The reset button's way in (through
    // Services::App(), which the session answers until a program sets controls of its own).
    void ResetProgress();
    // Where the last reset moved the old save; empty before any.
    const std::filesystem::path& LastResetAside() const { return resetAside_; }

    World& GetWorld() { return *world_; }
    KeyValueStore& Store() { return *store_; }
    SqliteKeyValueStore& SaveFile() { return *saveFile_; }
    // Why progress is not being saved, for a notice on screen; empty while it is.
    const std::string& SaveProblem() const;
    EventLog& Events() { return *events_; }
    AdService* Ads() { return ads_.get(); }
    InputSource* InputSourceInUse() { return input_.get(); }

    // How many times the game has started on this save (the events' launch markers).
    static constexpr std::string_view kLaunchCountKey = SaveSchema::launchCount.text;

    using StoredValue = std::variant<int32_t, float, std::string>;
    // A --set value: an integer, a float with a decimal point, or a text in
    // double quotes; nothing when it is none of these.
    static std::optional<StoredValue> ParseStoreValue(const std::string& text);
    // The whole store as one JSON object.
    static std::string DumpStore(KeyValueStore& store);

  private:
    // The simulator's controls: only the fresh start.
    class SessionControls final : public AppControls {
      public:
        explicit SessionControls(GameSession& session) : session_(session) {}
        bool CanResetProgress() const override { return true; }
        void ResetProgress() override { session_.ResetProgress(); }

      private:
        GameSession& session_;
    };

    void StartOverSave();
    // The park's load: its first piece makes the world and queues the others.
    void BeginPark();
    void FinishPark();
    // A piece of the park's load, its layout or model error turned into the start's.
    void RunParkPiece(const std::function<void()>& piece);

    Settings settings_;
    SessionControls controls_{*this};
    std::filesystem::path resetAside_;
    std::function<double()> timeSource_;
    std::unique_ptr<KeyValueStore> store_;
    SqliteKeyValueStore* saveFile_ = nullptr;
    std::unique_ptr<JsonRemoteConfig> config_;
    std::unique_ptr<EventLog> events_;
    std::unique_ptr<JsonLinesAnalytics> analytics_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<AudioService> audio_;
    std::unique_ptr<InputSource> input_;
    std::unique_ptr<World> world_;
    std::deque<std::function<void()>> parkPieces_;
    bool parkBegun_ = false;
};

}  // namespace pp
