// The guidance hand in the real game scene: where it points, that it stays away from popups,
// and the stored progress read back (damaged or missing taken as a new install).
#include "engine/PreferenceStore.h"
#include "engine/Scenes.h"
#include "engine/UISystem.h"
#include "framework/AntiCheatPref.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/GameScene.h"
#include "game/GuideProgress.h"
#include "game/PopupTemplates.h"
#include "game/PopupUpgrade.h"
#include "game/ViewNextItem.h"
#include "tests/game/GameFixture.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace Game {
namespace {

// Runs the real game scene and plays a first session by calling the button handlers, then reads
// which hint the guide shows and where the hand is. Progress is a set of bits, 1 for the sale, 2
// for the purchase and 4 for the bag, which grows as the player does each thing and is kept in the
// preferences. Opening the scene a second time stands for a restart: the world is new, but the
// stored data is the same unless a test swaps the disk.
class FirstSessionGuideTest : public Testing::GameFixture {
protected:
    void SetUp() override { OpenScene(); }
    // Sprites, popup templates and the scene itself are registered before the load that needs
    // them. Called again, it replaces the world, so pointers taken from the earlier scene must not
    // be used afterwards.
    void OpenScene() {
        StartWorld();
        GameScene::RegisterSprites(world->GetResources());
        PopupTemplates::Register(world->GetResources());
        world->GetScenes().Register(GameScene::NAME, GameScene::Build);
        world->GetScenes().Load(GameScene::NAME);
        // A step of no length brings the scene up without using any of the time that the hints
        // count.
        world->Step(0.f);
    }
    // Looked up on each call instead of being kept, because OpenScene replaces the controller.
    GameController& controller() { return GameController::Get(); }
    // The hand's distance to `button`, in canvas units.
    float HandDistance(const Engine::Button& button) {
        const Engine::Transform& hand = controller().hand->GetTransform();
        const float scale = hand.GetParent()->GetLossyScale().x;
        // Dividing by the parent's world scale turns world units into canvas units: 100 apart
        // under a scale of 0.5 is 200. One axis is enough as long as the canvas is scaled evenly.
        return glm::length(hand.GetPosition() - button.GetTransform().GetPosition()) / scale;
    }
    // Lines of the log naming the stored hint progress.
    int ProgressLines() {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.text.find(GuideProgress::PREF_KEY) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(FirstSessionGuideTest, TheHandPointsAtSellThenBuyThenBagNextToEachButton) {
    Engine::GameObject& hand = *controller().hand;
    StepFrames(2);
    EXPECT_FALSE(hand.IsActiveSelf()) << "nothing to point at yet";
    // Item 1 costs 100 in the small configuration.
    GameData::Get().UpdateStrength(100);
    StepFrames(2);
    EXPECT_EQ(controller().guide.GetShown(), GuideHint::Sell);
    EXPECT_TRUE(hand.IsActiveSelf());
    EXPECT_LT(HandDistance(*controller().btnSell), 200.f);
    world->GetUI().TapObject(controller().btnLifting->GetGameObject(), "btnLifting");
    StepFrames(1);
    EXPECT_TRUE(hand.IsActiveSelf()) << "a lift tap leaves a first-session hint in place";

    // The sale brings in the coins that item 1 costs, so buying becomes the next thing to point
    // at.
    controller().OnBtnSellClick();
    StepFrames(2);
    EXPECT_EQ(controller().guide.GetShown(), GuideHint::Buy);
    EXPECT_LT(HandDistance(*ViewNextItem::Get().btnBuyCoin), 200.f);

    ViewNextItem::Get().OnBtnBuyCoinClick();
    StepFrames(2);
    EXPECT_EQ(controller().guide.GetShown(), GuideHint::Bag);
    EXPECT_LT(HandDistance(*controller().btnBag), 200.f);
    // Sale and purchase are learned: 1 + 2 = 3. Opening the bag below adds 4 and makes 7.
    EXPECT_EQ(controller().guide.GetLearned(), 3);

    controller().OnBtnBagClick();
    StepFrames(2);
    EXPECT_EQ(controller().guide.GetShown(), GuideHint::None);
    EXPECT_FALSE(hand.IsActiveSelf());
    EXPECT_EQ(controller().guide.GetLearned(), 7);
}

TEST_F(FirstSessionGuideTest, NoHintOverAPopupAndItComesBackWhenThePopupCloses) {
    GameData::Get().UpdateStrength(100);
    StepFrames(2);
    ASSERT_EQ(controller().guide.GetShown(), GuideHint::Sell);
    PopupUpgrade::INSTANCE().Show();
    StepFrames(2);
    EXPECT_EQ(controller().guide.GetShown(), GuideHint::None);
    EXPECT_FALSE(controller().hand->IsActiveSelf());
    PopupUpgrade::INSTANCE().Close();
    // Gives the popup time to finish closing before the hint is expected back.
    StepSeconds(1.f);
    EXPECT_EQ(controller().guide.GetShown(), GuideHint::Sell) << "not learned: still due";
}

TEST_F(FirstSessionGuideTest, TheLiftHintTooWaitsWhileAPopupIsOpen) {
    Engine::GameObject& hand = *controller().hand;
    // No strength has been gained, so no sale is due and the hand can only be showing the lift
    // hint.
    StepSeconds(31.f);
    ASSERT_TRUE(hand.IsActiveSelf()) << "thirty seconds without a lift tap";
    PopupUpgrade::INSTANCE().Show();
    StepFrames(2);
    EXPECT_FALSE(hand.IsActiveSelf());
    PopupUpgrade::INSTANCE().Close();
    StepSeconds(1.f);
    // One second after closing is enough, so the popup does not start the thirty seconds again.
    EXPECT_TRUE(hand.IsActiveSelf()) << "back once the popup closed";
}

TEST_F(FirstSessionGuideTest, LearnedHintsStayLearnedAfterARestart) {
    GameData::Get().UpdateStrength(100);
    controller().OnBtnSellClick();
    StepFrames(2);
    ASSERT_EQ(controller().guide.GetShown(), GuideHint::Buy);
    OpenScene();  // a new process on the same data
    StepFrames(2);
    EXPECT_EQ(controller().guide.GetLearned(), 1);
    // There is strength to sell again, which would bring up the sale hint if its bit had been
    // lost.
    GameData::Get().UpdateStrength(100);
    StepFrames(2);
    EXPECT_EQ(controller().guide.GetShown(), GuideHint::Buy) << "the sale hint is not shown again";
}

TEST_F(FirstSessionGuideTest, AMissingOrDamagedProgressIsANewInstallWithOneLogLine) {
    // AntiCheatPref adds its prefix to the keys it is given; the cases that go to the preferences
    // directly must use the full stored key.
    const std::string storeKey =
        std::string(TesselCommon::AntiCheatPref::prefix) + GuideProgress::PREF_KEY;
    struct Case {
        const char* what;
        std::function<void()> store;
    };
    // The lambdas run after the scene is reopened and read the world at that moment, not the one
    // from when the table was built. 99 and -5 both contain the bits 1 and 2, yet the expected
    // result is 0: a bad value is dropped whole, not masked.
    const Case cases[] = {
        {"missing", [&] { world->GetPreferences().DeleteKey(storeKey); }},
        {"not a number",
         [] { TesselCommon::AntiCheatPref::SetString(GuideProgress::PREF_KEY, "seven"); }},
        {"bits no hint has",
         [] { TesselCommon::AntiCheatPref::SetInt(GuideProgress::PREF_KEY, 99); }},
        {"negative", [] { TesselCommon::AntiCheatPref::SetInt(GuideProgress::PREF_KEY, -5); }},
        {"not enciphered", [&] { world->GetPreferences().SetString(storeKey, "%%not base64%%"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh disk for each case keeps the progress and strength of the previous one out of
        // it.
        disk = std::make_shared<TesselCommon::Testing::PreferenceDisk>();
        OpenScene();
        c.store();
        // The damaged value has to be on the disk before the next OpenScene, which reads it in a
        // new world.
        ASSERT_TRUE(world->GetPreferences().Save());
        // The first opening also finds no progress on the empty disk, so its lines are cleared and
        // the count covers the second reading alone.
        log.Clear();
        OpenScene();
        StepFrames(2);
        EXPECT_EQ(controller().guide.GetLearned(), 0);
        EXPECT_EQ(ProgressLines(), 1);
        GameData::Get().UpdateStrength(100);
        StepFrames(2);
        EXPECT_EQ(controller().guide.GetShown(), GuideHint::Sell) << "the first hint again";
    }
}

}  // namespace
}  // namespace Game
