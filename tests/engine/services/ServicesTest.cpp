#include <gtest/gtest.h>

#include "engine/services/FakeAdService.h"
#include "engine/services/FakeRemoteConfig.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/Services.h"

namespace pp {
namespace {

class ServicesTest : public testing::Test {
  protected:
    // The objects a test registers are locals of its body and are gone by now; without the reset,
    // the next test would inherit dangling pointers.
    ~ServicesTest() override { Services::Reset(); }
};

TEST_F(ServicesTest, StandInsAnswerHarmlesslyWhenNothingWasSet) {
    Services::Reset();
    Services::Store().SetInt("coins", 3);
    EXPECT_EQ(Services::Store().GetInt("coins", 0), 3);
    EXPECT_TRUE(Services::Config().IsReady());
    EXPECT_EQ(Services::Config().GetInt("I_Coins", 8), 8);
    Services::Analytics().Initialize();
    Services::Analytics().Design("Go_Pool_Click", 0.0f);
    Services::Ads().ShowRewarded("Revive");
    Services::Ads().Update(10.0);
    Services::Haptic().Play(HapticKind::Success);
    // Taken before the clock is asked, so the comparison holds however little time passes between
    // the two.
    const auto before = std::chrono::system_clock::now();
    EXPECT_GE(Services::Clock().Now(), before);
}

TEST_F(ServicesTest, GettersReturnWhatWasSetAndNullGoesBackToTheStandIn) {
    MemoryKeyValueStore store;
    FakeRemoteConfig config;
    RecordingAnalytics analytics;
    FakeAdService ads;
    RecordingHaptics haptics;
    ManualClock clock;
    Services::SetStore(&store);
    Services::SetConfig(&config);
    Services::SetAnalytics(&analytics);
    Services::SetAds(&ads);
    Services::SetHaptic(&haptics);
    Services::SetClock(&clock);

    EXPECT_EQ(&Services::Store(), &store);
    EXPECT_EQ(&Services::Config(), &config);
    EXPECT_EQ(&Services::Analytics(), &analytics);
    EXPECT_EQ(&Services::Ads(), &ads);
    EXPECT_EQ(&Services::Haptic(), &haptics);
    EXPECT_EQ(&Services::Clock(), &clock);

    // Only two of the services are put back, to show that null affects the one service it is given
    // to.
    Services::SetStore(nullptr);
    Services::SetClock(nullptr);
    EXPECT_NE(&Services::Store(), &store);
    EXPECT_NE(&Services::Clock(), &clock);
    EXPECT_EQ(&Services::Ads(), &ads);
}

TEST_F(ServicesTest, ResetForgetsWhatWasSetAndEmptiesTheStandInsKeepingThemAlive) {
    RecordingHaptics haptics;
    Services::SetHaptic(&haptics);
    KeyValueStore& standInStore = Services::Store();
    standInStore.SetInt("coins", 3);
    auto& standInAnalytics = static_cast<RecordingAnalytics&>(Services::Analytics());
    standInAnalytics.Design("Go_Pool_Click", 0.0f);
    auto& standInAds = static_cast<FakeAdService&>(Services::Ads());
    int calls = 0;
    standInAds.rewardedRewarded.Subscribe([&](const AdInfo&) { ++calls; });
    standInAds.ShowRewarded("Revive");

    Services::Reset();

    EXPECT_NE(&Services::Haptic(), &haptics);
    EXPECT_EQ(&Services::Store(), &standInStore);
    EXPECT_FALSE(standInStore.HasKey("coins"));
    EXPECT_FALSE(standInAnalytics.HasDesign("Go_Pool_Click"));
    EXPECT_TRUE(standInAds.Requests().empty());
    // The handler was dropped by Reset, so firing reaches nobody. One that survived would keep a
    // reference to this test's local counter.
    standInAds.FireRewardedRewarded();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace pp
