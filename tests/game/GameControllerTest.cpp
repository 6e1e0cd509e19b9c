// The controller in the real game scene: the sale, the upgrade marker, the hand hint, the
// height labels, and the countdown label that ends the boosts.
#include "engine/Clock.h"
#include "engine/Scenes.h"
#include "engine/UISystem.h"
#include "framework/AntiCheatPref.h"
#include "framework/SoundManager.h"
#include "game/CoinFly.h"
#include "game/GameConfig.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/GameScene.h"
#include "game/SceneFieldMap.h"
#include "game/TextCountDown.h"
#include "tests/game/GameFixture.h"

#include <gtest/gtest.h>

namespace Game {
namespace {

// Drives the built game scene through the controller, the progress record and simulated frames,
// then checks the labels, markers and amounts that result. SetUp opens the scene for each test; a
// test that needs other stored data swaps the disk and calls OpenScene again. That order matters,
// because StartWorld hands the disk to the new world's preference backend. Opening again also
// destroys the previous world, so references into the old scene must be fetched anew. The
// countdown test at the end needs no scene and runs on a bare world.
class GameControllerTest : public Testing::GameFixture {
protected:
    void SetUp() override { OpenScene(); }
    // The sprites and the scene's builder are registered before the load that needs them. The step
    // of zero length then runs one frame without adding any time, so a test's own seconds count
    // from the start.
    void OpenScene() {
        StartWorld();
        GameScene::RegisterSprites(world->GetResources());
        world->GetScenes().Register(GameScene::NAME, GameScene::Build);
        world->GetScenes().Load(GameScene::NAME);
        world->Step(0.f);
    }
    GameController& controller() { return GameController::Get(); }
    std::string Text(const char* field) {
        Engine::GameObject* o = world->FindFirstOfType<SceneFieldMap>()->Find(field);
        return o ? o->GetComponent<Engine::Label>()->GetText() : "<none>";
    }
};

TEST_F(GameControllerTest, SaleTurnsStrengthIntoCoinsInSinglePrecision) {
    struct Case {
        std::int64_t strength;
        int earningLevel;
        std::int64_t coins;
    };
    // One upgrade reaches the step of value 1.5, so 1000 becomes 1500. 16777217 is 2^24 + 1, which
    // a 32-bit float cannot hold; it lies halfway between two floats and rounds to 16777216.
    const Case cases[] = {
        {1000, 1, 1500},          // scale 1.5
        {16777217, 0, 16777216},  // the product is formed in 32-bit float
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        disk = std::make_shared<TesselCommon::Testing::PreferenceDisk>();  // a new player
        OpenScene();
        GameData& data = GameData::Get();
        for (int i = 0; i < c.earningLevel; ++i) data.UpgradeEarningScale();
        data.UpdateStrength(c.strength);
        StepFrames(60);  // past the coin burst of an earlier case
        controller().OnBtnSellClick();
        EXPECT_EQ(data.coin, c.coins);
        EXPECT_EQ(data.strength, 0);
        EXPECT_EQ(Text("GameController.textStrength"), "0");
        EXPECT_TRUE(CoinFly::Get().listCoin.front()->IsActiveSelf())
            << "the burst plays even for a sale of 0";
    }
}

TEST_F(GameControllerTest, StoredAmountsBelowZeroAreSetToZeroBeforeASale) {
    const struct {
        const char* record;
        // One error is expected for each amount below zero: coin and strength in the first record,
        // strength and totalStrength in the second.
        int errors;
    } cases[] = {
        {R"({"coin":-9223372036854775808,"strength":-9223372036854775808})", 2},
        {R"({"strength":-1,"totalStrength":-5})", 2},
        {R"({"coin":7,"strength":3})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // The old world goes before the log is cleared, so that nothing its teardown logs is
        // counted against this record.
        world.reset();
        log.Clear();
        disk = std::make_shared<TesselCommon::Testing::PreferenceDisk>();
        // The record is stored enciphered and under the prefixed key, the form in which start-up
        // looks for it, and it must be on the disk before the scene opens.
        disk->content.Set(Engine::PreferenceSnapshot::Entry::String(
            "anticheat_GameData", TesselCommon::AntiCheatPref::Encrypt(c.record)));
        OpenScene();
        GameData& data = GameData::Get();
        EXPECT_GE(data.strength, 0);
        EXPECT_GE(data.coin, 0);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "below 0; using 0"), c.errors);
        // The lowest 64-bit value has no positive counterpart, so negating it would overflow; the
        // amounts have to be raised to zero before this call.
        controller().OnBtnSellClick();  // negates the strength
        EXPECT_EQ(data.strength, 0);
        EXPECT_GE(data.coin, 0);
    }
}

TEST_F(GameControllerTest, UpgradeMarkerShowsExactlyWhenAStepIsAffordable) {
    Engine::GameObject& marker = *controller().waringUpgrade;
    EXPECT_FALSE(marker.IsActiveSelf());
    // The next steps cost 100 for lifting speed and 150 for earning scale, so 100 is the smallest
    // balance that affords either.
    GameData::Get().UpdateCoin(100);  // the next lifting-speed step's price
    EXPECT_TRUE(marker.IsActiveSelf());
    GameData::Get().UpdateCoin(-1);
    EXPECT_FALSE(marker.IsActiveSelf()) << "99 coins buy neither step";
}

TEST_F(GameControllerTest, HandHintShowsAfterThirtySecondsWithoutALiftTap) {
    Engine::GameObject& hand = *controller().hand;
    // 29.5 s and then 30.5 s lie on either side of the limit, with half a second to spare for
    // rounding in the summed frame times.
    StepSeconds(29.5f);
    EXPECT_FALSE(hand.IsActiveSelf());
    StepSeconds(1.f);
    EXPECT_TRUE(hand.IsActiveSelf());
    world->GetUI().TapObject(controller().btnLifting->GetGameObject(), "btnLifting");
    StepFrames(1);
    EXPECT_FALSE(hand.IsActiveSelf()) << "a lift tap hides it";
    StepSeconds(29.f);
    EXPECT_FALSE(hand.IsActiveSelf()) << "and the thirty seconds start again";
}

TEST_F(GameControllerTest, HeightLabelFollowsTheBodyAndTheBestIsKept) {
    EXPECT_EQ(controller().textHeight->GetText(), "6ft");
    EXPECT_EQ(Text("GameController.textBestHeight"), "Best: 7ft");
    GameData::Get().UpdateStrength(400);  // body scale (400/100 + 1)^(1/1.5) = 2.92
    StepSeconds(0.5f);
    const std::int64_t feet = controller().lastHeightFt;
    // About 6 ft times 2.92 is over 17, so 15 is a loose lower bound; the exact figure is taken
    // from the controller and must agree with both labels and the record.
    EXPECT_GT(feet, 15);
    EXPECT_EQ(controller().textHeight->GetText(), std::to_string(feet) + "ft");
    EXPECT_EQ(GameData::Get().bestHeightFt, feet);
    EXPECT_EQ(Text("GameController.textBestHeight"), "Best: " + std::to_string(feet) + "ft");

    controller().OnBtnSellClick();
    StepSeconds(0.5f);
    EXPECT_EQ(controller().textHeight->GetText(), "6ft") << "the body shrinks back after a sale";
    EXPECT_EQ(GameData::Get().bestHeightFt, feet) << "the best stays";
}

TEST_F(GameControllerTest, ALiftAfterTheConfigurationIsReplacedReadsTheNewOne) {
    // The configuration the controller loaded its item from is freed by the replacement.
    const struct {
        const char* what;
        std::int32_t itemInUse;
        int items;              // in the replacement
        std::int64_t strength;  // of the item in use, in the replacement
        std::int64_t credited;
    } cases[] = {
        {"the item's strength changed", 3, 10, 50, 50},
        {"the item is gone", 3, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        disk = std::make_shared<TesselCommon::Testing::PreferenceDisk>();  // a new player
        OpenScene();
        GameData& data = GameData::Get();
        data.UseItem(c.itemInUse);
        const std::int64_t before = data.strength;
        auto replacement = std::make_shared<GameConfig>(
            GameConfig::Parse(Testing::SmallConfig(c.items), "replacement"));
        // With two items there is no index 3, and the guard keeps the test from writing past the
        // end of the list.
        if (c.itemInUse < c.items) replacement->listItem[c.itemInUse].strength = c.strength;
        GameConfig::INSTANCE = std::move(replacement);
        // Item 3 has strength 4 in the first configuration, so a credit of 4 instead of 50 would
        // reveal a read of the old one.
        controller().LiftingComplete();
        EXPECT_EQ(data.strength - before, c.credited);
    }
}

TEST_F(GameControllerTest, LiftCycleAndButtonsOutliveADestroyedController) {
    // The button is fetched while the controller still exists, because it can no longer be reached
    // through it afterwards.
    Engine::Button& sell = *controller().btnSell;
    world->Destroy(controller().GetGameObject());
    StepSeconds(3.f);  // lifts come due and call back into the scene
    world->GetUI().TapObject(sell.GetGameObject(), "btnSell");
    StepFrames(1);
    EXPECT_FALSE(GameController::Exists());
    EXPECT_EQ(GameData::Get().coin, 0) << "nothing answers for the destroyed controller";
}

TEST(TextCountDownTest, CountsDownTheWholeSecondsAndFinishesOnce) {
    Engine::World world;
    Engine::GameObject& o = world.CreateObject("countDown");
    Engine::Label& label = *o.AddComponent<Engine::Label>();
    TextCountDown& countDown = *o.AddComponent<TextCountDown>();
    countDown.textTarget = &label;
    int finishedF = 0, finishedG = 0;
    countDown.StartCountDown(5, 0, [&] { ++finishedF; });
    for (int i = 0; i < 60; ++i) world.Step(1.f / 60.f);
    // Only one of the five seconds has passed, so the first count is still running when this one
    // replaces it.
    countDown.StartCountDown(2, 0, [&] { ++finishedG; });
    world.Step(1.f / 60.f);
    EXPECT_EQ(label.GetText(), "1") << "2 s less one frame shows 1";
    for (int i = 0; i < 60; ++i) world.Step(1.f / 60.f);
    EXPECT_EQ(label.GetText(), "0") << "the last second shows 0";
    EXPECT_EQ(finishedG, 0);
    // With the 61 frames before, this makes 123 frames or 2.05 s, just past the end, and the extra
    // frames would show a second call of the callback.
    for (int i = 0; i < 62; ++i) world.Step(1.f / 60.f);
    EXPECT_EQ(finishedG, 1);
    EXPECT_EQ(finishedF, 0) << "a restart replaces the callback";
    EXPECT_EQ(label.GetText(), "0");

    countDown.StartCountDown(3, 0, [&] { ++finishedF; });
    world.GetClock().SetTimeScale(0.f);
    // These 600 frames would be 10 s at normal speed, well past the 3 s count.
    for (int i = 0; i < 600; ++i) world.Step(1.f / 60.f);
    EXPECT_EQ(finishedF, 0) << "the count stands still while game time does";
    EXPECT_TRUE(countDown.IsRunning());

    world.GetClock().SetTimeScale(1.f);
    // The float nearest to INT32_MAX is 2147483648, already outside the int range, so this checks
    // that the label stays within it. The empty callback is a valid argument.
    countDown.StartCountDown(INT32_MAX, 0, {});
    world.Step(1.f / 60.f);
    EXPECT_EQ(label.GetText(), "2147483647") << "the longest count a remote value can ask for";
}

}  // namespace
}  // namespace Game
