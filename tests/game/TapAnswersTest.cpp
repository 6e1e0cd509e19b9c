// Answers to taps that cannot act and the boosts' badges, in the game scene: coin buttons
// of the bag and upgrade popups grey while the coins fall short and shake at such a tap, a
// locked bag cell shakes, and a running boost shows a badge with m:ss where its button was.
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "game/BoostBadge.h"
#include "game/CoinButtonLook.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/GameScene.h"
#include "game/ItemBag.h"
#include "game/NoRewardToast.h"
#include "game/PopupBag.h"
#include "game/PopupTemplates.h"
#include "game/SceneFieldMap.h"
#include "game/TapShake.h"
#include "game/UiBuilder.h"
#include "game/ViewCurrentItem.h"
#include "sdk/TesselAdsSdk.h"
#include "tests/game/GameFixture.h"
#include "tests/support/FakeAdsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace Game {
namespace {

// Plays the built game scene through taps queued at screen positions, then reads the outcome from
// colours, anchored positions, active flags and the game data. Fields are looked up by their scene
// names, so a test reaches a popup's parts only after the tap that opens it. Two plain tables
// first pin the shake curve and the clock text that the scene tests rely on. Time moves only when
// a test steps it, which lets a check land in the middle of a shake or just before a note goes
// away.
class TapAnswersTest : public Testing::GameFixture {
protected:
    // Sprites, popup templates and the scene builder are registered before the load. The
    // zero-second step then runs a frame without moving time on.
    void SetUp() override {
        StartWorld();
        GameScene::RegisterSprites(world->GetResources());
        PopupTemplates::Register(world->GetResources());
        world->GetScenes().Register(GameScene::NAME, GameScene::Build);
        world->GetScenes().Load(GameScene::NAME);
        world->Step(0.f);
    }
    // Throws with the field's name when nothing is found, so a wrong name ends the test with a
    // readable message and callers can use the reference unchecked.
    Engine::GameObject& Field(const std::string& name) {
        Engine::GameObject* o = SceneFieldMap::FindIn(*world, name);
        if (!o) throw std::runtime_error("no field " + name);
        return *o;
    }
    // A tap at the object's centre on the screen, as a finger would land (no check that
    // a button takes it), delivered in the next frame.
    void TapAt(const std::string& name) {
        Engine::GameObject& o = Field(name);
        // The object's rectangle is in canvas units while a tap is queued in screen pixels, so it
        // is converted by the object's own canvas first.
        const Engine::Rect r =
            Engine::Canvas::Of(o)->CanvasToScreen(o.GetTransform().GetWorldRect());
        world->QueueTap(r.GetCenter());
        StepFrames(1);
    }
    // Takes the bare name of a GameController button. The 0.4 s after the tap give the popup time
    // to come up before a test reads or taps its parts.
    void Open(const std::string& button) {
        TapAt("GameController." + button);
        StepSeconds(0.4f);
    }
    glm::vec4 ColorOf(const std::string& name) {
        return Field(name).GetComponent<Engine::Image>()->GetColor();
    }
    glm::vec2 PlaceOf(const std::string& name) {
        return Field(name).GetTransform().GetAnchoredPosition();
    }
    GameData& Data() { return GameData::Get(); }

    Tessel::FakeAdsManager::Shared ads;  // outlives the world, whose teardown drops the manager
};

TEST(TapShakeTest, SwingsSidewaysAndEndsAtRest) {
    EXPECT_EQ(TapShake::OffsetAt(0.f), 0.f);
    EXPECT_EQ(TapShake::OffsetAt(TapShake::SECONDS), 0.f);
    // Ages past the end and NaN give exactly zero, so a finished shake leaves no remainder. The
    // scene tests compare the place afterwards with exact equality.
    EXPECT_EQ(TapShake::OffsetAt(10.f), 0.f);
    EXPECT_EQ(TapShake::OffsetAt(std::numeric_limits<float>::quiet_NaN()), 0.f);
    // One swing lasts SECONDS / SWINGS. A quarter of it is the first peak and three quarters the
    // opposite one, where the lower limit of 0.7 allows for the fading.
    const float quarter = TapShake::SECONDS / (4.f * TapShake::SWINGS);
    EXPECT_GT(TapShake::OffsetAt(quarter), TapShake::AMPLITUDE * 0.8f) << "out to one side";
    EXPECT_LT(TapShake::OffsetAt(3.f * quarter), -TapShake::AMPLITUDE * 0.7f) << "then the other";
    EXPECT_LT(std::abs(TapShake::OffsetAt(TapShake::SECONDS - quarter)),
              std::abs(TapShake::OffsetAt(quarter)))
        << "and dies away";
}

// Fractions are dropped, not rounded: 119.6 s reads 1:59 and 0.4 s reads 0:00. Minutes run on past
// an hour, and negative or NaN times read as zero.
TEST(BoostBadgeTest, ShowsTheWholeSecondsLeftAsMinutesAndSeconds) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {120.f, "2:00"}, {119.6f, "1:59"},  {65.f, "1:05"},
        {5.9f, "0:05"},  {0.4f, "0:00"},    {0.f, "0:00"},
        {-3.f, "0:00"},  {3600.f, "60:00"}, {std::numeric_limits<float>::quiet_NaN(), "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(BoostBadge::FormatClock(c.seconds), c.text) << c.seconds;
}

TEST_F(TapAnswersTest, TheBagsCoinButtonGreysUntilTheCoinsCoverThePriceAndShakesWhenShort) {
    // UpdateCoin takes a change, not a total: 99 here and 1 further down make exactly the price of
    // 100.
    Data().UpdateCoin(99);
    Open("btnBag");
    TapAt("ItemBag[1].btnSelect");
    // The resting place is read before the first tap on the button, as any later reading could
    // fall within a shake.
    const glm::vec2 rest = PlaceOf("PopupBag.btnBuyCoin");
    EXPECT_EQ(ColorOf("PopupBag.btnBuyCoin"), UiBuilder::GREY) << "99 coins, price 100";

    TapAt("PopupBag.btnBuyCoin");
    EXPECT_EQ(Data().itemIdUsed, 0) << "the tap still buys nothing";
    StepSeconds(0.05f);
    EXPECT_NE(PlaceOf("PopupBag.btnBuyCoin").x, rest.x) << "it shakes";
    EXPECT_EQ(PlaceOf("PopupBag.btnBuyCoin").y, rest.y) << "sideways only";
    StepSeconds(0.5f);
    EXPECT_EQ(PlaceOf("PopupBag.btnBuyCoin"), rest) << "and comes back to its place";

    Data().UpdateCoin(1);
    // The button's colour follows the coins in the next frame, so one is run before looking.
    StepFrames(1);
    EXPECT_EQ(ColorOf("PopupBag.btnBuyCoin"), UiBuilder::GREEN) << "100 coins cover it";
    TapAt("PopupBag.btnBuyCoin");
    EXPECT_EQ(Data().itemIdUsed, 1);
    // Paying leaves 0 coins, less than the price. A check made after the purchase would therefore
    // take this tap for a short one and shake.
    EXPECT_FALSE(Field("PopupBag.btnBuyCoin").GetComponent<TapShake>()->IsShaking())
        << "a purchase that goes through does not shake, though it spent the coins";
}

TEST_F(TapAnswersTest, EachUpgradeCoinButtonIsJudgedAgainstItsOwnNextPrice) {
    // The next steps cost 100 (lifting speed) and 150 (earning scale).
    const struct {
        std::int64_t coins;
        bool speedCovered, earningCovered;
    } cases[] = {{0, false, false},  {99, false, false}, {100, true, false},
                 {149, true, false}, {150, true, true},  {5000, true, true}};
    Open("btnUpgrade");
    for (const auto& c : cases) {
        // Passes the difference that brings the balance to the case's amount: from 99 to 100 it
        // adds 1.
        Data().UpdateCoin(c.coins - Data().coin);
        StepFrames(1);
        for (const auto& [button, covered] :
             {std::pair{"PopupUpgrade.btnUpgradeLiftingSpeedCoin", c.speedCovered},
              std::pair{"PopupUpgrade.btnUpgradeEarningScaleCoin", c.earningCovered}}) {
            // Comparing the two booleans checks both directions: grey when the price is not
            // covered, and not grey when it is.
            EXPECT_EQ(ColorOf(button) == UiBuilder::GREY, !covered) << button << " " << c.coins;
            EXPECT_EQ(Field(button).GetComponent<CoinButtonLook>()->IsCovered(), covered);
        }
    }
    // Empties the balance left at 5000 by the last case, so that the tap below falls short.
    Data().UpdateCoin(-Data().coin);
    StepFrames(1);
    TapAt("PopupUpgrade.btnUpgradeEarningScaleCoin");
    StepSeconds(0.05f);
    EXPECT_TRUE(
        Field("PopupUpgrade.btnUpgradeEarningScaleCoin").GetComponent<TapShake>()->IsShaking());
    EXPECT_FALSE(
        Field("PopupUpgrade.btnUpgradeLiftingSpeedCoin").GetComponent<TapShake>()->IsShaking())
        << "only the tapped one";
    EXPECT_EQ(Data().upgradeEarningScale, 0);
}

TEST_F(TapAnswersTest, ALockedCellShakesAtATapAndStaysUnselected) {
    Open("btnBag");
    const glm::vec2 rest = PlaceOf("ItemBag[3].btnSelect");
    TapAt("ItemBag[3].btnSelect");
    StepSeconds(0.05f);
    EXPECT_NE(PlaceOf("ItemBag[3].btnSelect").x, rest.x) << "the locked cell shakes";
    // The selection is checked before it is read through. Id 0 is what the popup holds without any
    // cell having been chosen here.
    ASSERT_TRUE(PopupBag::INSTANCE().itemConfigSelected);
    EXPECT_EQ(PopupBag::INSTANCE().itemConfigSelected->id, 0) << "and is not selected";
    StepSeconds(0.5f);
    EXPECT_EQ(PlaceOf("ItemBag[3].btnSelect"), rest);

    // Nothing is bought in this test, yet cell 1 can be selected: a locked cell is not the same as
    // one not yet bought.
    TapAt("ItemBag[1].btnSelect");
    StepSeconds(0.05f);
    EXPECT_FALSE(Field("ItemBag[1].btnSelect").GetComponent<TapShake>()->IsShaking())
        << "a cell that can be selected does not shake";
    EXPECT_EQ(PopupBag::INSTANCE().itemConfigSelected->id, 1);
}

TEST_F(TapAnswersTest, ARunningBoostShowsABadgeWithItsClockWhereItsButtonWas) {
    struct Boost {
        const char* button;
        const char* badge;
        void (ViewCurrentItem::*start)();
    };
    for (const Boost& boost :
         {Boost{"GameController.btnX2Speed", "ViewCurrentItem.countDownX2Speed",
                &ViewCurrentItem::SetX2Speed},
          Boost{"GameController.btnAutoClick", "ViewCurrentItem.countDownAutoClick",
                &ViewCurrentItem::SetAutoClick}}) {
        SCOPED_TRACE(boost.badge);
        Engine::GameObject& button = Field(boost.button);
        Engine::GameObject& badge = Field(boost.badge);
        EXPECT_FALSE(badge.IsActiveInHierarchy());
        // Taken while the button still shows, to compare with the badge that replaces it.
        const Engine::Rect place = button.GetTransform().GetWorldRect();
        (ViewCurrentItem::Get().*boost.start)();
        // Of 120 s, 118.5 are left, which the clock shows as 1:58. Stopping in mid-second keeps
        // small frame errors from changing the text.
        StepSeconds(1.5f);
        EXPECT_FALSE(button.IsActiveInHierarchy());
        ASSERT_TRUE(badge.IsActiveInHierarchy());
        const Engine::Rect at = badge.GetTransform().GetWorldRect();
        EXPECT_EQ(at.min, place.min);
        EXPECT_EQ(at.max, place.max) << "the badge stands in the button's place";
        const Engine::Transform* time = badge.GetTransform().Find("textTime");
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->GetGameObject().GetComponent<Engine::Label>()->GetText(), "1:58");
        const Engine::Transform* icon = badge.GetTransform().Find("icon");
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(icon->GetGameObject().GetComponent<Engine::Image>()->GetSprite(), nullptr)
            << "with the boost's icon";
        // Together with the 1.5 s already run this passes the boost's end, and the next boost
        // starts with the first one over.
        StepSeconds(120.f);
        EXPECT_FALSE(badge.IsActiveInHierarchy()) << "gone with the boost";
        EXPECT_TRUE(button.IsActiveInHierarchy());
    }
}

TEST_F(TapAnswersTest, ARewardedAdClosedEarlySaysNoRewardBrieflyAndAWatchedOneDoesNot) {
    Tessel::TesselAdsSdk::InstallManager(std::make_unique<Tessel::FakeAdsManager>(ads));
    Engine::GameObject& note = Field("GameScene.noRewardNote");
    EXPECT_FALSE(note.IsActiveInHierarchy());
    Open("btnBag");
    TapAt("ItemBag[1].btnSelect");

    TapAt("PopupBag.btnBuyRewarded");
    ASSERT_TRUE(ads.onRewarded);
    // The test plays the end of the ad itself by calling the callback the popup left with the fake
    // manager: true for watched, false for closed early.
    ads.onRewarded(true);
    StepFrames(1);
    EXPECT_FALSE(note.IsActiveInHierarchy()) << "a watched ad pays and says nothing";

    // The watched ad has paid for item 1, so the second round needs another item that is still not
    // unlocked.
    TapAt("ItemBag[2].btnSelect");
    TapAt("PopupBag.btnBuyRewarded");
    ASSERT_TRUE(ads.onRewarded);
    ads.onRewarded(false);
    // Checked without running a frame: the callback itself must bring the note up.
    EXPECT_TRUE(note.IsActiveInHierarchy());
    const Engine::Transform* text = note.GetTransform().Find("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetGameObject().GetComponent<Engine::Label>()->GetText(), "No reward");
    EXPECT_FALSE(Data().IsUnlocked(2));
    // Stops 0.2 s short of the note's time, and the next step ends 0.2 s past it, so frame
    // rounding cannot tip either check.
    StepSeconds(NoRewardToast::SECONDS - 0.2f);
    EXPECT_TRUE(note.IsActiveInHierarchy()) << "for a moment";
    StepSeconds(0.4f);
    EXPECT_FALSE(note.IsActiveInHierarchy()) << "then gone";
}

}  // namespace
}  // namespace Game
