#pragma once

#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AppControls.h"
#include "engine/services/AudioService.h"
#include "engine/services/Clock.h"
#include "engine/services/Haptics.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/RemoteConfig.h"

namespace pp {

// Where game code finds the services. The program sets each one at startup; what it never set
// answers with a harmless built-in stand-in (memory store, empty config, recording analytics, fake
// ads, no haptics, system clock, recording audio, no program controls), so no getter ever hands out null. The
// registry owns nothing: whoever sets a service keeps it alive until it is replaced or Reset. Main thread
// only.
class Services {
  public:
    Services() = delete;

    static KeyValueStore& Store();
    static RemoteConfig& Config();
    static AnalyticsService& Analytics();
    static AdService& Ads();
    static Haptics& Haptic();
    static ::pp::Clock& Clock();
    static AudioService& Audio();
    static AppControls& App();

    // nullptr goes back to the built-in stand-in.
    static void SetStore(KeyValueStore* store);
    static void SetConfig(RemoteConfig* config);
    static void SetAnalytics(AnalyticsService* analytics);
    static void SetAds(AdService* ads);
    static void SetHaptic(Haptics* haptics);
    static void SetClock(::pp::Clock* clock);
    static void SetAudio(AudioService* audio);
    static void SetApp(AppControls* app);

    // Forgets every service set and empties the stand-ins, so one test cannot leak into the next.
    // The stand-ins themselves live on, so references taken earlier stay valid.
    static void Reset();
};

}  // namespace pp
