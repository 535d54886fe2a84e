/*
 * Checks that a park customer picks one of its looks at random and that its two particle effects
 * start, stop and restart properly. Customer writes the layout text for a template with a given
 * number of looks, Spawn registers it and makes a fresh copy, and CheckPick verifies the outcome
 * of a pick and returns its index. The effects last one second, and the steps of 0.6 s are chosen
 * so that a restarted effect can be told from one that simply kept playing.
 */
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/SceneObject.h"
#include "game/meta/BotController.h"
#include "game/meta/SkinClothController.h"
#include "support/WorldFixture.h"

#include <set>
#include <string>

namespace pp::test {
namespace {

// A customer template with `looks` looks, each laid out active so that the
// pick has to hide the others.
std::string Customer(const std::string& name, int looks) {
    // The references are joined with commas between them, while each child ends in a comma because
    // the effect objects follow. Inside the loop the name of the look hides the parameter; after
    // it, the customer's name is meant again.
    std::string refs, children;
    for (int i = 0; i < looks; ++i) {
        const std::string name = "Look" + std::to_string(i);
        refs += (i ? ", \"" : "\"") + name + "\"";
        children += R"({"name": ")" + name + R"(", "components": [{"type": "SkinClothController"}],
                        "children": [{"name": "Rig", "components": [{"type": "Animator"}]}]}, )";
    }
    return R"({"name": ")" + name + R"(", "components": [{"type": "BotController", "skinList": [)" + refs +
           R"(], "turnPS": "TurnFx", "waterPS": "SplashFx"}],
      "children": [)" +
           children + R"({"name": "TurnFx", "components": [{"type": "ParticleEffect", "duration": 1}]},
                     {"name": "SplashFx", "components": [{"type": "ParticleEffect", "duration": 1}]}]})";
}

class BotControllerTest : public WorldFixture {
  protected:
    BotController* Spawn(int looks) {
        const std::string name = "Customer" + std::to_string(looks);
        // A template is registered once per number of looks and then copied, so every call returns
        // a customer whose looks are still as laid out.
        if (!registered.count(looks)) {
            scene().AddTemplateSource(name, Customer(name, looks));
            registered.insert(looks);
        }
        SceneObject* copy = scene().Instantiate(*scene().LoadTemplate(name));
        return copy->GetComponent<BotController>();
    }
    std::set<int> registered;
};

// Exactly one look shows, and the animator and clothes are that look's own.
int CheckPick(BotController& bot) {
    int shown = -1;
    for (size_t i = 0; i < bot.skinList.size(); ++i) {
        if (!bot.skinList[i]->ActiveSelf()) continue;
        EXPECT_EQ(shown, -1) << "two looks shown";
        shown = static_cast<int>(i);
    }
    if (shown < 0) {
        // A fatal assertion needs a void function, so this one records the failure and returns
        // early, before -1 is used as an index.
        ADD_FAILURE() << "no look shown";
        return -1;
    }
    SceneObject& look = *bot.skinList[static_cast<size_t>(shown)];
    // Comparing with the chosen look's own Rig catches an animator left over from another look.
    EXPECT_EQ(bot.currentAnim, look.GetTransform().Find("Rig")->Object().GetComponent<Animator>());
    EXPECT_EQ(bot.currentSkinClothController, look.GetComponent<SkinClothController>());
    return shown;
}

TEST_F(BotControllerTest, RandomSkinWithOneLookAlwaysShowsIt) {
    for (int n = 0; n < 5; ++n) {
        BotController* bot = Spawn(1);
        // With its only look hidden, the pick has to switch it on and cannot pass by changing
        // nothing.
        bot->skinList[0]->SetActive(false);
        bot->GetRandomSkin();
        EXPECT_EQ(CheckPick(*bot), 0);
    }
}

TEST_F(BotControllerTest, RandomSkinWithThreeLooksShowsOneAndReachesEveryLook) {
    std::set<int> seen;
    // With even odds, the chance that 30 picks miss one of three looks is about 3 * (2/3)^30, or 1
    // in 60000. A failed pick adds -1 to the set and breaks the comparison too.
    for (int n = 0; n < 30; ++n) {
        BotController* bot = Spawn(3);
        bot->GetRandomSkin();
        seen.insert(CheckPick(*bot));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(BotControllerTest, RandomSkinRepeatsUnderTheSameSeed) {
    auto picks = [&] {
        // Seeding inside the lambda starts both runs from the same state, so random numbers drawn
        // while spawning repeat as well.
        Random::Seed(42);
        std::string out;
        for (int n = 0; n < 12; ++n) {
            BotController* bot = Spawn(3);
            bot->GetRandomSkin();
            out += std::to_string(CheckPick(*bot));
        }
        return out;
    };
    EXPECT_EQ(picks(), picks());
}

TEST_F(BotControllerTest, WaterEffectCases) {
    struct Row {
        const char* name;
        bool playingBefore;
        bool enable;
        bool playingAfter;
    };
    for (const Row& row :
         {Row{"off stays off", false, false, false}, Row{"playing stops", true, false, false},
          Row{"off starts", false, true, true}, Row{"playing restarts", true, true, true}}) {
        SCOPED_TRACE(row.name);
        BotController* bot = Spawn(1);
        if (row.playingBefore) bot->waterPS->Play();
        // An effect started before this has 0.4 s left when the toggle comes.
        Step(0.6);
        bot->ToggleWaterPS(row.enable);
        EXPECT_EQ(bot->waterPS->IsPlaying(), row.playingAfter);
        // A restart runs the full second again: past the first Play's end it still plays.
        Step(0.6);
        EXPECT_EQ(bot->waterPS->IsPlaying(), row.enable);
    }
}

TEST_F(BotControllerTest, TurnEffectRestartsFromTheBeginning) {
    BotController* bot = Spawn(1);
    bot->TurnOnTurnPS();
    EXPECT_TRUE(bot->turnPS->IsPlaying());
    Step(0.6);
    bot->TurnOnTurnPS();
    // At 1.2 s the first run would be over, so playing here proves the restart. The second run
    // ends at 1.6 s, before the check at 1.7 s.
    Step(0.6);
    EXPECT_TRUE(bot->turnPS->IsPlaying());
    Step(0.5);
    EXPECT_FALSE(bot->turnPS->IsPlaying());
}

TEST_F(BotControllerTest, EffectsAreOptional) {
    BotController* bot = Spawn(1);
    bot->turnPS = nullptr;
    bot->waterPS = nullptr;
    bot->TurnOnTurnPS();
    bot->ToggleWaterPS(true);
    bot->ToggleWaterPS(false);
    // The particle object is still in the customer, so this also shows that the toggle does not
    // look it up by another way.
    SceneObject& fx = bot->Object().GetTransform().Find("SplashFx")->Object();
    EXPECT_FALSE(fx.GetComponent<ParticleEffect>()->IsPlaying());
}

}  // namespace
}  // namespace pp::test
