#include "common/GameSession.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/render/ModelCache.h"
#include "engine/render/ModelError.h"
#include "engine/render/SceneModels.h"
#include "engine/scene/LayoutLoader.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/services/NullHaptics.h"
#include "engine/services/Random.h"
#include "engine/services/Services.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/UIInput.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <regex>

namespace pp {

GameSession::GameSession(const Settings& settings) : settings_(settings) {
    std::error_code ec;
    std::filesystem::create_directories(settings_.dataDir, ec);
    if (ec || !std::filesystem::is_directory(settings_.dataDir))
        throw StartupError("cannot use the data folder " + settings_.dataDir.string() +
                           (ec ? ": " + ec.message() : std::string()));
    Log::OpenFile(settings_.dataDir / "poolpark.log");
    Log::Info("poolpark starting; data folder " + settings_.dataDir.string());
    Random::Seed(settings_.seed);

    try {
        store_ = SqliteKeyValueStore::Open(settings_.dataDir / "save.db");
    } catch (const std::exception& e) {
        throw StartupError(std::string("cannot open the save: ") + e.what());
    }
    Services::SetStore(store_.get());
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
    Input::Reset();
    Services::Reset();
}

void GameSession::UseClock(std::unique_ptr<Clock> clock) {
    clock_ = std::move(clock);
    Services::SetClock(clock_.get());
}

void GameSession::UseAds(std::unique_ptr<AdService> ads) {
    ads_ = std::move(ads);
    Services::SetAds(ads_.get());
}

void GameSession::UseHaptics(std::unique_ptr<Haptics> haptics) {
    haptics_ = std::move(haptics);
    Services::SetHaptic(haptics_.get());
}

void GameSession::UseInput(std::unique_ptr<InputSource> input) {
    input_ = std::move(input);
}

void GameSession::LoadPark() {
    world_ = std::make_unique<World>();
    // A press that starts on a button is the button's, not the joystick's.
    FloatingJoystick::SetUiHitTest([](glm::vec2 p) { return UIInput::IsOverUi(p); });
    world_->AddFrameStartHook([this] {
        if (!input_) return;
        Input::BeginFrame(*input_);
        UIInput::ProcessPointer(Input::GetPointerDown(), Input::GetPointerUp(), Input::PointerPosition());
    });
    // Ad events reach the game on the main loop, at the start of a frame.
    world_->AddFrameStartHook([this] {
        if (ads_) ads_->Update(Time::unscaledDeltaTime);
    });
    Scene& scene = world_->GetScene();
    scene.SetTemplateFolder(settings_.assetsDir / "templates");
    try {
        scene.LoadAllTemplates();
        scene.LoadLayout(settings_.assetsDir / "layout" / "park.json");
    } catch (const LayoutError& e) {
        throw StartupError(e.what());
    }
    // Every model the park or a template names, read now: a broken file stops the start.
    ModelCache& models = ModelCache::Shared();
    models.SetFolder(settings_.assetsDir / "models");
    int modelCount = 0;
    try {
        modelCount = SceneModels::Preload(scene, models);
    } catch (const ModelError& e) {
        throw StartupError(e.what());
    }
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
    if (std::regex_match(value, kFloat)) return std::stof(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return std::nullopt;
}

std::string GameSession::DumpStore(KeyValueStore& store) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& e : store.All()) {
        std::visit([&](const auto& v) { out[e.key] = v; }, e.value);
    }
    return out.dump();
}

}  // namespace pp
