#include "common/GameSession.h"
#include "common/SaveFolderMove.h"
#include "engine/math/FloatChars.h"

#include "poolpark_version.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/math/Saturating.h"
#include "engine/render/ModelCache.h"
#include "engine/render/ModelError.h"
#include "engine/render/SceneModels.h"
#include "engine/scene/LayoutLoader.h"
#include "engine/scene/Scene.h"
#include "engine/services/DateTimeText.h"
#include "engine/services/JsonText.h"
#include "engine/services/Log.h"
#include "engine/services/NullHaptics.h"
#include "engine/services/Random.h"
#include "engine/services/Services.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UIInput.h"
#include "game/core/GameAudio.h"
#include "game/core/GamePreferences.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <regex>
#include <string_view>

namespace pp {

namespace {

// The files of assets/templates the park is built from.
constexpr const char* kParkTemplateFiles[] = {"DirtItems.json", "MagnetHeads.json", "Park.json",
                                              "PoolLevels.json", "Robots.json"};

}  // namespace

GameSession::GameSession(const Settings& settings) : settings_(settings) {
    // A file-size limit fails the write (which the save reports) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::error_code ec;
    std::filesystem::create_directories(settings_.dataDir, ec);
    if (ec || !std::filesystem::is_directory(settings_.dataDir))
        throw StartupError("cannot use the data folder " + settings_.dataDir.string() +
                           (ec ? ": " + ec.message() : std::string()));
    // Before anything opens a file of the folder: the log, the events, the save.
    const std::string moved = SaveFolderMove::Run(settings_.formerDataDir, settings_.dataDir);
    Log::OpenFile(settings_.logFile.empty() ? settings_.dataDir / "poolpark.log" : settings_.logFile);
    Log::Info("poolpark starting; data folder " + settings_.dataDir.string() + "; assets " +
              settings_.assetsDir.string());
    if (!moved.empty()) Log::Info(moved);
    Random::Seed(settings_.seed);
    GameAudio::Reset();

    try {
        auto save = SqliteKeyValueStore::Open(settings_.dataDir / "save.db");
        saveFile_ = save.get();
        store_ = std::move(save);
    } catch (const SqliteKeyValueStore::Unavailable& e) {
        throw StartupError(e.what(), kSaveUnavailableExit);
    }
    Services::SetStore(store_.get());
    Services::SetApp(&controls_);
    for (const auto& [key, text] : settings_.storeSets) {
        const auto value = ParseStoreValue(text);
        if (!value) throw StartupError("--set " + key + "=" + text + ": not a value the store can hold");
        std::visit(
            [&, &k = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int32_t>) {
                    store_->SetInt(k, v);
                } else if constexpr (std::is_same_v<V, float>) {
                    store_->SetFloat(k, v);
                } else {
                    store_->SetString(k, v);
                }
            },
            *value);
    }
    store_->Commit();

    if (settings_.remoteConfig.empty()) {
        config_ = std::make_unique<JsonRemoteConfig>();
    } else {
        config_ = JsonRemoteConfig::FromOption(settings_.remoteConfig);
    }
    Services::SetConfig(config_.get());

    const auto eventsFile =
        settings_.eventsFile.empty() ? settings_.dataDir / "events.jsonl" : settings_.eventsFile;
    timeSource_ = [] { return Time::realtimeSinceStartup; };
    try {
        events_ = std::make_unique<EventLog>(eventsFile, [this] { return timeSource_(); });
    } catch (const std::exception& e) {
        throw StartupError(std::string("cannot write the events file: ") + e.what());
    }
    analytics_ = std::make_unique<JsonLinesAnalytics>(*events_);
    Services::SetAnalytics(analytics_.get());
    UseHaptics(std::make_unique<NullHaptics>());
}

GameSession::~GameSession() {
    world_.reset();
    FloatingJoystick::SetUiHitTest(nullptr);
    UIInput::Reset();
    UIFocus::Hide();
    Input::Reset();
    Services::Reset();
    GameAudio::Reset();
    audio_.reset();
}

void GameSession::ResetProgress() {
    if (!world_) return;
    world_->GetScene().Reload([this] { StartOverSave(); });
}

void GameSession::StartOverSave() {
    // The settings are the player's, not the park's: they carry over to the fresh save.
    const std::string settingKeys[] = {GamePreferences::sound,      GamePreferences::vibration,
                                       GamePreferences::sfxVolume,  GamePreferences::musicVolume,
                                       GamePreferences::fullscreen, GamePreferences::quality};
    std::vector<KeyValueStore::Entry> kept;
    for (const KeyValueStore::Entry& e : store_->All()) {
        if (std::find(std::begin(settingKeys), std::end(settingKeys), e.key) != std::end(settingKeys))
            kept.push_back(e);
    }
    Services::SetStore(nullptr);
    std::unique_ptr<SqliteKeyValueStore> save(saveFile_);
    static_cast<void>(store_.release());  // the same object as `save`
    saveFile_ = nullptr;
    try {
        save = SqliteKeyValueStore::StartOver(std::move(save), resetAside_);
    } catch (const SqliteKeyValueStore::Unavailable& e) {
        throw StartupError(e.what(), kSaveUnavailableExit);
    }
    saveFile_ = save.get();
    store_ = std::move(save);
    Services::SetStore(store_.get());
    for (const KeyValueStore::Entry& e : kept) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int32_t>) {
                    store_->SetInt(e.key, v);
                } else if constexpr (std::is_same_v<V, float>) {
                    store_->SetFloat(e.key, v);
                } else {
                    store_->SetString(e.key, v);
                }
            },
            e.value);
    }
    store_->Commit();
    Log::Info(resetAside_.empty() ? std::string("progress reset refused: the save could not be moved aside")
                                  : "progress reset: the old save is kept as " + resetAside_.string());
}

void GameSession::UseClock(std::unique_ptr<Clock> clock) {
    clock_ = std::move(clock);
    Services::SetClock(clock_.get());
}

void GameSession::UseAds(std::unique_ptr<AdService> ads) {
    ads_ = std::move(ads);
    Services::SetAds(ads_.get());
    // A full-screen ad may take the player away for good: what the game has so far is saved
    // before it shows.
    ads_->interstitialOpened.Subscribe([this](const AdInfo&) { store_->Commit(); });
    ads_->rewardedStarted.Subscribe([this](const AdInfo&) { store_->Commit(); });
}

const std::string& GameSession::SaveProblem() const {
    return saveFile_->Problem();
}

void GameSession::UseHaptics(std::unique_ptr<Haptics> haptics) {
    haptics_ = std::move(haptics);
    Services::SetHaptic(haptics_.get());
}

void GameSession::UseAudio(std::unique_ptr<AudioService> audio) {
    audio_ = std::move(audio);
    Services::SetAudio(audio_.get());
}

void GameSession::UseInput(std::unique_ptr<InputSource> input) {
    input_ = std::move(input);
}

void GameSession::LoadPark() {
    while (LoadParkStep(std::chrono::duration<double>::max())) {
    }
}

bool GameSession::LoadParkStep(std::chrono::duration<double> budget) {
    const auto start = std::chrono::steady_clock::now();
    if (!parkBegun_) {
        parkBegun_ = true;
        parkPieces_.clear();
        parkPieces_.push_back([this] { BeginPark(); });
    }
    while (!parkPieces_.empty()) {
        const std::function<void()> piece = std::move(parkPieces_.front());
        parkPieces_.pop_front();
        RunParkPiece(piece);
        if (std::chrono::steady_clock::now() - start >= budget) break;
    }
    return !parkPieces_.empty();
}

void GameSession::RunParkPiece(const std::function<void()>& piece) {
    const std::filesystem::path templates = settings_.assetsDir / "templates";
    // A failed load is over: a next call would begin it again.
    const auto abandon = [this] {
        parkPieces_.clear();
        parkBegun_ = false;
    };
    try {
        piece();
    } catch (const LayoutError& e) {
        abandon();
        // A template that is missing because its whole file is gone is blamed on that file, not
        // on the first file that names one of its templates.
        if (std::string_view(e.what()).find("no template named") != std::string_view::npos) {
            for (const char* file : kParkTemplateFiles) {
                std::error_code ec;
                if (!std::filesystem::exists(templates / file, ec))
                    throw StartupError((templates / file).string() +
                                       ": no such file (the park's templates need it)");
            }
        }
        throw StartupError(e.what());
    } catch (const ModelError& e) {
        abandon();
        throw StartupError(e.what());
    } catch (...) {
        abandon();
        throw;
    }
}

void GameSession::BeginPark() {
    // Every launch begins its lines in the events file with a marker, its "t" restarting at 0.
    const int launch = SaturatingAdd(store_->GetInt(kLaunchCountKey, 0), 1);
    store_->SetInt(kLaunchCountKey, launch);
    std::string start = FormatLocalDateTime(Services::Clock().Now());
    if (start.size() > 10) start[10] = 'T';
    events_->WriteLaunch(launch, start, POOLPARK_VERSION);

    world_ = std::make_unique<World>();
    // A press that starts on a button is the button's, not the joystick's.
    FloatingJoystick::SetUiHitTest([](glm::vec2 p) { return UIInput::IsOverUi(p); });
    world_->AddFrameStartHook([this] {
        if (!input_) return;
        Input::BeginFrame(*input_);
        UIInput::ProcessPointer(Input::GetPointerDown(), Input::GetPointerUp(), Input::PointerPosition());
        UIFocus::Apply(world_->GetScene(), Input::Frame());
    });
    // Ad events reach the game on the main loop, at the start of a frame.
    world_->AddFrameStartHook([this] {
        if (ads_) ads_->Update(Time::unscaledDeltaTime);
    });
    // The music's fades move in real time: they go on while the game is paused.
    world_->AddFrameStartHook([] { Services::Audio().Update(Time::unscaledDeltaTime); });
    // Every change of a frame is committed together at its end, so that a game operation of
    // several writes (a coin counted and taken off its pile, a price paid and charged) is saved
    // entirely or not at all. Also after focus changes and quit (World runs the hook then).
    world_->AddFrameEndHook([this] { store_->Commit(); });
    Scene& scene = world_->GetScene();
    scene.SetTemplateFolder(settings_.assetsDir / "templates");
    // One template a piece, then the layout, then the models it and the templates name.
    for (const std::string& name : scene.TemplateNames())
        parkPieces_.push_back([&scene, name] { scene.LoadTemplateOrThrow(name); });
    parkPieces_.push_back([this, &scene] {
        scene.LoadLayout(settings_.assetsDir / "layout" / "park.json");
        // Every model the park or a template names, read now: a broken file stops the start.
        ModelCache& models = ModelCache::Shared();
        models.SetFolder(settings_.assetsDir / "models");
        for (const std::string& model : SceneModels::Names(scene))
            parkPieces_.push_back([&models, model] { models.Load(model); });
        parkPieces_.push_back([this] { FinishPark(); });
    });
}

void GameSession::FinishPark() {
    Scene& scene = world_->GetScene();
    // The nodes and joints the renderers name, on models that are all read by now.
    const int modelCount = SceneModels::Preload(scene, ModelCache::Shared());
    store_->Commit();
    parkBegun_ = false;
    Log::Info("park loaded: " + std::to_string(scene.ObjectCount()) + " objects, " +
              std::to_string(modelCount) + " models");
}

std::optional<GameSession::StoredValue> GameSession::ParseStoreValue(const std::string& value) {
    static const std::regex kInt(R"(-?[0-9]+)");
    static const std::regex kFloat(R"(-?([0-9]+\.[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?)");
    if (std::regex_match(value, kInt)) {
        int32_t v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
        return v;
    }
    if (std::regex_match(value, kFloat)) {
        // A float too large or too small for the store (1.0e999, 1.0e-999) is refused, not rounded.
        float v = 0.0f;
        auto [end, ec] = FloatChars::FromChars(value.data(), value.data() + value.size(), v);
        if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return std::nullopt;
}

std::string GameSession::DumpStore(KeyValueStore& store) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& e : store.All()) {
        std::visit([&](const auto& v) { out[e.key] = v; }, e.value);
    }
    // A text that is not UTF-8 (a damaged or hand-edited save) is shown with U+FFFD, never aborts the dump.
    return JsonText::Dump(out);
}

}  // namespace pp
