/*
 * Routes each service request through one process-wide registry, which pairs a replaceable pointer
 * with a built-in instance for every service. Setters only swap the pointer, and getters test it
 * on each call, falling back to the built-in when it is null. Nothing here locks, so setters,
 * getters and Reset must not run concurrently.
 */
#include "engine/services/Services.h"

#include "engine/services/FakeAdService.h"
#include "engine/services/FakeRemoteConfig.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "engine/services/NullHaptics.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingAudio.h"

namespace pp {
namespace {

struct Registry {
    KeyValueStore* store = nullptr;
    RemoteConfig* config = nullptr;
    AnalyticsService* analytics = nullptr;
    AdService* ads = nullptr;
    Haptics* haptics = nullptr;
    ::pp::Clock* clock = nullptr;
    AudioService* audio = nullptr;
    AppControls* app = nullptr;

    // Held by value, so they are built with the registry even when the program replaces them all.
    MemoryKeyValueStore defaultStore;
    FakeRemoteConfig defaultConfig;
    RecordingAnalytics defaultAnalytics;
    FakeAdService defaultAds;
    NullHaptics defaultHaptics;
    SystemClock defaultClock;
    RecordingAudio defaultAudio;
    AppControls defaultApp;
};

// Built on the first call, so static initialisers in other files can use a service whatever their
// order.
Registry& GetRegistry() {
    // Leaked on purpose: objects destroyed at exit may still reach a service.
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

KeyValueStore& Services::Store() {
    Registry& r = GetRegistry();
    // Chosen anew per call: a reference obtained before SetStore still points at the earlier
    // store.
    return r.store ? *r.store : r.defaultStore;
}

RemoteConfig& Services::Config() {
    Registry& r = GetRegistry();
    return r.config ? *r.config : r.defaultConfig;
}

AnalyticsService& Services::Analytics() {
    Registry& r = GetRegistry();
    return r.analytics ? *r.analytics : r.defaultAnalytics;
}

AdService& Services::Ads() {
    Registry& r = GetRegistry();
    return r.ads ? *r.ads : r.defaultAds;
}

Haptics& Services::Haptic() {
    Registry& r = GetRegistry();
    return r.haptics ? *r.haptics : r.defaultHaptics;
}

Clock& Services::Clock() {
    Registry& r = GetRegistry();
    return r.clock ? *r.clock : r.defaultClock;
}

AudioService& Services::Audio() {
    Registry& r = GetRegistry();
    return r.audio ? *r.audio : r.defaultAudio;
}

AppControls& Services::App() {
    Registry& r = GetRegistry();
    return r.app ? *r.app : r.defaultApp;
}

// Moves no data: values written to the built-in store stay there and show again after
// SetStore(nullptr), unless Reset ran between.
void Services::SetStore(KeyValueStore* store) {
    GetRegistry().store = store;
}
void Services::SetConfig(RemoteConfig* config) {
    GetRegistry().config = config;
}
void Services::SetAnalytics(AnalyticsService* analytics) {
    GetRegistry().analytics = analytics;
}
void Services::SetAds(AdService* ads) {
    GetRegistry().ads = ads;
}
void Services::SetHaptic(Haptics* haptics) {
    GetRegistry().haptics = haptics;
}
// Inside the class scope, plain Clock would name the getter, hence the qualified type.
void Services::SetClock(::pp::Clock* clock) {
    GetRegistry().clock = clock;
}

void Services::SetAudio(AudioService* audio) {
    GetRegistry().audio = audio;
}

void Services::SetApp(AppControls* app) {
    GetRegistry().app = app;
}

void Services::Reset() {
    Registry& r = GetRegistry();
    r.app = nullptr;
    r.store = nullptr;
    r.config = nullptr;
    r.analytics = nullptr;
    r.ads = nullptr;
    r.haptics = nullptr;
    r.clock = nullptr;
    r.audio = nullptr;
    // Works on the built-ins directly, not through the getters, so the contents of a service that
    // was set are untouched.
    r.defaultStore.DeleteAll();
    r.defaultConfig.Clear();
    // Set explicitly, so a test that made the config unready does not affect the next.
    r.defaultConfig.SetReady(true);
    r.defaultAnalytics.Clear();
    r.defaultAds.Reset();
    r.defaultAudio.Clear();
}

}  // namespace pp
