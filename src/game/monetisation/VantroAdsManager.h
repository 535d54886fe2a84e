#pragma once

#include "engine/scene/Behaviour.h"

#include <string>

namespace pp {

class FieldList;

// The game's single front to the ad service. One instance survives scene
// reloads; a later copy removes itself.
class VantroAdsManager : public Behaviour {
  public:
    static inline VantroAdsManager* Instance = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    // A rewarded offer was shown to the player. Static: it only reports, so
    // an offer can be shown whether or not the manager is in the scene.
    static void SuggestRewardedAd(const std::string& suggestedRVName);

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
