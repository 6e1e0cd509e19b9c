// The configuration's checks and lookups, and the progress record's operations, events and
// saves across restarts.
#include "framework/EventBehaviour.h"
#include "framework/EventHandlerMethod.h"
#include "framework/RecordJson.h"
#include "game/GameConfig.h"
#include "game/GameData.h"
#include "game/GameManager.h"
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
    std::vector<std::string> seen;

    TESSEL_EVENT_HANDLER(EventJournal, EventUpdateCoin,
                         TesselCommon::EventAttribute(EventConst::UPDATE_COIN, true));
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
    void EventUseItem(const UseItemEvent& e) {
        seen.push_back(fmt::format("use={} new={}", GameData::Get().itemIdUsed, e.isUnlockNewItem));
    }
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
    EXPECT_EQ(
        TesselCommon::RecordJson::ToText(GameData::Get()),
        R"({"coin":0,"strength":0,"totalStrength":0,"listItemUnlock":[{"id":0}],"itemIdUsed":0,)"
        R"("bestHeightFt":7,"upgradeLiftingSpeed":0,"upgradeEarningScale":0})");
    EXPECT_TRUE(GameData::Get().IsUnlocked(0));
    EXPECT_TRUE(GameData::Get().IsUsed(0));
    EXPECT_TRUE(GameData::Get().IsNextUnlock(1));
}

TEST_F(GameModelTest, OperationsAnnounceAndSaveAndSurviveARestart) {
    EventJournal& journal = *world->CreateObject("journal").AddComponent<EventJournal>();
    GameData& data = GameData::Get();
    data.UpdateStrength(40);
    data.UpdateCoin(300);
    data.UpdateCoin(-500);
    data.UpdateStrength(-40);
    data.UnlockItem(3);
    data.UnlockItem(3);
    data.UseItem(1);
    EXPECT_FALSE(data.UpdateHeightFt(7));
    EXPECT_TRUE(data.UpdateHeightFt(8));
    EXPECT_EQ(journal.seen,
              (std::vector<std::string>{"strength=40", "coin=300", "coin=0", "strength=0",
                                        "use=3 new=true", "use=3 new=true", "use=1 new=false"}));
    EXPECT_EQ(data.totalStrength, 40) << "a loss does not lower the total";

    StepFrames(1);
    Restart();
    GameData& again = GameData::Get();
    EXPECT_EQ(again.itemIdUsed, 1);
    EXPECT_EQ(again.bestHeightFt, 8);
    EXPECT_EQ(again.totalStrength, 40);
    ASSERT_EQ(again.listItemUnlock.size(), 4u) << "0, 3, 3, and one more 0 from this start";
    EXPECT_EQ(again.listItemUnlock.back().id, 0);
    EXPECT_TRUE(again.IsNextUnlock(2)) << "the next item follows the item in use, owned or not";
}

TEST_F(GameModelTest, SavedItemThatTheConfigurationLacksFallsBackToItemZero) {
    GameData::Get().UnlockItem(9);
    GameData::Get().UpdateCoin(1234);
    StepFrames(1);
    StartWorld(SmallConfig(5));
    EXPECT_EQ(GameData::Get().itemIdUsed, 0);
    EXPECT_EQ(GameData::Get().coin, 1234) << "the rest of the record is kept";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "uses item 9"), 1);
}

TEST_F(GameModelTest, LookupsAtTheEndsOfTheLists) {
    const GameConfig& config = GameConfig::Get();
    EXPECT_EQ(config.GetNextItemConfig(8)->id, 9);
    EXPECT_EQ(config.GetNextItemConfig(9), nullptr);
    EXPECT_EQ(config.GetNextItemConfig2(7)->id, 9);
    EXPECT_EQ(config.GetNextItemConfig2(8), nullptr);
    EXPECT_EQ(config.GetNextItemConfig(42), nullptr);
    EXPECT_EQ(config.GetItemConfig(3)->name, "Item3");

    EXPECT_EQ(config.GetLiftingSpeed(5).value, 0.6f)
        << "a level past the track keeps the last step";
    EXPECT_EQ(config.GetNextLiftingSpeed(2), nullptr);
    GameData::Get().UpgradeLiftingSpeed();
    EXPECT_EQ(GameManager::upgradeStepConfigLiftingSpeed->value, 0.8f)
        << "the cached step follows the level";
    EXPECT_EQ(config.GetNextLiftingSpeed()->value, 0.6f);
}

TEST_F(GameModelTest, BrokenConfigurationStopsStartUpWithOneMessageNamingTheEntry) {
    struct Case {
        std::string config;
        std::string names;
    };
    std::string badId = SmallConfig();
    badId.replace(badId.find(R"("id":2)"), 6, R"("id":5)");
    std::string noTrack = SmallConfig();
    noTrack.replace(noTrack.find(R"("listUpgradeEarningScale":[)"), 27,
                    R"("listUpgradeEarningScale":[],"x":[)");
    std::string badStrength = SmallConfig();
    badStrength.replace(badStrength.find(R"("strength":4)"), 12, R"("strength":0)");
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {badId, "listItem[2].id = 5"},
        {noTrack, "listUpgradeEarningScale needs at least one step"},
        {badStrength, "listItem[3].strength"},
        {R"({"listItem":"x"})", "listItem must be an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        try {
            StartWorld(c.config);
            ADD_FAILURE() << "start-up went on";
        } catch (const GameConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
        EXPECT_FALSE(GameManager::IsInitialized());
    }
}

TEST_F(GameModelTest, AnItemAddedInTheConfigurationGetsTheIconItNamesWithoutCode) {
    std::string config = SmallConfig(10);
    const std::string extra =
        R"(,{"id":10,"priceCoin":5000,"strength":50,"obModel":"Models/item3","icon":"Icons/Spaceship",)"
        R"("name":"Spaceship"}])";
    config.replace(config.find("}],"), 3, "}" + extra + ",");
    StartWorld(config);
    ASSERT_EQ(GameConfig::Get().listItem.size(), 11u);
    EXPECT_EQ(GameConfig::Get().listItem[10].name, "Spaceship") << "its own name";
    EXPECT_EQ(GameConfig::Get().listItem[3].name, "Item3") << "others named after their model";
    const Engine::Sprite* icon = world->GetResources().LoadSprite("Icons/Spaceship");
    ASSERT_NE(icon, nullptr) << "the icon named by the configuration is a sprite of its own";
    EXPECT_EQ(icon->width, ItemModels::ICON_SIZE);
    EXPECT_EQ(icon->style, Engine::SpriteStyle::Picture);
    EXPECT_EQ(world->GetResources().LoadSprite("Icons/item0")->width, 96)
        << "a sprite registered already is kept";

    std::string unknownModel = config;
    unknownModel.replace(unknownModel.find("Models/item3\",\"icon\":\"Icons/Spaceship"), 12,
                         "Models/Ufo");
    try {
        StartWorld(unknownModel);
        ADD_FAILURE() << "start-up went on";
    } catch (const GameConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("listItem[10].obModel 'Models/Ufo'"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace Game
