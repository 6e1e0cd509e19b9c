// The configuration's checks and lookups, and the progress record's operations, events and
// saves across restarts.
#include "engine/PreferenceStore.h"
#include "framework/AntiCheatPref.h"
#include "framework/EventBehaviour.h"
#include "framework/EventHandlerMethod.h"
#include "framework/RecordJson.h"
#include "game/GameConfig.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/ItemConfigHandle.h"
#include "game/ItemModels.h"
#include "game/UpdateCoinEvent.h"
#include "game/UpdateStrengthEvent.h"
#include "game/UseItemEvent.h"
#include "tests/game/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Game {

// Journals the game's three events with the record's values seen at that moment.
class EventJournal : public TesselCommon::EventBehaviour {
public:
    // Entries are kept in order of arrival and compared as a whole list, so a missing, repeated or
    // misplaced event fails the test.
    std::vector<std::string> seen;

    TESSEL_EVENT_HANDLER(EventJournal, EventUpdateCoin,
                         TesselCommon::EventAttribute(EventConst::UPDATE_COIN, true));
    // The value is read from the record and not from the event, so the entry shows that the record
    // had already changed when the event was sent.
    void EventUpdateCoin(const UpdateCoinEvent&) {
        seen.push_back("coin=" + std::to_string(GameData::Get().coin));
    }

    TESSEL_EVENT_HANDLER(EventJournal, EventUpdateStrength,
                         TesselCommon::EventAttribute(EventConst::UPDATE_STRENGTH, true));
    void EventUpdateStrength(const UpdateStrengthEvent&) {
        seen.push_back("strength=" + std::to_string(GameData::Get().strength));
    }

    TESSEL_EVENT_HANDLER(EventJournal, EventUseItem,
                         TesselCommon::EventAttribute(EventConst::USE_ITEM, true));
    // Unlocking and using an item both send this event; the flag in the event is what tells them
    // apart, as the record alone shows just the item in use.
    void EventUseItem(const UseItemEvent& e) {
        seen.push_back(fmt::format("use={} new={}", GameData::Get().itemIdUsed, e.isUnlockNewItem));
    }
};

// Journals, at each of the game's events, the record as the store holds it then (deciphered
// from the stored text), so a test sees whether the save came before or after the event.
class StoredRecordJournal : public TesselCommon::EventBehaviour {
public:
    std::vector<std::string> seen;

    // The fallback text cannot be mistaken for a JSON record, so an entry also tells when nothing
    // had been saved yet.
    static std::string StoredRecord() {
        return TesselCommon::AntiCheatPref::GetString("GameData", "<nothing stored>");
    }
    TESSEL_EVENT_HANDLER(StoredRecordJournal, EventUpdateCoin,
                         TesselCommon::EventAttribute(EventConst::UPDATE_COIN, true));
    void EventUpdateCoin(const UpdateCoinEvent&) { seen.push_back("coin " + StoredRecord()); }
    TESSEL_EVENT_HANDLER(StoredRecordJournal, EventUseItem,
                         TesselCommon::EventAttribute(EventConst::USE_ITEM, true));
    void EventUseItem(const UseItemEvent&) { seen.push_back("use " + StoredRecord()); }
};

namespace {

using Testing::GameFixture;
using Testing::SmallConfig;

class GameModelTest : public GameFixture {
protected:
    void SetUp() override { StartWorld(); }
    std::string Stored() {
        world->GetPreferences().Save();
        return TesselCommon::RecordJson::ToText(GameData::Get());
    }
};

TEST_F(GameModelTest, NewPlayerStartsWithItemZeroAndIsWrittenInTheFixedForm) {
    // The whole text is compared, so the order of the fields counts as well as their values. The
    // cipher text test further down depends on this same form.
    EXPECT_EQ(
        TesselCommon::RecordJson::ToText(GameData::Get()),
        R"({"coin":0,"strength":0,"totalStrength":0,"listItemUnlock":[{"id":0}],"itemIdUsed":0,)"
        R"("bestHeightFt":7,"upgradeLiftingSpeed":0,"upgradeEarningScale":0})");
    EXPECT_TRUE(GameData::Get().IsUnlocked(0));
    EXPECT_TRUE(GameData::Get().IsUsed(0));
    // Item 0 is in use from the start, so the next one to unlock is 1.
    EXPECT_TRUE(GameData::Get().IsNextUnlock(1));
}

TEST_F(GameModelTest, OperationsAnnounceAndSaveAndSurviveARestart) {
    // The journal is added before the first operation, so that it is there to receive each event.
    EventJournal& journal = *world->CreateObject("journal").AddComponent<EventJournal>();
    GameData& data = GameData::Get();
    data.UpdateStrength(40);
    data.UpdateCoin(300);
    // 300 - 500 would give -200, but the balance stops at 0 and the event is still sent, which the
    // journal shows as "coin=0".
    data.UpdateCoin(-500);
    data.UpdateStrength(-40);
    data.UnlockItem(3);
    // A repeated unlock is not filtered out: it adds a second entry for item 3 to the list and
    // sends its event again.
    data.UnlockItem(3);
    data.UseItem(1);
    // A new player's best is 7, and only a greater height counts as a new best, so an equal one
    // returns false.
    EXPECT_FALSE(data.UpdateHeightFt(7));
    EXPECT_TRUE(data.UpdateHeightFt(8));
    EXPECT_EQ(journal.seen,
              (std::vector<std::string>{"strength=40", "coin=300", "coin=0", "strength=0",
                                        "use=3 new=true", "use=3 new=true", "use=1 new=false"}));
    EXPECT_EQ(data.totalStrength, 40) << "a loss does not lower the total";

    // The test makes no save of its own before the restart; what comes back relies on the saves
    // made by the operations and this one frame.
    StepFrames(1);
    Restart();
    // The restart destroyed the old world and ran start-up again, so the record is fetched anew
    // instead of being read through the earlier reference.
    GameData& again = GameData::Get();
    EXPECT_EQ(again.itemIdUsed, 1);
    EXPECT_EQ(again.bestHeightFt, 8);
    EXPECT_EQ(again.totalStrength, 40);
    ASSERT_EQ(again.listItemUnlock.size(), 4u) << "0, 3, 3, and one more 0 from this start";
    EXPECT_EQ(again.listItemUnlock.back().id, 0);
    EXPECT_TRUE(again.IsNextUnlock(2)) << "the next item follows the item in use, owned or not";
}

TEST_F(GameModelTest, TheStoredTextOfANewRecordIsItsKnownCipherText) {
    // Made once with the OpenSSL command line (the development key text):
    //   printf %s '<record>' | openssl enc -des-ede -K $(printf %s devliftcheat | md5sum) \
    //     -nosalt -base64 -A
    if (TesselCommon::AntiCheatPref::Encrypt("abc") != "irB33+/iC2o=")
        GTEST_SKIP() << "built with another LIFT_ANTICHEAT_KEY than the development one";
    // Start-up does not store a new player's record, as the next test's first journal entry shows,
    // so it has to be saved here before it can be read.
    GameData::Save();
    // The text is read straight from the preference store, past the deciphering, so a change of
    // key, cipher or record form makes the comparison fail.
    EXPECT_EQ(world->GetPreferences().GetString("anticheat_GameData"),
              "3k15zEzyxUQXJPAEKrD5Lqd1Vcm50826bFTxqf9ULhL/efwXtIgdCx0D9g8iffYA7TDHDyvrRSZ6oNc3Vsux"
              "pT6k7q26aM4yyYdV+W5VwAZAWTXM4wQBLZyF/LxWFBk33/QhP8RNiC6bHBBrpp0Bhg1CPi5DusUMHx8ZSic5"
              "tKHgHw0dF4VrEwp0jUJpx/DW6fRvg8OfkIA=");
}

TEST_F(GameModelTest, CoinsAreSavedAfterTheirEventAndItemsBeforeTheirs) {
    StoredRecordJournal& journal =
        *world->CreateObject("journal").AddComponent<StoredRecordJournal>();
    GameData& data = GameData::Get();
    data.UpdateCoin(300);
    data.UnlockItem(2);
    data.UseItem(1);
    // Builds the expected stored text from the three values that vary in this test; the doubled
    // braces are fmt's escape for single ones.
    const auto stored = [](const char* coin, const char* unlocked, int used) {
        return fmt::format(R"({{"coin":{},"strength":0,"totalStrength":0,"listItemUnlock":[{}],)"
                           R"("itemIdUsed":{},"bestHeightFt":7,"upgradeLiftingSpeed":0,)"
                           R"("upgradeEarningScale":0}})",
                           coin, unlocked, used);
    };
    // The size is asserted, not merely expected, because the lines below index the list and must
    // not run on a shorter one.
    ASSERT_EQ(journal.seen.size(), 3u);
    EXPECT_EQ(journal.seen[0], "coin <nothing stored>") << "UpdateCoin saves after its event";
    // The 300 coins are present because the earlier coin update had saved by then. The item in use
    // is 2 because unlocking an item also puts it in use.
    EXPECT_EQ(journal.seen[1], "use " + stored("300", R"({"id":0},{"id":2})", 2))
        << "UnlockItem saves before its event";
    EXPECT_EQ(journal.seen[2], "use " + stored("300", R"({"id":0},{"id":2})", 1))
        << "UseItem saves before its event";
}

TEST_F(GameModelTest, SavedItemThatTheConfigurationLacksFallsBackToItemZero) {
    // Unlocking also puts item 9 in use, the last of the ten, so the record saved here refers to
    // an item that five items cannot provide.
    GameData::Get().UnlockItem(9);
    GameData::Get().UpdateCoin(1234);
    StepFrames(1);
    // The new world reads the same disk, but its configuration holds only the ids 0 to 4.
    StartWorld(SmallConfig(5));
    EXPECT_EQ(GameData::Get().itemIdUsed, 0);
    EXPECT_EQ(GameData::Get().coin, 1234) << "the rest of the record is kept";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "uses item 9"), 1);
}

TEST_F(GameModelTest, LookupsAtTheEndsOfTheLists) {
    const GameConfig& config = GameConfig::Get();
    EXPECT_EQ(config.GetNextItemConfig(8)->id, 9);
    EXPECT_EQ(config.GetNextItemConfig(9), nullptr);
    // This lookup goes two items ahead: from 7 it reaches 9, and from 8 it would need item 10, so
    // the result is null.
    EXPECT_EQ(config.GetNextItemConfig2(7)->id, 9);
    EXPECT_EQ(config.GetNextItemConfig2(8), nullptr);
    // An id that is not in the list gives null, the same answer as for the last item.
    EXPECT_EQ(config.GetNextItemConfig(42), nullptr);
    // The small configuration gives no names; this one is derived from the model path
    // "Models/item3".
    EXPECT_EQ(config.GetItemConfig(3)->name, "Item3");

    EXPECT_EQ(config.GetLiftingSpeed(5).value, 0.6f)
        << "a level past the track keeps the last step";
    // Level 2 is the last of three steps, so there is no next one and the result is null, unlike
    // the lookup above, which stays at the last step.
    EXPECT_EQ(config.GetNextLiftingSpeed(2), nullptr);
    GameData::Get().UpgradeLiftingSpeed();
    EXPECT_EQ(GameManager::upgradeStepConfigLiftingSpeed->value, 0.8f)
        << "the cached step follows the level";
    // Without an argument the lookup starts from the player's current level. The upgrade made that
    // 1, so the next step is the third, with value 0.6.
    EXPECT_EQ(config.GetNextLiftingSpeed()->value, 0.6f);
}

TEST_F(GameModelTest, AnItemHandleReadsTheConfigurationInForce) {
    const ItemConfigHandle none;
    const ItemConfigHandle third(GameConfig::Get().GetItemConfig(3));
    EXPECT_TRUE(none.IsNone());
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(ItemConfigHandle(nullptr).Get(), nullptr);
    EXPECT_EQ(third.Get()->strength, 4);

    // A copy is changed, so the configuration in force keeps its strength of 4 until it is
    // swapped. The test keeps its own pointer to the copy so that addresses can be compared below.
    auto replacement = std::make_shared<GameConfig>(GameConfig::Get());
    replacement->listItem[3].strength = 40;
    GameConfig::INSTANCE = replacement;  // the one the handle was made from is freed
    // Comparing addresses shows that the handle looks the item up again in the current
    // configuration and holds no pointer into the old one.
    EXPECT_EQ(third.Get(), &replacement->listItem[3]);

    GameConfig::INSTANCE = std::make_shared<GameConfig>(GameConfig::Parse(SmallConfig(3), "short"));
    EXPECT_EQ(third.Get(), nullptr) << "an item the configuration no longer has";
    // IsNone tells whether the handle was made for an item at all, not whether that item can be
    // found now, so the two answers differ here.
    EXPECT_FALSE(third.IsNone());
    GameConfig::INSTANCE.reset();
    EXPECT_EQ(third.Get(), nullptr) << "no configuration loaded";
}

TEST_F(GameModelTest, BrokenConfigurationStopsStartUpWithOneMessageNamingTheEntry) {
    struct Case {
        std::string config;
        std::string names;
    };
    // Each edit replaces the first match, which is the wanted one because the items come before
    // the upgrade tracks. Here the third item claims id 5 while its position is 2.
    std::string badId = SmallConfig();
    badId.replace(badId.find(R"("id":2)"), 6, R"("id":5)");
    // The track becomes an empty list and its steps move to a key named x, so the text stays valid
    // JSON and just the missing steps are at fault.
    std::string noTrack = SmallConfig();
    noTrack.replace(noTrack.find(R"("listUpgradeEarningScale":[)"), 27,
                    R"("listUpgradeEarningScale":[],"x":[)");
    std::string halfPrice = SmallConfig();
    // Both item 3 and the last earning step cost 300; the item comes first in the text, so the
    // message is expected to name listItem[3].
    halfPrice.replace(halfPrice.find(R"("priceCoin":300)"), 15, R"("priceCoin":50.5)");
    std::string noId = SmallConfig();
    noId.replace(noId.find(R"("id":2,)"), 7, "");
    std::string negativeFactor = SmallConfig();
    negativeFactor.replace(negativeFactor.find(R"({"value":2,)"), 11, R"({"value":-2,)");
    // A text of 5000 characters and a list of 2001 numbers check that a message quotes only part
    // of a long value, within the 300 characters allowed below.
    const std::string longValue(5000, '7');
    std::string longList = "1";
    for (int i = 0; i < 2000; ++i) longList += ",1";
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {badId, "listItem[2].id = 5"},
        {noTrack, "listUpgradeEarningScale needs at least one step"},
        {R"({"listItem":"x"})", "listItem = \"x\" must be an array"},
        {halfPrice, "listItem[3].priceCoin = 50.5 must be a whole number"},
        {noId, "listItem[2] has no id (it must be its position, 2)"},
        {negativeFactor, "listUpgradeEarningScale[2].value = -2 must be 0 or more"},
        {R"({"timeWaiting":"soon"})", "GameConfig.timeWaiting = \"soon\" must be a number"},
        {R"({"listItem":[{"id":0,"obModel":[)" + longList + "]}]}", "must be a text"},
        {R"({"listItem":[{"id":0,"obModel":")" + longValue + "\"]}", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        try {
            StartWorld(c.config);
            ADD_FAILURE() << "start-up went on";
        } catch (const GameConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
            EXPECT_LT(std::string(e.what()).size(), 300u) << "only an excerpt of a long value";
        }
        // SetUp had already completed a good start, so this also requires that the earlier
        // initialised state does not survive a failed one.
        EXPECT_FALSE(GameManager::IsInitialized());
    }
}

TEST_F(GameModelTest, APriceBelowZeroStopsStartUpAndTheStoredProgressIsKept) {
    GameData::Get().UnlockItem(2);
    GameData::Get().UpdateCoin(1234);
    StepFrames(1);
    struct Case {
        std::string from, to, names;
    };
    // Prices of -1 and of the lowest 64-bit value are tried, in the items and in both upgrade
    // tracks. The trailing comma in the first case matches item 3, whose price is followed by its
    // strength.
    const Case cases[] = {
        {R"("priceCoin":300,)", R"("priceCoin":-1,)",
         "listItem[3].priceCoin = -1 must be 0 or more"},
        {R"("priceCoin":0,"strength":1,)", R"("priceCoin":-9223372036854775808,"strength":1,)",
         "listItem[0].priceCoin = -9223372036854775808 must be 0 or more"},
        {R"({"value":0.8,"priceCoin":100})", R"({"value":0.8,"priceCoin":-100})",
         "listUpgradeLiftingSpeed[1].priceCoin = -100 must be 0 or more"},
        {R"("listUpgradeEarningScale":[{"value":1,"priceCoin":0})",
         R"("listUpgradeEarningScale":[{"value":1,"priceCoin":-9223372036854775808})",
         "listUpgradeEarningScale[0].priceCoin = -9223372036854775808 must be 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        std::string config = SmallConfig();
        const std::size_t at = config.find(c.from);
        // A fragment that no longer occurs in the configuration has to stop the test here, because
        // replacing at npos would throw an unrelated exception.
        ASSERT_NE(at, std::string::npos);
        config.replace(at, c.from.size(), c.to);
        try {
            StartWorld(config);
            ADD_FAILURE() << "start-up went on";
        } catch (const GameConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
        EXPECT_FALSE(GameManager::IsInitialized());
    }
    // A sound configuration is started over the same disk after the four refused ones, so any
    // write made by a failed start would show in the checks below.
    StartWorld();
    EXPECT_EQ(GameData::Get().coin, 1234) << "the progress outlives the refused configurations";
    EXPECT_TRUE(GameData::Get().IsUnlocked(2));
    EXPECT_EQ(GameData::Get().itemIdUsed, 2);
}

TEST_F(GameModelTest, DesignersChoicesAreWarnedOfAndPlayed) {
    std::string config = SmallConfig();
    // An empty replacement removes the field altogether, which tests the default. The other edits
    // keep the field and give it a value that is unusual but allowed.
    for (auto [from, to] : {std::pair{R"("timeWaiting":1,)", ""},
                            {R"("ratioScaleBody":1.5,)", ""},
                            {R"("priceCoin":300,"strength":4)", R"("priceCoin":0,"strength":0)"},
                            {R"({"value":2,"priceCoin":300})", R"({"value":0,"priceCoin":300})"},
                            {R"("obModel":"Models/item5")", R"("obModel":"Models/none")"}}) {
        ASSERT_NE(config.find(from), std::string::npos) << from;
        config.replace(config.find(from), std::string(from).size(), to);
    }
    // SetUp's start has logged already; clearing here makes the exact counts below cover this
    // start alone.
    log.Clear();
    StartWorld(config);
    ASSERT_TRUE(GameManager::IsInitialized()) << "the game starts";
    const std::string lines[] = {
        "GameConfig.timeWaiting is missing; using the default 1",
        "GameConfig.ratioScaleBody is missing; using the default 1.5",
        "listItem[3].priceCoin is 0: the item costs nothing",
        "listItem[3].strength is 0",
        "listUpgradeEarningScale[2].value is 0",
        "listItem[5].obModel 'Models/none' is not a model template",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, line), 1) << "expected a warning: " << line;
    // Five edits give six warnings because item 3 is warned of twice, for its price and for its
    // strength. The total also shows that item 0 and the first upgrade steps, which cost 0 as
    // well, cause no warning.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 6);
    // The defaults equal the values that were removed, so play is the same as with the full
    // configuration.
    EXPECT_EQ(GameConfig::Get().timeWaiting, 1.f);
    EXPECT_EQ(GameConfig::Get().ratioScaleBody, 1.5f);
}

TEST_F(GameModelTest, AnItemAddedInTheConfigurationGetsTheIconItNamesWithoutCode) {
    std::string config = SmallConfig(10);
    const std::string extra =
        R"(,{"id":10,"priceCoin":5000,"strength":50,"obModel":"Models/item3","icon":"Icons/Spaceship",)"
        R"("name":"Spaceship"}])";
    // The first "}]," in the text closes the item list. The brace is put back to end item 9, and
    // the added text brings the new entry and the closing bracket.
    config.replace(config.find("}],"), 3, "}" + extra + ",");
    StartWorld(config);
    ASSERT_EQ(GameConfig::Get().listItem.size(), 11u);
    EXPECT_EQ(GameConfig::Get().listItem[10].name, "Spaceship") << "its own name";
    EXPECT_EQ(GameConfig::Get().listItem[3].name, "Item3") << "others named after their model";
    // The fixture registers just the icons item0 to item9, so this sprite must have been made
    // during start-up.
    const Engine::Sprite* icon = world->GetResources().LoadSprite("Icons/Spaceship");
    ASSERT_NE(icon, nullptr) << "the icon named by the configuration is a sprite of its own";
    EXPECT_EQ(icon->width, ItemModels::ICON_SIZE);
    EXPECT_EQ(icon->style, Engine::SpriteStyle::Picture);
    // The fixture registers its 96-wide icons before start-up runs, so a start-up that made every
    // icon afresh would have replaced this one.
    EXPECT_EQ(world->GetResources().LoadSprite("Icons/item0")->width, 96)
        << "a sprite registered already is kept";
}

}  // namespace
}  // namespace Game
