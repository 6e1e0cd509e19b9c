// The controller's advertisement-driven actions in the game scene: the double sale, the
// boost buttons, the banner and periodic interstitial, the alternating boost offers and the
// offer an expensive unlock brings forward, played through the UI hit test.
#include "engine/Clock.h"
#include "engine/Scenes.h"
#include "engine/UISystem.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/PopupAutoClick.h"
#include "game/PopupSetting.h"
#include "game/PopupTemplates.h"
#include "game/PopupX2Speed.h"
#include "game/SceneFieldMap.h"
#include "game/ViewCurrentItem.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselAdsSdk.h"
#include "tests/game/GameFixture.h"
#include "tests/support/FakeAdsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace Game {
namespace {

// Drives the game scene through time and taps with a fake ad manager in place, and checks which
// ads, boosts and offers result. Tests change the remote configuration and then step the clock to
// either side of a due time; a timer already running keeps the period it started with, so new
// values count from the next one. An ad runs until the test calls its callback. Offers take turns
// through the controller's indexShowPopupOffer, and reading an offer with TakeOffer also closes it
// and uses up half a second.
class RewardedActionsTest : public Testing::GameFixture {
protected:
    void SetUp() override {
        StartWorld();
        // Installed before the scene loads, since the banner is already requested at scene start
        // and would otherwise not be recorded.
        Tessel::TesselAdsSdk::InstallManager(std::make_unique<Tessel::FakeAdsManager>(ads));
        GameScene::RegisterSprites(world->GetResources());
        PopupTemplates::Register(world->GetResources());
        world->GetScenes().Register(GameScene::NAME, GameScene::Build);
        world->GetScenes().Load(GameScene::NAME);
        world->Step(0.f);
    }
    void Tap(const std::string& field) {
        Engine::GameObject* o = SceneFieldMap::FindIn(*world, field);
        ASSERT_NE(o, nullptr) << field;
        const Engine::TapResult r = world->GetUI().TapObject(*o, field);
        ASSERT_TRUE(r.IsOk()) << r.Describe();
        StepFrames(1);
    }
    // Which offer popup is open ("x2", "auto" or ""), closing it.
    std::string TakeOffer() {
        // Looks first and steps 0.5 s afterwards, even when nothing is open, so each call has to
        // be counted in a test's timing. If both offers were open, it would report and close only
        // the double speed one.
        std::string open;
        if (PopupX2Speed::IsCreated()) {
            open = "x2";
            PopupX2Speed::INSTANCE().Close();
        } else if (PopupAutoClick::IsCreated()) {
            open = "auto";
            PopupAutoClick::INSTANCE().Close();
        }
        StepSeconds(0.5f);
        return open;
    }
    // Matches the whole recorded text including arguments, as in "SetBannerPosition 1".
    int Count(const std::string& call) {
        return static_cast<int>(std::count(ads.calls.begin(), ads.calls.end(), call));
    }
    GameData& Data() { return GameData::Get(); }

    Tessel::FakeAdsManager::Shared ads;
};

TEST_F(RewardedActionsTest, DoubleSaleAfterAWatchedAdAndNothingForAnEarlyClose) {
    // Sets the scale in force directly, so the sale is multiplied by 1.5 without buying an upgrade
    // first.
    GameManager::upgradeStepConfigEarningScale = UpgradeStepConfig{1.5f, 150};
    Data().UpdateStrength(1000);
    Tap("GameController.btnSellX2");
    ASSERT_TRUE(ads.onRewarded);
    ads.onRewarded(false);
    EXPECT_EQ(Data().strength, 1000) << "closed early: the strength stays";
    EXPECT_EQ(Data().coin, 0);
    Tap("GameController.btnSellX2");
    ads.onRewarded(true);
    EXPECT_EQ(Data().coin, 3000) << "1.5 x (2 x 1000)";
    EXPECT_EQ(Data().strength, 0);

    // Strength held at the top of its range (the record saturates): the double is held too.
    Data().UpdateStrength(INT64_MAX);
    // Twice the largest 64-bit value does not fit, and 3000 coins are already there. Both the
    // doubling and the addition must stop at the maximum instead of wrapping to a negative
    // balance.
    Tap("GameController.btnSellX2");
    ads.onRewarded(true);
    EXPECT_EQ(Data().coin, INT64_MAX);
    EXPECT_EQ(Data().strength, 0);
}

TEST_F(RewardedActionsTest, BoostButtonsStartTheirBoostOnlyForAWatchedAd) {
    Tap("GameController.btnX2Speed");
    // Ends the first ad early, so the boost seen further down can come only from the second one.
    ads.onRewarded(false);
    EXPECT_FALSE(ViewCurrentItem::Get().x2Speed);
    Tap("GameController.btnX2Speed");
    ads.onRewarded(true);
    Tap("GameController.btnAutoClick");
    ads.onRewarded(true);
    EXPECT_TRUE(ViewCurrentItem::Get().x2Speed);
    EXPECT_TRUE(ViewCurrentItem::Get().autoClick);
    GameController& controller = GameController::Get();
    Engine::GameObject& marked = world->CreateObject("marketingOnly");
    // The test button flips the active state of the objects in this list, and only when
    // isMarketingBuild is set: the first click changes nothing, the second hides the object and
    // the third shows it again.
    controller.listOb = {&marked};
    controller.OnBtnTestClick();
    EXPECT_TRUE(marked.IsActiveSelf()) << "not a marketing build: nothing";
    controller.isMarketingBuild = true;
    controller.OnBtnTestClick();
    EXPECT_FALSE(marked.IsActiveSelf());
    controller.OnBtnTestClick();
    EXPECT_TRUE(marked.IsActiveSelf());
}

TEST_F(RewardedActionsTest, BannerAtStartAndAnInterstitialAttemptEveryPeriod) {
    EXPECT_EQ(Count("SetBannerPosition 1"), 1) << "the bottom banner at scene start";
    EXPECT_EQ(Count("ShowBanner"), 1);
    // The first wait began at scene load with 60 s, so the period of 10 s applies from then on and
    // attempts fall at 60, 70, 80, 90 and 100 s. The zero below removes the initial delay before
    // interstitials are allowed.
    Tessel::RemoteConfig::CONFIG.timeToCheckShowInterstitialInGame = 10;
    Tessel::RemoteConfig::CONFIG.timeStartToShowInterstitial = 0.f;
    StepSeconds(59.f);
    EXPECT_EQ(Count("ShowInterstitial"), 0) << "the first wait was 60 s";
    StepSeconds(1.5f);
    EXPECT_EQ(Count("ShowInterstitial"), 1);
    // The fake ad stays open until its callback is called, so the test closes it before moving on.
    ads.onInterstitialClosed();
    StepSeconds(10.f);
    EXPECT_EQ(Count("ShowInterstitial"), 1) << "10 s after the last one: refused by the pacing";
    StepSeconds(20.f);  // refused at 80 and 90 s
    EXPECT_EQ(TakeOffer(), "x2")
        << "the scene's offer at 90 s, declined: else the next attempt waits for it";
    StepSeconds(9.5f);  // shown at 100 s
    EXPECT_EQ(Count("ShowInterstitial"), 2);
    // One at scene start and one for each of the five attempts, including the three refused by the
    // pacing.
    EXPECT_EQ(Count("ShowBanner"), 6) << "each attempt shows the banner again";
}

TEST_F(RewardedActionsTest, OffersAlternateAndAreSkippedWhileABoostRuns) {
    Tessel::RemoteConfig::CONFIG.timeToCheckShowPopupOffer = 5;
    Tessel::RemoteConfig::CONFIG.timeX2Speed = 8;
    StepSeconds(4.f);
    EXPECT_EQ(TakeOffer(), "") << "the first check is one full period after the start";
    // The scene's first timer was started with the default 90 s; later ones read 5 s.
    StepSeconds(86.5f);
    // The clock stands at 4 + 0.5 + 86.5 = 91 s, just past the first check at 90 s; the half
    // second is the one TakeOffer steps.
    EXPECT_EQ(TakeOffer(), "x2");
    StepSeconds(5.f);
    EXPECT_EQ(TakeOffer(), "auto");
    ViewCurrentItem::Get().SetX2Speed();
    StepSeconds(5.f);
    EXPECT_EQ(TakeOffer(), "") << "skipped while a boost runs";
    // The index counts offers shown, and an even value means double speed is next. Two were shown
    // and the skipped check added nothing, so the turn comes back to "x2".
    EXPECT_EQ(GameController::Get().indexShowPopupOffer, 2);
    StepSeconds(5.f);  // the boost ended at 8 s
    EXPECT_EQ(TakeOffer(), "x2");
}

TEST_F(RewardedActionsTest, AtTheFastestTimeScaleNoThanksStaysShownOnceItShowed) {
    // 90 s of game time pass in 0.9 real s: the offer timer shows each offer again every
    // 1.8 real s, within the 3 real seconds before its "No thanks" shows.
    world->GetClock().SetTimeScale(Engine::Clock::MAX_TIME_SCALE);
    // Bounded at 120 frames, two real seconds, so an offer that never opens fails the assertion
    // instead of hanging the test.
    for (int frame = 0; frame < 120 && !PopupX2Speed::IsCreated(); ++frame) StepFrames(1);
    ASSERT_TRUE(PopupX2Speed::IsCreated()) << "the first offer opens 0.9 real s after the start";
    StepSeconds(3.f);
    StepFrames(1);
    int hiddenFrames = 0;
    // Watches every frame for three more real seconds. The offer timer comes due about every 0.9 s
    // in that span, so a repeated opening that restarts the button's delay would show up as hidden
    // frames.
    for (int frame = 0; frame < 3 * 60; ++frame) {
        Engine::GameObject* decline = SceneFieldMap::FindIn(*world, "PopupX2Speed.btnNoThanks");
        hiddenFrames += !(decline && decline->IsActiveInHierarchy());
        StepFrames(1);
    }
    EXPECT_EQ(hiddenFrames, 0) << "expected No thanks shown from 3 real s after the opening on, "
                                  "got it hidden again in some frames";
    // The next offer waited for its turn while this one was open; the player declines it and
    // it scales out in a frame.
    EXPECT_FALSE(PopupAutoClick::IsCreated());
    Tap("PopupX2Speed.btnNoThanks");
    StepFrames(2);
    EXPECT_FALSE(PopupX2Speed::IsCreated());
}

TEST_F(RewardedActionsTest, APeriodThatIsNotPositiveIsLoggedAndTheDefaultTaken) {
    Tessel::RemoteConfig::CONFIG.timeToCheckShowPopupOffer = 0;
    Tessel::RemoteConfig::CONFIG.timeToCheckShowInterstitialInGame = -5;
    Tessel::RemoteConfig::CONFIG.timeStartToShowInterstitial = 0.f;
    // The interstitial's first wait of 60 s also began before the change, so by now both timers
    // have met their bad value once.
    StepSeconds(90.5f);  // the scene's first timer read 90 s before the value changed
    EXPECT_EQ(TakeOffer(), "x2");
    StepSeconds(1.f);
    EXPECT_EQ(TakeOffer(), "") << "declined offers would come back every frame";
    EXPECT_GE(log.Count(Engine::LogLevel::Warning, "timeToCheckShowPopupOffer"), 1);
    EXPECT_GE(log.Count(Engine::LogLevel::Warning, "timeToCheckShowInterstitialInGame"), 1);
    EXPECT_EQ(Count("ShowBanner"), 2)
        << "one interstitial attempt, at 60 s, each showing the banner";
    // About 177.5 s have passed here, short of 90 + 90 = 180 s; the last wait then goes beyond it.
    StepSeconds(85.f);
    EXPECT_EQ(TakeOffer(), "") << "the next offer comes the default 90 s later";
    StepSeconds(5.f);
    EXPECT_EQ(TakeOffer(), "auto");
}

TEST_F(RewardedActionsTest, AnExpensiveUnlockBringsAnOfferTwoRealSecondsLater) {
    // Game time stands still, so the scene's own offer timer cannot come due and any offer seen
    // here was brought by an unlock.
    world->GetClock().SetTimeScale(0.f);  // real time only
    // The price must exceed 500, not just reach it. The wait goes past the 2 s delay, so an offer
    // that was merely late would be noticed.
    Data().UnlockItem(5);                 // priced 500: at the threshold, no offer
    StepSeconds(2.5f);
    EXPECT_EQ(TakeOffer(), "");
    Data().UnlockItem(6);  // priced 600
    StepSeconds(1.9f);
    EXPECT_EQ(TakeOffer(), "") << "not before 2 s";
    StepSeconds(0.2f);
    // The look before this one stepped 0.5 s itself, so this one comes 1.9 + 0.5 + 0.2 = 2.6 s
    // after the unlock.
    EXPECT_EQ(TakeOffer(), "x2");
    EXPECT_EQ(GameController::Get().indexShowPopupOffer, 1);
}

TEST_F(RewardedActionsTest, AnUnlockOfferDueWhileAnotherIsOpenWaitsForItsNextTurn) {
    StepSeconds(88.5f);
    Data().UnlockItem(6);  // priced 600: brings an offer to 90.5 s, after the scene's at 90 s
    StepSeconds(2.5f);
    EXPECT_TRUE(PopupX2Speed::IsCreated());
    EXPECT_FALSE(PopupAutoClick::IsCreated()) << "a second offer opened over the first";
    // Only the scene's offer took a turn; the one brought by the unlock found it open and left the
    // index alone, so the auto boost is still next.
    EXPECT_EQ(GameController::Get().indexShowPopupOffer, 1);
    Tap("PopupX2Speed.btnAccept");
    ads.onRewarded(true);
    StepSeconds(0.5f);
    EXPECT_TRUE(ViewCurrentItem::Get().x2Speed);
    EXPECT_FALSE(ViewCurrentItem::Get().autoClick)
        << "only one boost was offered, so only one runs";
}

TEST_F(RewardedActionsTest, AnOfferWaitsWhileThePlayerIsBusy) {
    struct Case {
        const char* busy;
        std::function<void()> begin;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"the settings are open",
         [this] {
             Tap("GameController.btnSetting");
             // Long enough for the tap itself to no longer count as recent, so only the open
             // settings can hold the offer back.
             StepSeconds(1.5f);
         },
         [] { PopupSetting::INSTANCE().Close(); }},
        {"the other offer is open", [] { PopupAutoClick::INSTANCE().Show(); },
         [] { PopupAutoClick::INSTANCE().Close(); }},
        {"the screen was tapped half a second ago",
         [this] {
             Tap("GameController.btnLifting");
             StepSeconds(0.5f);
         },
         [this] { StepSeconds(0.5f); }},
        {"a full-screen ad covers the game", [this] { world->GetClock().SetGameTimeHeld(true); },
         [this] { world->GetClock().SetGameTimeHeld(false); }},
    };
    GameController& controller = GameController::Get();
    // All the cases together take only a few seconds, far less than the 90 s of the scene's own
    // offer timer, so the offers seen here come from the direct calls.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy);
        // The previous case ended with an offer shown, which moved the index on; without the reset
        // this one would bring the auto boost.
        controller.indexShowPopupOffer = 0;  // a double speed offer is next
        c.begin();
        controller.ShowPopupOffer();
        StepSeconds(0.5f);
        EXPECT_FALSE(PopupX2Speed::IsCreated()) << "the offer opened while the player was busy";
        EXPECT_EQ(controller.indexShowPopupOffer, 0) << "a skipped offer keeps its turn";
        c.end();
        // Gives a closing popup time to disappear, and in the tap case makes the tap two seconds
        // old by the next call.
        StepSeconds(0.5f);
        controller.ShowPopupOffer();
        EXPECT_EQ(TakeOffer(), "x2") << "once the player is free";
    }
}

TEST_F(RewardedActionsTest, ThePeriodicInterstitialWaitsWhileThePlayerIsBusy) {
    Tessel::RemoteConfig::CONFIG.timeToCheckShowInterstitialInGame = 10;
    Tessel::RemoteConfig::CONFIG.timeStartToShowInterstitial = 0.f;
    // The steps add up to 58 + 2.5 = 60.5, then 69.5, 70.5 and 80.5 s, each just past an attempt
    // or, at 69.5, half a second before one. The run ends before the scene's offer at 90 s could
    // get in the way.
    StepSeconds(58.f);
    Tap("GameController.btnSetting");
    StepSeconds(2.5f);
    EXPECT_EQ(Count("ShowInterstitial"), 0) << "the 60 s attempt came while the settings were open";
    PopupSetting::INSTANCE().Close();
    StepSeconds(9.f);
    Tap("GameController.btnLifting");
    StepSeconds(1.f);
    EXPECT_EQ(Count("ShowInterstitial"), 0) << "the 70 s attempt came half a second after a tap";
    StepSeconds(10.f);
    EXPECT_EQ(Count("ShowInterstitial"), 1) << "the 80 s attempt found the player free";
    // One at scene start and one each at 60, 70 and 80 s: being busy holds back the interstitial
    // but not the banner.
    EXPECT_EQ(Count("ShowBanner"), 4) << "the banner is shown again at every attempt all the same";
}

TEST_F(RewardedActionsTest, ARewardedUnlockTakesNoCoinsEquipsAndThenAsksForAnInterstitial) {
    Tap("ViewNextItem.btnBuyRewarded");
    ads.onRewarded(false);
    EXPECT_FALSE(Data().IsUnlocked(1)) << "closed early: still locked";
    // An ad closed early must not be followed by another one.
    EXPECT_EQ(Count("ShowInterstitial"), 0);
    Tessel::RemoteConfig::CONFIG.timeBetweenShowInterstitial =
        0.f;  // else judged from the ad's start
    Tap("ViewNextItem.btnBuyRewarded");
    ads.onRewarded(true);
    EXPECT_TRUE(Data().IsUnlocked(1));
    EXPECT_EQ(Data().itemIdUsed, 1);
    EXPECT_EQ(Data().coin, 0);
    // Calls are recorded in order, so the last entry shows that the interstitial came after the
    // rewarded ad and not before it.
    EXPECT_EQ(ads.calls.back(), "ShowInterstitial") << "asked for right after the unlock";
    // Stops the test here if nothing was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(Tessel::TesselAdsSdk::GetRecentShows().empty());
    EXPECT_EQ(Tessel::TesselAdsSdk::GetRecentShows().back().placement,
              "Game_UnlockItem_BtnBuyRewarded");
}

}  // namespace
}  // namespace Game
