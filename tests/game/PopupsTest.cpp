// The game's popups in the game scene, opened from its buttons and played through the UI
// hit test: the item bag and its cells, the upgrade popup, the boost offers and the
// settings, and a popup whose template is missing.
#include "engine/AudioSource.h"
#include "engine/Clock.h"
#include "engine/PreferenceStore.h"
#include "engine/Scenes.h"
#include "engine/UISystem.h"
#include "framework/SoundManager.h"
#include "game/GameConfig.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/ItemBag.h"
#include "game/PopupAutoClick.h"
#include "game/PopupBag.h"
#include "game/PopupSetting.h"
#include "game/PopupTemplates.h"
#include "game/PopupUpgrade.h"
#include "game/PopupX2Speed.h"
#include "game/SceneFieldMap.h"
#include "game/ViewCurrentItem.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselAdsSdk.h"
#include "tests/game/GameFixture.h"
#include "tests/support/FakeAdsManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace Game {
namespace {

// Loads the game scene into a fresh world for each test and plays its popups as a player would,
// then checks the player's data, the visible objects and the recorded advertisement calls. Objects
// are addressed by field name, such as "ItemBag[1].btnSelect", and a popup's fields can be found
// only while that popup is open. Tap goes through the hit test and steps one frame, while opening
// and closing also need time stepped for their animations. A test ends a rewarded ad itself, by
// calling the callback held in ads with true for watched or false for closed early.
class PopupsTest : public Testing::GameFixture {
protected:
    void SetUp() override { OpenScene(true); }
    // Starts a new world, so a test may call it again to begin afresh. Sprites, templates and the
    // scene builder must be registered before Load, and the step of 0 s runs a frame without
    // moving the clock, so that fields can be looked up right after.
    void OpenScene(bool withTemplates) {
        // Set before the world starts; the vibration test counts the requests recorded from then
        // on.
        recordHaptics = true;
        StartWorld();
        GameScene::RegisterSprites(world->GetResources());
        if (withTemplates) PopupTemplates::Register(world->GetResources());
        world->GetScenes().Register(GameScene::NAME, GameScene::Build);
        world->GetScenes().Load(GameScene::NAME);
        world->Step(0.f);
    }
    // The object a field of the scene or of an open popup refers to, or nullptr.
    Engine::GameObject* Field(const std::string& name) {
        return SceneFieldMap::FindIn(*world, name);
    }
    // A missing object counts as not shown. A false result therefore also comes from a closed
    // popup or a misspelt name, so a negative check proves little unless the popup is known to be
    // open.
    bool Shown(const std::string& name) {
        Engine::GameObject* o = Field(name);
        return o && o->IsActiveInHierarchy();
    }
    // Taps through the hit test, as a player would, and delivers the tap.
    void Tap(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the test that called it: the test goes on
        // with the tap undone and may report further failures that follow from the first.
        Engine::GameObject* o = Field(name);
        ASSERT_NE(o, nullptr) << "no field " << name;
        Engine::TapResult r = world->GetUI().TapObject(*o, name);
        ASSERT_TRUE(r.IsOk()) << r.Describe();
        StepFrames(1);
    }
    // Takes the bare button name and adds the controller's prefix, so it opens popups only from
    // the scene's own buttons, not from inside another popup.
    void Open(const std::string& button) {
        Tap("GameController." + button);
        StepSeconds(0.4f);  // the show animation
    }
    std::string Text(const std::string& name) {
        Engine::GameObject* o = Field(name);
        return o ? o->GetComponent<Engine::Label>()->GetText() : "<none>";
    }
    // The bag must be open, as neither the field nor the component is checked. The ItemBag
    // component sits on the same object as the select button, which is why the lookup goes through
    // btnSelect.
    ItemBag& Cell(int id) {
        return *Field(fmt::format("ItemBag[{}].btnSelect", id))->GetComponent<ItemBag>();
    }
    // "in use", "owned", "next", "locked" markers shown on a cell, in that order.
    std::string Markers(int id) {
        // Markers shown together are joined with "+", so comparing with the single word "owner"
        // also proves that the other three are hidden; two at once would give "selected+owner".
        std::string out;
        for (const char* m : {"selected", "owner", "price", "locked"})
            if (Shown(fmt::format("ItemBag[{}].{}", id, m)))
                out += std::string(out.empty() ? "" : "+") + m;
        return out;
    }
    // Left out of SetUp on purpose of the tests that need the game without an ad manager. The SDK
    // takes ownership of the fake, so tests follow it through the shared ads state instead.
    void InstallAds() {
        Tessel::TesselAdsSdk::InstallManager(std::make_unique<Tessel::FakeAdsManager>(ads));
    }
    GameData& Data() { return GameData::Get(); }

    // The callback stays set after it has been called, so a test that plays several ads clears it
    // in between when it has to prove that a new one started.
    Tessel::FakeAdsManager::Shared ads;
};

// --- the item bag

TEST_F(PopupsTest, ANewPlayersBagMarksAndTintsEachCell) {
    Open("btnBag");
    ASSERT_TRUE(PopupBag::IsCreated());
    EXPECT_EQ(Markers(0), "selected");
    EXPECT_EQ(Markers(1), "price");
    EXPECT_EQ(Text("ItemBag[1].textPrice"), "100");
    // With item 0 in use, only item 1 is on sale. Items 2 to 9 come later, so they are locked and
    // their buttons do not react.
    for (int id = 2; id < 10; ++id) {
        EXPECT_EQ(Markers(id), "locked") << "item " << id;
        EXPECT_FALSE(Cell(id).btnSelect->IsInteractable()) << "item " << id;
    }
    EXPECT_EQ(Cell(0).imgBg->GetColor(), Cell(0).colorEquipped);
    EXPECT_EQ(Cell(1).imgBg->GetColor(), Cell(1).colorNextUnlock);
    EXPECT_EQ(Cell(2).imgBg->GetColor(), Cell(2).colorNormal);
    // The bag opens on the item in use, so its details offer neither equipping nor buying.
    EXPECT_TRUE(Shown("PopupBag.equiped"));
    EXPECT_FALSE(Shown("PopupBag.btnEquip") || Shown("PopupBag.btnBuyCoin") ||
                 Shown("PopupBag.btnBuyRewarded"));
    EXPECT_EQ(Text("PopupBag.textStrength"), "Strength 1");

    // The selection tint lies over the state tint only while the cell is selected; choosing
    // another cell has to bring the state tint back.
    Tap("ItemBag[1].btnSelect");
    EXPECT_EQ(Cell(1).imgBg->GetColor(), Cell(1).colorSelect);
    EXPECT_TRUE(Shown("PopupBag.btnBuyCoin") && Shown("PopupBag.btnBuyRewarded"));
    Tap("ItemBag[0].btnSelect");
    EXPECT_EQ(Cell(1).imgBg->GetColor(), Cell(1).colorNextUnlock)
        << "the next item gets its tint back";
    EXPECT_EQ(Cell(0).imgBg->GetColor(), Cell(0).colorEquipped);
    // Calls the hit test directly, because Tap would turn the expected refusal into a failure.
    EXPECT_FALSE(world->GetUI().TapObject(*Field("ItemBag[3].btnSelect"), "locked").IsOk());
}

TEST_F(PopupsTest, EquippingAnOlderItemMovesTheMarkersAndTheNextItemViews) {
    // Owning both items sets up the case where the item after the one in use is already owned,
    // which a rule looking only at the order of the ids would put on sale.
    Data().UnlockItem(1);
    Data().UnlockItem(2);
    Open("btnBag");
    Tap("ItemBag[1].btnSelect");
    ASSERT_TRUE(Shown("PopupBag.btnEquip"));
    Tap("PopupBag.btnEquip");
    EXPECT_EQ(Data().itemIdUsed, 1);
    EXPECT_EQ(Markers(1), "selected");
    EXPECT_EQ(Markers(0), "owner");
    EXPECT_EQ(Markers(2), "owner") << "the next after the item in use, but owned: not for sale";
    EXPECT_EQ(Cell(2).imgBg->GetColor(), Cell(2).colorNormal);
    EXPECT_TRUE(Shown("PopupBag.equiped"));
    EXPECT_FALSE(Shown("PopupBag.btnEquip"));
    // The view follows the item in use, not what is left to buy: item 1 is in use, so it names
    // item 2 although that is owned.
    EXPECT_EQ(Text("ViewNextItem.textItemName"), GameConfig::Get().listItem[2].name);

    Tap("ItemBag[2].btnSelect");
    EXPECT_TRUE(Shown("PopupBag.btnEquip"));
    EXPECT_FALSE(Shown("PopupBag.btnBuyCoin") || Shown("PopupBag.btnBuyRewarded"));

    Tap("PopupBag.btnClose");
    // The popup lives on while it animates out, so IsCreated turns false only after this wait.
    StepSeconds(0.3f);
    EXPECT_FALSE(PopupBag::IsCreated());
}

TEST_F(PopupsTest, AnOwnedItemIsOnlyPutInUseByEitherWayOfGettingIt) {
    InstallAds();
    Data().UnlockItem(1);
    Data().UnlockItem(2);
    Data().UseItem(1);
    Data().UpdateCoin(500);
    Open("btnBag");
    // Counts entries instead of asking IsUnlocked, which could not tell one entry from two.
    const auto entriesOfItem2 = [&] {
        return std::count_if(Data().listItemUnlock.begin(), Data().listItemUnlock.end(),
                             [](const ItemData& i) { return i.id == 2; });
    };
    // Clicks left over from before the item was owned.
    for (void (PopupBag::*click)() :
         {&PopupBag::OnBtnBuyCoinClick, &PopupBag::OnBtnBuyRewardedClick}) {
        // Puts item 1 back in use for both passes; otherwise the second would start with item 2
        // already equipped and its click would prove nothing.
        Data().UseItem(1);
        // The selection decides which item the click handler acts on. The handlers are then called
        // directly, since the buy buttons are hidden for an owned item and could not be tapped.
        Tap("ItemBag[2].btnSelect");
        (PopupBag::INSTANCE().*click)();
        EXPECT_EQ(Data().itemIdUsed, 2);
        EXPECT_EQ(Data().coin, 500) << "no coins for an owned item";
        EXPECT_EQ(entriesOfItem2(), 1) << "no second entry";
        EXPECT_EQ(std::count(ads.calls.begin(), ads.calls.end(), "ShowRewarded"), 0)
            << "no advertisement for an owned item";
        EXPECT_TRUE(Shown("PopupBag.equiped"));
    }
}

TEST_F(PopupsTest, APriceBelowZeroThatBypassedTheChecksBuysNothing) {
    // As if the configuration's check had let the prices through.
    auto config = std::make_shared<GameConfig>(GameConfig::Get());
    // The smallest 64-bit value is the hardest case: subtracting it from a balance of 10 does not
    // fit the type. The prices are changed in a copy, which then replaces the shared configuration
    // before any popup opens.
    config->listItem[1].priceCoin = std::numeric_limits<std::int64_t>::min();
    // Both upgrades start at 0, so index 1 is the step on sale. Paying -100 from 10 coins would
    // leave 10 + 100 = 110.
    config->listUpgradeLiftingSpeed[1].priceCoin = -100;
    config->listUpgradeEarningScale[1].priceCoin = std::numeric_limits<std::int64_t>::min();
    GameConfig::INSTANCE = config;
    Data().UpdateCoin(10);
    Open("btnBag");
    Tap("ItemBag[1].btnSelect");
    Tap("PopupBag.btnBuyCoin");
    EXPECT_FALSE(Data().IsUnlocked(1));
    Tap("PopupBag.btnClose");
    // The bag must be gone before the next tap, or it could still cover the upgrade button in the
    // hit test.
    StepSeconds(0.3f);
    Open("btnUpgrade");
    Tap("PopupUpgrade.btnUpgradeLiftingSpeedCoin");
    Tap("PopupUpgrade.btnUpgradeEarningScaleCoin");
    EXPECT_EQ(Data().upgradeLiftingSpeed, 0);
    EXPECT_EQ(Data().upgradeEarningScale, 0);
    EXPECT_EQ(Data().coin, 10) << "a price is never paid to the player";
    // One error for each refused purchase: the item, the lifting speed and the earning scale.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "is below 0"), 3);
}

TEST_F(PopupsTest, BuyingWithCoinsEqualToThePriceUnlocksAndEquips) {
    // UpdateCoin adds to the balance, so this tries 99 coins and, after the later 1, exactly 100.
    // The second purchase leaves 100 - 100 = 0.
    Data().UpdateCoin(99);
    Open("btnBag");
    Tap("ItemBag[1].btnSelect");
    Tap("PopupBag.btnBuyCoin");
    EXPECT_EQ(Data().itemIdUsed, 0) << "99 coins do not buy a 100-coin item";
    Data().UpdateCoin(1);
    Tap("PopupBag.btnBuyCoin");
    EXPECT_EQ(Data().coin, 0);
    EXPECT_EQ(Data().itemIdUsed, 1);
    EXPECT_TRUE(Data().IsUnlocked(1));
    EXPECT_EQ(Markers(1), "selected");
    // Equipping item 1 moves the sale on by one: item 2 turns from locked to priced, and its
    // button starts to react.
    EXPECT_EQ(Markers(2), "price");
    EXPECT_TRUE(Cell(2).btnSelect->IsInteractable());
    EXPECT_TRUE(Shown("PopupBag.equiped"));
}

TEST_F(PopupsTest, TheRemoteCapDecidesTheRewardedButton) {
    struct Case {
        std::int64_t cap;
        bool rewarded;
    };
    for (Case c : {Case{99, false}, Case{100, true}}) {
        // Item 1 costs 100, so the two caps lie on either side of the limit: 99 hides the rewarded
        // button and 100, equal to the price, still allows it. The cap is set before the bag
        // opens, and the bag is closed after each case so that the next one judges it anew.
        Tessel::RemoteConfig::CONFIG.maxPriceCoinToGetSkinByRewarded = c.cap;
        Open("btnBag");
        Tap("ItemBag[1].btnSelect");
        EXPECT_TRUE(Shown("PopupBag.btnBuyCoin")) << "cap " << c.cap;
        EXPECT_EQ(Shown("PopupBag.btnBuyRewarded"), c.rewarded) << "cap " << c.cap;
        Tap("PopupBag.btnClose");
        StepSeconds(0.3f);
    }
}

TEST_F(PopupsTest, ARewardedUnlockNeedsAWatchedAd) {
    Open("btnBag");
    Tap("ItemBag[1].btnSelect");
    Tap("PopupBag.btnBuyRewarded");
    EXPECT_FALSE(Data().IsUnlocked(1)) << "no ad manager: the facade answers false";
    // The manager arrives while the bag is open, so the same button must work on a second tap
    // after the first one came to nothing.
    InstallAds();
    Tap("PopupBag.btnBuyRewarded");
    ASSERT_TRUE(ads.onRewarded);
    ads.onRewarded(true);
    EXPECT_TRUE(Data().IsUnlocked(1));
    EXPECT_EQ(Data().itemIdUsed, 1);
    // The player never had the 100 coins the item costs, so the ad alone paid for it.
    EXPECT_EQ(Data().coin, 0);
}

// --- the upgrade popup

TEST_F(PopupsTest, ValueTextsAreTheFloatsShortestForm) {
    // The argument is the float nearest to 0.8, whose stray digits must not reach the player.
    // Trailing zeros are dropped too, and 1.2345678 is rounded to seven significant digits,
    // 1.234568.
    EXPECT_EQ(PopupUpgrade::LiftingSpeedText(0.80000001f), "0.8 sec");
    EXPECT_EQ(PopupUpgrade::LiftingSpeedText(1.f), "1 sec");
    EXPECT_EQ(PopupUpgrade::EarningScaleText(1.5f), "x1.5");
    EXPECT_EQ(PopupUpgrade::EarningScaleText(1.2345678f), "x1.234568");
}

TEST_F(PopupsTest, ATrackBoughtAtExactlyItsPricesEndsAtMax) {
    // The two steps cost 100 and 200, so 300 coins pay for the whole track and leave nothing.
    Data().UpdateCoin(300);
    Open("btnUpgrade");
    // The text gives the value the next step would bring, not the current one: a new player's lift
    // takes 1 s while 0.8 is on offer. After one purchase it reads 0.6, and after the last there
    // is nothing left to offer but "MAX".
    EXPECT_EQ(Text("PopupUpgrade.textValueLiftingSpeed"), "0.8 sec");
    EXPECT_EQ(Text("PopupUpgrade.textPriceUpgradeLiftingSpeed"), "100");
    EXPECT_EQ(Text("PopupUpgrade.textValueEarningScale"), "x1.5");
    Tap("PopupUpgrade.btnUpgradeLiftingSpeedCoin");
    EXPECT_EQ(Data().coin, 200);
    EXPECT_EQ(Text("PopupUpgrade.textValueLiftingSpeed"), "0.6 sec");
    Tap("PopupUpgrade.btnUpgradeLiftingSpeedCoin");
    EXPECT_EQ(Data().coin, 0);
    EXPECT_EQ(Data().upgradeLiftingSpeed, 2);
    EXPECT_EQ(Text("PopupUpgrade.textValueLiftingSpeed"), "MAX");
    EXPECT_FALSE(Shown("PopupUpgrade.btnUpgradeLiftingSpeedCoin") ||
                 Shown("PopupUpgrade.btnUpgradeLiftingSpeedRewarded"));
    EXPECT_TRUE(Shown("PopupUpgrade.btnUpgradeEarningScaleCoin") &&
                Shown("PopupUpgrade.btnUpgradeEarningScaleRewarded"))
        << "the other track is unaffected";
    Tap("PopupUpgrade.btnUpgradeEarningScaleCoin");
    EXPECT_EQ(Data().upgradeEarningScale, 0) << "no coins left: nothing happens";
    EXPECT_TRUE(Shown("PopupUpgrade.btnUpgradeEarningScaleCoin"));
}

TEST_F(PopupsTest, TheLiftingTimeChangesAtTheNextCycle) {
    ViewCurrentItem& cycle = ViewCurrentItem::Get();
    Tap("GameController.btnLifting");  // a lift of 1 s under way
    ASSERT_FALSE(cycle.IsWaiting());
    ASSERT_FLOAT_EQ(cycle.GetCurrentMaxTime(), 1.f);
    Data().UpdateCoin(100);
    Open("btnUpgrade");
    Tap("PopupUpgrade.btnUpgradeLiftingSpeedCoin");
    // Opening the popup and tapping take 0.4 s and a few frames, well within the 1 s lift, so the
    // first lift is still running here.
    EXPECT_FLOAT_EQ(cycle.GetCurrentMaxTime(), 1.f) << "the running lift keeps its time";
    // This is the time a new lift will take, already updated by the purchase, unlike the time of
    // the phase under way.
    EXPECT_FLOAT_EQ(cycle.GetTimeLifting(), 0.8f);
    // The first loop runs the current lift out and the second waits for the next one to begin. The
    // bound of 600 frames makes a stuck cycle fail the check below instead of hanging the test.
    for (int i = 0; i < 600 && !cycle.IsWaiting(); ++i) StepFrames(1);
    for (int i = 0; i < 600 && cycle.IsWaiting(); ++i) StepFrames(1);
    EXPECT_FLOAT_EQ(cycle.GetCurrentMaxTime(), 0.8f);
}

TEST_F(PopupsTest, ARewardedUpgradeTakesNoCoins) {
    InstallAds();
    // Too few for the first earning step, which costs 150, so only the ad can raise it.
    Data().UpdateCoin(50);
    Open("btnUpgrade");
    Tap("PopupUpgrade.btnUpgradeEarningScaleRewarded");
    ads.onRewarded(false);
    EXPECT_EQ(Data().upgradeEarningScale, 0);
    Tap("PopupUpgrade.btnUpgradeEarningScaleRewarded");
    ads.onRewarded(true);
    EXPECT_EQ(Data().upgradeEarningScale, 1);
    EXPECT_EQ(Data().coin, 50);
    // The scale now in force is the first step's 1.5; the text has moved on to the second step.
    EXPECT_EQ(Text("PopupUpgrade.textValueEarningScale"), "x2");
}

TEST_F(PopupsTest, TheUpgradeMarkerIsJudgedAgainstTheStepAfterTheRaise) {
    // Lifting-speed steps cost 100 then 200, the first earning-scale step 150. Each case
    // leaves coins that covered the step just raised but cover neither step now next.
    struct Case {
        const char* how;
        std::int64_t coins;
        const char* button;
    };
    // By coins, 220 - 100 leaves 120; by ad, the 120 stay untouched. Either way 120 covers the 100
    // of the first step but neither 150 nor 200.
    for (Case c : {Case{"coins", 220, "btnUpgradeLiftingSpeedCoin"},
                   Case{"rewarded", 120, "btnUpgradeLiftingSpeedRewarded"}}) {
        SCOPED_TRACE(c.how);
        // Must come before the scene is opened again, or the second case would start with the
        // upgrade raised by the first.
        disk = std::make_shared<TesselCommon::Testing::PreferenceDisk>();  // a new player
        OpenScene(true);
        InstallAds();
        Data().UpdateCoin(c.coins);
        ASSERT_TRUE(Shown("GameController.waringUpgrade")) << "the 100-coin step is affordable";
        Open("btnUpgrade");
        Tap(std::string("PopupUpgrade.") + c.button);
        // Only the rewarded case has an ad to finish; the coin purchase starts none and leaves the
        // callback empty.
        if (ads.onRewarded) ads.onRewarded(true);
        ads.onRewarded = nullptr;
        ASSERT_EQ(Data().upgradeLiftingSpeed, 1);
        // A marker judged before the level went up would compare 120 coins with the old price of
        // 100 and stay on.
        EXPECT_FALSE(Shown("GameController.waringUpgrade"))
            << Data().coin << " coins buy neither the 200-coin nor the 150-coin step";
    }
}

// --- the boost offers

TEST_F(PopupsTest, NoThanksShowsAfterThreeSecondsOfRealTime) {
    PopupX2Speed::INSTANCE().Show();
    StepFrames(1);
    EXPECT_EQ(Text("PopupX2Speed.textTime"), "120s");
    // Stops game time, so only a wait measured in real time can bring the button up. The waits of
    // 2.9 s and 0.2 s lie on either side of the 3 s limit.
    world->GetClock().SetTimeScale(0.f);
    StepSeconds(2.9f);
    EXPECT_FALSE(Shown("PopupX2Speed.btnNoThanks"));
    StepSeconds(0.2f);
    EXPECT_TRUE(Shown("PopupX2Speed.btnNoThanks")) << "real time runs at time scale 0";
    world->GetClock().SetTimeScale(1.f);
    Tap("PopupX2Speed.btnNoThanks");
    StepSeconds(0.3f);
    EXPECT_FALSE(PopupX2Speed::IsCreated());
    EXPECT_FALSE(ViewCurrentItem::Get().x2Speed);
}

TEST_F(PopupsTest, AcceptingGrantsTheBoostOnlyForAWatchedAd) {
    PopupAutoClick::INSTANCE().Show();
    StepSeconds(0.4f);
    // With no ad manager installed the offer cannot be paid for, so accepting closes it and grants
    // nothing.
    Tap("PopupAutoClick.btnAccept");
    StepSeconds(0.3f);
    EXPECT_FALSE(PopupAutoClick::IsCreated()) << "no ad ready: closed at once";
    EXPECT_FALSE(ViewCurrentItem::Get().autoClick);

    InstallAds();
    // Set before the offer opens, because its text is expected to show this duration.
    Tessel::RemoteConfig::CONFIG.timeAutoClick = 30;
    PopupAutoClick::INSTANCE().Show();
    StepSeconds(0.4f);
    EXPECT_EQ(Text("PopupAutoClick.textTime"), "30s");
    Tap("PopupAutoClick.btnAccept");
    ads.onRewarded(true);
    EXPECT_TRUE(ViewCurrentItem::Get().autoClick);
    StepSeconds(0.3f);
    EXPECT_FALSE(PopupAutoClick::IsCreated());

    PopupX2Speed::INSTANCE().Show();
    StepSeconds(0.4f);
    Tap("PopupX2Speed.btnAccept");
    ads.onRewarded(true);
    EXPECT_TRUE(ViewCurrentItem::Get().x2Speed);
}

TEST_F(PopupsTest, EachOfferSaysWhatItsBoostDoes) {
    // Lifts follow one another anyway; the auto boost takes the rest between them away.
    PopupAutoClick::INSTANCE().Show();
    StepSeconds(0.4f);
    EXPECT_EQ(Text("PopupAutoClick.pitch"), "No rest between lifts for");
    // Closed and given time to disappear before the other offer opens, so the two never overlap.
    PopupAutoClick::INSTANCE().Close();
    StepSeconds(0.4f);
    PopupX2Speed::INSTANCE().Show();
    StepSeconds(0.4f);
    EXPECT_EQ(Text("PopupX2Speed.pitch"), "Lift twice as fast for");
}

TEST_F(PopupsTest, AWatchedAdIsPaidEvenWhenItsPopupClosedMeanwhile) {
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* watch;
        std::function<void()> close;
        std::function<bool()> paid;
    };
    // The two offer classes are closed by the same steps, so the lambda takes either type.
    const auto closeOffer = [this](auto& popup) {
        popup.Close();
        StepSeconds(0.3f);
    };
    // The cases share one world and one player. That works because each reward is a different one,
    // so a reward paid by an earlier case cannot make a later check pass.
    const Case cases[] = {
        {"double speed offer", [] { PopupX2Speed::INSTANCE().Show(); }, "PopupX2Speed.btnAccept",
         [&] { closeOffer(PopupX2Speed::INSTANCE()); },
         [] { return ViewCurrentItem::Get().x2Speed; }},
        {"auto-lift offer", [] { PopupAutoClick::INSTANCE().Show(); }, "PopupAutoClick.btnAccept",
         [&] { closeOffer(PopupAutoClick::INSTANCE()); },
         [] { return ViewCurrentItem::Get().autoClick; }},
        {"bag",
         [this] {
             Open("btnBag");
             Tap("ItemBag[1].btnSelect");
         },
         "PopupBag.btnBuyRewarded", [this] { Tap("PopupBag.btnClose"); },
         [this] { return Data().IsUnlocked(1) && Data().itemIdUsed == 1; }},
        {"upgrade", [this] { Open("btnUpgrade"); }, "PopupUpgrade.btnUpgradeEarningScaleRewarded",
         [this] { Tap("PopupUpgrade.btnClose"); },
         [this] { return Data().upgradeEarningScale == 1; }},
    };
    InstallAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // The offers are opened without a wait of their own, so their show animation is stepped
        // here; the bag and the upgrade popup have already had theirs.
        StepSeconds(0.4f);
        Tap(c.watch);
        ASSERT_TRUE(ads.onRewarded) << "the ad is playing";
        c.close();
        StepSeconds(0.3f);
        ASSERT_FALSE(PopupX2Speed::IsCreated() || PopupAutoClick::IsCreated() ||
                     PopupBag::IsCreated() || PopupUpgrade::IsCreated())
            << "the popup is gone before the ad ends";
        // The ad ends after its popup has been destroyed, so the reward has to be paid without
        // using the popup object.
        ads.onRewarded(true);
        // Cleared so that the check on the next pass sees a newly started ad and not this one's
        // callback.
        ads.onRewarded = nullptr;
        EXPECT_TRUE(c.paid()) << "the watched reward was dropped";
        EXPECT_EQ(Data().coin, 0);
    }
}

// --- the settings

TEST_F(PopupsTest, EachSwitchIsStoredUnderItsKeyAtTheTap) {
    struct Case {
        const char* on;
        const char* off;
        const char* key;
    };
    Open("btnSetting");
    for (Case c : {Case{"btnMusicOn", "btnMusicOff", "onMusic"},
                   Case{"btnSoundOn", "btnSoundOff", "onSound"},
                   Case{"btnVibrationOn", "btnVibrationOff", "onVibration"}}) {
        // The visible button names the present state and tapping it switches to the other: a tap
        // on the "On" button stores 0 and brings up the "Off" button.
        const std::string on = std::string("PopupSetting.") + c.on,
                          off = std::string("PopupSetting.") + c.off;
        EXPECT_TRUE(Shown(on) && !Shown(off)) << c.key;
        Tap(on);
        // The default of -1 tells a key that was never stored from a stored 0.
        EXPECT_EQ(world->GetPreferences().GetInt(c.key, -1), 0) << c.key;
        EXPECT_TRUE(Shown(off) && !Shown(on)) << c.key;
        Tap(off);
        EXPECT_EQ(world->GetPreferences().GetInt(c.key, -1), 1) << c.key;
    }
}

TEST_F(PopupsTest, MusicIsMutedAndRestoredAndVibrationOffDropsRequests) {
    Engine::AudioSource& music = *world->Find("Music")->GetComponent<Engine::AudioSource>();
    const float volume = music.GetVolume();
    // With a volume of 0 to begin with, muting and restoring would both pass without doing
    // anything.
    ASSERT_GT(volume, 0.f);
    Open("btnSetting");
    Tap("PopupSetting.btnMusicOn");
    EXPECT_EQ(music.GetVolume(), 0.f);
    Tap("PopupSetting.btnMusicOff");
    EXPECT_EQ(music.GetVolume(), volume);

    Tap("PopupSetting.btnVibrationOn");
    // Read after the switch is off. The later count of exactly one more also means that tapping
    // the switch back on adds no request of its own.
    const size_t before = haptics->GetRequests().size();
    TesselCommon::SoundManager::VibrateMedium();
    EXPECT_EQ(haptics->GetRequests().size(), before) << "a request while vibration is off";
    Tap("PopupSetting.btnVibrationOff");
    TesselCommon::SoundManager::VibrateMedium();
    EXPECT_EQ(haptics->GetRequests().size(), before + 1);
}

// --- bad input

TEST_F(PopupsTest, AMissingTemplateIsLoggedAndTheGameGoesOn) {
    // Replaces the world SetUp made with one that lacks the popup templates.
    OpenScene(false);
    // Drops what was logged so far, so the error counted below comes from opening the bag.
    log.Clear();
    Tap("GameController.btnBag");
    StepSeconds(0.4f);
    EXPECT_GE(log.Count(Engine::LogLevel::Error, "Prefabs/Popup/PopupBag"), 1);
    // The popup object exists and bears its name even without a template, so code that asks for
    // the instance still gets one.
    ASSERT_TRUE(PopupBag::IsCreated());
    EXPECT_EQ(PopupBag::INSTANCE().GetName(), "PopupBag");
    // Tap fails if the hit test is blocked, so this shows that the empty popup does not catch
    // input; the second tap on the bag button then meets a popup that already exists.
    Tap("GameController.btnLifting");  // nothing covers the screen
    Tap("GameController.btnBag");
}

}  // namespace
}  // namespace Game
