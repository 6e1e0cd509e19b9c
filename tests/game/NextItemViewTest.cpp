// The next-item views: what they show, the coin and rewarded buttons against the coins and
// the remote price cap, the coin purchase through the controller's reload, and hiding for
// good at the end of the item list.
#include "engine/MissingObjectError.h"
#include "engine/UISystem.h"
#include "game/GameConfig.h"
#include "game/GameData.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselAdsSdk.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ItemPanelsScene.h"
#include "tests/support/FakeAdsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace Game {
namespace {

using Testing::GameFixture;
using Testing::ItemPanelsScene;

// Drives the two next-item views through the real controller and data: a test changes coins or the
// item in use, or taps a button by name, and reads what the views show. Changes in GameData are
// announced on the bus, and the controller, inactive but still bound, answers a change of item by
// reloading the views with the items that follow. Some tests call InitItem themselves to put a
// chosen or altered item on offer. TearDown fails on logged errors, so a test that provokes one
// has to clear the log.
class NextItemViewTest : public GameFixture {
protected:
    void SetUp() override {
        StartWorld();
        scene = std::make_unique<ItemPanelsScene>(*world);
    }
    // Nothing in the scene may fail on the way (the engine logs escaped errors).
    void TearDown() override {
        for (const ::Testing::RecordingLogSink::Line& line : log.Lines())
            EXPECT_NE(line.level, Engine::LogLevel::Error) << line.text;
    }

    // Points into the loaded configuration, so tests that need another price change a copy.
    static const ItemConfig* Item(std::int32_t id) { return GameConfig::Get().GetItemConfig(id); }
    ViewNextItem& next() { return *scene->next; }
    ViewNextItem2& second() { return *scene->second; }
    // Reads the button's own switch, which says nothing about whether the card around it is shown.
    static bool Shown(const Engine::Handle<Engine::Button>& button) {
        return button->GetGameObject().IsActiveSelf();
    }
    // Taps by object name and steps one frame, so the handler and what it sets off have run when
    // this returns. A hidden button is not found and fails the check.
    void Tap(const char* name) {
        const Engine::TapResult tap = world->GetUI().TapObject(name);
        ASSERT_TRUE(tap.IsOk()) << tap.Describe();
        world->Step(FRAME);
    }

    std::unique_ptr<ItemPanelsScene> scene;
};

TEST_F(NextItemViewTest, CoinsEqualToThePriceBuyTheItemAndTheControllerMovesTheOfferOn) {
    GameData& data = GameData::Get();
    // Item 1 costs exactly 100, which tests the equal side of the comparison.
    data.UpdateCoin(100);
    next().InitItem(Item(1));
    EXPECT_EQ(next().textItemName->GetText(), "Item1");
    EXPECT_EQ(next().textItemStrength->GetText(), "2");
    EXPECT_EQ(next().imgIcon->GetSprite()->path, "Icons/item1");
    EXPECT_EQ(next().imgIcon->GetTransform().GetSizeDelta(), glm::vec2(96.f, 96.f));
    EXPECT_EQ(next().textPriceCoin->GetText(), "100");
    EXPECT_EQ(next().textPriceCoinDisable->GetText(), "100");
    EXPECT_TRUE(Shown(next().btnBuyCoin));
    EXPECT_FALSE(Shown(next().btnBuyCoinDisable));

    Tap("btnBuyCoin");
    EXPECT_EQ(data.coin, 0);
    EXPECT_EQ(data.itemIdUsed, 1);
    EXPECT_TRUE(data.IsUnlocked(1));
    // The view was not given a new item here: the purchase put item 1 in use, and the controller
    // answered that by offering item 2. It costs 200 and no coins are left, so the greyed button
    // shows.
    EXPECT_EQ(next().itemConfig->id, 2) << "the controller's reload offers the following item";
    EXPECT_FALSE(Shown(next().btnBuyCoin));
    EXPECT_TRUE(Shown(next().btnBuyCoinDisable));
    EXPECT_EQ(scene->current->textItemName->GetText(), "Item1");
}

TEST_F(NextItemViewTest, AnOwnedItemOnOfferIsShownAsOwnedAndOnlyPutInUse) {
    GameData& data = GameData::Get();
    data.UnlockItem(1);
    data.UseItem(0);  // back on an older item: the owned item 1 is the one offered
    data.UpdateCoin(150);
    // The controller's reload filled the view when item 0 was put in use. The test stops here if
    // that failed, as the rest depends on item 1 being on offer.
    ASSERT_EQ(next().itemConfig->id, 1);
    EXPECT_EQ(next().textPriceCoin->GetText(), "OWNED");
    EXPECT_FALSE(Shown(next().btnBuyRewarded));
    data.UpdateCoin(-100);  // below the price of 100; an owned item needs none
    EXPECT_TRUE(Shown(next().btnBuyCoin));
    EXPECT_FALSE(Shown(next().btnBuyCoinDisable));

    // The fake manager is moved into the SDK, while this record stays with the test and shows the
    // calls made to it.
    Tessel::FakeAdsManager::Shared ads;
    Tessel::TesselAdsSdk::InstallManager(std::make_unique<Tessel::FakeAdsManager>(ads));
    const auto entriesOfItem1 = [&] {
        return std::count_if(data.listItemUnlock.begin(), data.listItemUnlock.end(),
                             [](const ItemData& i) { return i.id == 1; });
    };
    Tap("btnBuyCoin");
    EXPECT_EQ(data.itemIdUsed, 1);
    // 150 - 100 left 50 coins, and the tap must not change that.
    EXPECT_EQ(data.coin, 50) << "no coins for an owned item";
    EXPECT_EQ(entriesOfItem1(), 1) << "no second entry";

    // Item 0 goes back in use so that the click below has something to change. The handler is
    // called directly because the rewarded button is hidden for an owned item and could not be
    // tapped.
    data.UseItem(0);
    next().OnBtnBuyRewardedClick();  // a click left over from before the item was owned
    EXPECT_EQ(data.itemIdUsed, 1);
    EXPECT_EQ(entriesOfItem1(), 1);
    EXPECT_EQ(std::count(ads.calls.begin(), ads.calls.end(), "ShowRewarded"), 0)
        << "no advertisement for an owned item";
    EXPECT_EQ(std::count(ads.calls.begin(), ads.calls.end(), "ShowInterstitial"), 0);
}

TEST_F(NextItemViewTest, APriceBelowZeroThatBypassedTheChecksBuysNothing) {
    GameData& data = GameData::Get();
    data.UpdateCoin(10);
    // -1 is the nearest price below the limit. The lowest 64-bit value has no positive
    // counterpart, so code that negates the price to pay it would overflow.
    for (const std::int64_t price : {std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
        SCOPED_TRACE(price);
        ItemConfig item = *Item(1);
        item.priceCoin = price;
        next().InitItem(&item);
        // With 10 coins a price below 0 counts as affordable, so the buy button is shown and the
        // tap reaches the purchase, which has to refuse it.
        Tap("btnBuyCoin");
        EXPECT_EQ(data.coin, 10) << "a price is never paid to the player";
        EXPECT_FALSE(data.IsUnlocked(1));
        // Exactly one line per attempt. Clearing the log afterwards also lets the second price
        // start its count from 0.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "is below 0"), 1);
        log.Clear();  // the fixture refuses error lines
    }
}

TEST_F(NextItemViewTest, CoinsOneBelowThePriceShowTheGreyedButtonWhichDoesNothing) {
    GameData& data = GameData::Get();
    data.UpdateCoin(99);
    next().InitItem(Item(1));
    EXPECT_FALSE(Shown(next().btnBuyCoin));
    EXPECT_TRUE(Shown(next().btnBuyCoinDisable));
    EXPECT_EQ(world->GetUI().TapObject("btnBuyCoin").status, Engine::TapStatus::NotFound)
        << "the hidden buy button cannot be tapped";

    Tap("btnBuyCoinDisable");
    // The handler checks the coins again by itself and does not rely on the button being hidden.
    next().OnBtnBuyCoinClick();  // a stale click after the coins fell short
    EXPECT_EQ(data.coin, 99);
    EXPECT_EQ(data.itemIdUsed, 0);
    EXPECT_FALSE(data.IsUnlocked(1));
}

TEST_F(NextItemViewTest, TheRewardedButtonShowsUpToTheRemoteCapOrInAMarketingBuild) {
    struct Case {
        std::int64_t price;
        bool marketing;
        bool shown;
    };
    // The cap is inclusive: 300000 still shows the button, one coin more hides it, and a marketing
    // build shows it regardless.
    const Case cases[] = {
        {300000, false, true},
        {300001, false, false},
        {300001, true, true},
    };
    // The prices above are chosen around this cap, so another default would make the cases
    // meaningless.
    ASSERT_EQ(Tessel::RemoteConfig::CONFIG.maxPriceCoinToGetSkinByRewarded, 300000);
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("price {}, marketing {}", c.price, c.marketing));
        ItemConfig item = *Item(5);
        item.priceCoin = c.price;
        // Has to be set before InitItem, which decides whether the button is shown.
        scene->controller->isMarketingBuild = c.marketing;
        next().InitItem(&item);
        EXPECT_EQ(Shown(next().btnBuyRewarded), c.shown);
        // The shortened price drops the remainder, so 300001 also reads 300K.
        EXPECT_EQ(next().textPriceCoin->GetText(), "300K");
        // Beside the rewarded button where the scene put it, or alone in the middle of the
        // room the two take (305 to 620), both coin buttons alike.
        const float x = c.shown ? 400.f : 462.5f;
        // The third case follows the centred one, so it also proves that the buttons return from
        // 462.5 to 400 and that the shift does not add up.
        EXPECT_FLOAT_EQ(next().btnBuyCoin->GetTransform().GetAnchoredPosition().x, x);
        EXPECT_FLOAT_EQ(next().btnBuyCoinDisable->GetTransform().GetAnchoredPosition().x, x);
    }
}

TEST_F(NextItemViewTest, CoinAnnouncementsSwitchTheBuyButtonsWithoutReloading) {
    GameData& data = GameData::Get();
    // The view is already bound to the coin event but has no item yet, so its handler must cope
    // with that.
    data.UpdateCoin(50);  // before any item: nothing to refresh
    next().InitItem(Item(2));
    EXPECT_TRUE(Shown(next().btnBuyCoinDisable));
    // 50 + 150 = 200 meets the price of item 2 exactly; taking one coin away below leaves 199 and
    // switches the buttons back.
    data.UpdateCoin(150);
    EXPECT_TRUE(Shown(next().btnBuyCoin)) << "the coins now cover 200";
    EXPECT_FALSE(Shown(next().btnBuyCoinDisable));
    data.UpdateCoin(-1);
    EXPECT_FALSE(Shown(next().btnBuyCoin));
    EXPECT_TRUE(Shown(next().btnBuyCoinDisable));
}

TEST_F(NextItemViewTest, TheLastItemHidesBothViewsForTheRestOfTheScene) {
    GameData& data = GameData::Get();
    // The list ends at item 9, so from item 7 both views can still be filled, with items 8 and 9.
    data.UseItem(7);
    EXPECT_EQ(next().textItemName->GetText(), "Item8");
    EXPECT_EQ(second().textItemName->GetText(), "Item9");
    EXPECT_EQ(second().textItemStrength->GetText(), "10");
    EXPECT_EQ(second().imgIcon->GetSprite()->path, "Icons/item9");

    data.UseItem(8);
    EXPECT_TRUE(next().GetGameObject().IsActiveSelf());
    EXPECT_FALSE(second().GetGameObject().IsActiveSelf()) << "fewer than two items follow";
    // Nothing follows item 9, so the first view hides as well.
    data.UseItem(9);
    EXPECT_FALSE(next().GetGameObject().IsActiveSelf());
    EXPECT_EQ(next().itemConfig->id, 9) << "the former item is kept";

    // Items 3 and 4 follow again and the views take their data, but neither is switched back on.
    data.UseItem(2);
    EXPECT_EQ(next().textItemName->GetText(), "Item3") << "refilled";
    EXPECT_EQ(second().textItemName->GetText(), "Item4");
    EXPECT_FALSE(next().GetGameObject().IsActiveSelf()) << "but hidden for good";
    EXPECT_FALSE(second().GetGameObject().IsActiveSelf());
    EXPECT_TRUE(next().GetEventDicInThis().contains(EventConst::UPDATE_COIN))
        << "still bound while hidden";
    EXPECT_TRUE(second().GetEventDicInThis().empty()) << "the second view binds nothing";
}

TEST_F(NextItemViewTest, InstancesReadAbsentOnceDestroyed) {
    EXPECT_TRUE(ViewNextItem::Exists());
    EXPECT_TRUE(ViewNextItem2::Exists());
    EXPECT_TRUE(ViewCurrentItem::Exists());
    world->Destroy(next().GetGameObject());
    world->Destroy(second().GetGameObject());
    world->Destroy(scene->current->GetGameObject());
    // The views read as absent after this step, which carries out the destruction asked for above.
    world->Step(FRAME);
    EXPECT_FALSE(ViewNextItem::Exists());
    EXPECT_THROW(ViewNextItem::Get(), Engine::MissingObjectError);
    EXPECT_THROW(ViewNextItem2::Get(), Engine::MissingObjectError);
    EXPECT_THROW(ViewCurrentItem::Get(), Engine::MissingObjectError);
    GameData::Get().UpdateCoin(10);  // the bus no longer reaches the destroyed view
}

}  // namespace
}  // namespace Game
