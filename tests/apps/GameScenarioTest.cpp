// The game played through the headless driver as a player would: lifts, a sale, buying
// and equipping the next item, and a restart on the same data folder.
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/DriverRun.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Apps {
namespace {

// Run can be called several times in one test: each call is a new process's worth of game on the
// same folder, so a second call plays a restart. An overlay, once laid, stays for all later runs
// of the test.
class GameScenarioTest : public ::testing::Test {
protected:
    // The overlay lies inside the data folder, so this removes it as well. The hosts are locals of
    // Run and are gone by now.
    ~GameScenarioTest() override { std::filesystem::remove_all(dataDir); }

    // One run of the driver on the data folder: the game started, `script` played, the
    // answers parsed, one per line; the run ends with `exitCode`.
    std::vector<nlohmann::json> Run(const std::string& script, int exitCode = 0) {
        std::vector<std::filesystem::path> roots{LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR};
        // Put first so that its GameConfig.json is found ahead of the built-in one; it holds no
        // other file, so the rest still comes from the other roots.
        if (!overlay.empty()) roots.insert(roots.begin(), overlay);
        // The host lives for this call only, so a later Run has to read its state back from the
        // folder.
        Platform::HeadlessHost host({.dataDir = dataDir, .resourceRoots = roots});
        EXPECT_EQ(GameDriver::StartGame(host.GetWorld(), {.scene = "Game"}), std::nullopt);
        return Testing::PlayScript(host, script, exitCode);
    }

    // Lays a copy of the game's configuration over the resources, changed by `edit`.
    void OverlayConfig(const std::function<void(nlohmann::json&)>& edit) {
        // Starts from the built-in file again on each call, so a second call replaces the first
        // one's changes instead of adding to them.
        std::ifstream in(std::filesystem::path(LIFT_RESOURCE_DIR) / "Config/GameConfig.json");
        nlohmann::json config = nlohmann::json::parse(in);
        edit(config);
        overlay = dataDir / "overlay";
        std::filesystem::create_directories(overlay / "Config");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a game reads it.
        std::ofstream(overlay / "Config/GameConfig.json") << config.dump();
    }

    // Two answers per lift, one for the tap and one for the wait. Tests that index into the
    // answers count on this: Lifts(60) takes 120 places.
    static std::string Lifts(int count) {
        std::string script;
        for (int i = 0; i < count; ++i) script += "tap GameController.btnLifting\nwait 1\n";
        return script;
    }

    // Only a path, with no folder made here. The fixture's address is part of the name, so two
    // fixtures alive at once in a process do not share a folder.
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() /
        ("lift-scenario-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::path overlay;  // empty: the built-in resources only
};

TEST_F(GameScenarioTest, NewPlayerLiftsSellsBuysTheNextItemAndKeepsItAfterARestart) {
    // The first state is [0], the 60 lifts take [1] to [120], and the next state is [121]. The
    // sale is [122] with its state at [123]; the purchase is [124], a frame [125], its state [126]
    // and quit [127]: 128 answers.
    std::vector<nlohmann::json> first = Run("state\n" + Lifts(60) +
                                            "state\ntap GameController.btnSell\nstate\n"
                                            "tap ViewNextItem.btnBuyCoin\nframes 1\nstate\nquit\n");
    const nlohmann::json& fresh = first.front();
    EXPECT_EQ(fresh["coin"], 0);
    EXPECT_EQ(fresh["itemIdUsed"], 0);
    EXPECT_EQ(fresh["bestHeightFt"], 7);
    EXPECT_EQ(fresh["listItemUnlock"], nlohmann::json::array({0}));

    ASSERT_EQ(first.size(), 128u);
    const nlohmann::json& lifted = first[121];
    // 60 taps a second apart should give about 60; the test asks for 55 so that a few without a
    // gain do not fail it. That is still enough for the second item's price of 50.
    EXPECT_GE(lifted["strength"].get<int>(), 55) << lifted.dump();
    EXPECT_EQ(lifted["texts"]["GameController.textStrength"],
              std::to_string(lifted["strength"].get<int>()));
    EXPECT_GT(lifted["bodyScale"].get<double>(), 1.0) << "the body grows with unsold strength";

    EXPECT_EQ(first[122], nlohmann::json({{"ok", true}})) << "the sale tap";
    const nlohmann::json& sold = first[123];
    EXPECT_EQ(sold["strength"], 0);
    // Compared with the strength just read rather than a fixed number, since the number of lifts
    // that counted may vary.
    EXPECT_EQ(sold["coin"], lifted["strength"])
        << "a sale at scale 1 turns strength into as many coins";
    EXPECT_EQ(sold["texts"]["GameController.textCoin"], std::to_string(sold["coin"].get<int>()));

    EXPECT_EQ(first[124], nlohmann::json({{"ok", true}})) << first[124].dump();
    const nlohmann::json& bought = first[126];
    EXPECT_EQ(bought["itemIdUsed"], 1);
    // The price of item 1 is 50 in the built-in configuration, which this test plays without an
    // overlay; change the price there and this line has to follow.
    EXPECT_EQ(bought["coin"], sold["coin"].get<int>() - 50);
    // Buying also equips: the new item is the current one without a tap on an equip button, and
    // the next one moves on.
    EXPECT_EQ(bought["texts"]["ViewCurrentItem.textItemName"], "Kettlebell");
    EXPECT_EQ(bought["texts"]["ViewNextItem.textItemName"], "Barbell");

    // No quit this time: the script simply ends. One frame passes before the state is read.
    std::vector<nlohmann::json> second = Run("frames 1\nstate\n");
    const nlohmann::json& restarted = second.back();
    EXPECT_EQ(restarted["coin"], bought["coin"]);
    EXPECT_EQ(restarted["itemIdUsed"], 1);
    EXPECT_EQ(restarted["bestHeightFt"], bought["bestHeightFt"]);
    // The entries are the new player's 0, the bought 1 and another 0 from this start. Duplicates
    // are thus normal in this list, and its length is not the number of items owned.
    EXPECT_EQ(restarted["listItemUnlock"], nlohmann::json::array({0, 1, 0}))
        << "each start adds an entry for item 0";
    EXPECT_EQ(restarted["texts"]["ViewCurrentItem.textItemName"], "Kettlebell");
}

TEST_F(GameScenarioTest, PopupsEquipAnOlderItemBuyAnUpgradeAndSwitchTheMusicAndAllIsKept) {
    // Cheap items and upgrade steps, so a few lifts pay for them.
    OverlayConfig([](nlohmann::json& config) {
        // The prices add up to 2 + 3 + 4 = 9 coins, and 12 lifts of strength 1 sell for about 12,
        // so one sale pays for both items and the upgrade.
        config["listItem"][1]["priceCoin"] = 2;
        config["listItem"][2]["priceCoin"] = 3;
        config["listUpgradeLiftingSpeed"][1]["priceCoin"] = 4;
    });
    // The frame after each purchase lets the views move on, so that the second tap on the same
    // button buys item 2.
    const std::string shop = Lifts(12) +
                             "tap GameController.btnSell\n"
                             "tap ViewNextItem.btnBuyCoin\nframes 1\n"
                             "tap ViewNextItem.btnBuyCoin\nframes 1\n";
    // The short waits after opening and closing give the popups time before the next tap. The
    // music button is tapped three times, so it ends switched off; its name tells the current
    // setting, and the other name takes its place after a tap.
    std::vector<nlohmann::json> first = Run(
        shop +
        "tap GameController.btnBag\nwait 0.4\nstate\n"
        "tap ItemBag[1].btnSelect\ntap PopupBag.btnEquip\nstate\n"
        "tap PopupBag.btnClose\nwait 0.3\n"
        "tap GameController.btnUpgrade\nwait 0.4\n"
        "tap PopupUpgrade.btnUpgradeLiftingSpeedCoin\nstate\n"
        "tap PopupUpgrade.btnClose\nwait 0.3\n"
        "tap GameController.btnSetting\nwait 0.4\n"
        "tap PopupSetting.btnMusicOn\ntap PopupSetting.btnMusicOff\ntap PopupSetting.btnMusicOn\n"
        "state\nquit\n");
    std::vector<nlohmann::json> states;
    // Answers to commands carry "ok" and states do not, which sorts them without counting indices.
    // A refused command fails the test here, where its answer is still at hand.
    for (const nlohmann::json& answer : first)
        if (answer.contains("ok"))
            EXPECT_EQ(answer["ok"], true) << answer.dump();
        else
            states.push_back(answer);
    ASSERT_EQ(states.size(), 4u);
    const nlohmann::json& bag = states[0];
    EXPECT_EQ(bag["popups"], nlohmann::json::array({"PopupBag"})) << bag.dump();
    // The last item bought is the one in use, so equipping item 1 below is a real change.
    EXPECT_EQ(bag["itemIdUsed"], 2);
    EXPECT_EQ(bag["texts"]["ItemBag[1].textName"], "Kettlebell");
    const nlohmann::json& equipped = states[1];
    EXPECT_EQ(equipped["itemIdUsed"], 1);
    // Item 2 is shown as next although it is already owned: the view goes by the item in use, not
    // by the last one bought.
    EXPECT_EQ(equipped["texts"]["ViewNextItem.textItemName"], "Barbell");
    const nlohmann::json& upgraded = states[2];
    EXPECT_EQ(upgraded["upgradeLiftingSpeed"], 1);
    EXPECT_EQ(upgraded["texts"]["PopupUpgrade.textValueLiftingSpeed"], "0.8 sec");
    const nlohmann::json& settings = states[3];
    EXPECT_EQ(settings["popups"], nlohmann::json::array({"PopupSetting"}));
    // btnMusicOff is the button shown while the music is off, so finding it visible means off, not
    // that it can be switched off.
    const nlohmann::json& visible = settings["visible"];
    EXPECT_NE(std::find(visible.begin(), visible.end(), "PopupSetting.btnMusicOff"), visible.end())
        << "music switched off";

    // The state at [2] comes before the tap, so it shows what the first run saved. The tap then
    // switches the music on for the third run to find.
    std::vector<nlohmann::json> second =
        Run("tap GameController.btnSetting\nwait 0.4\nstate\ntap PopupSetting.btnMusicOff\nquit\n");
    const nlohmann::json& restarted = second[2];
    EXPECT_EQ(restarted["itemIdUsed"], 1);
    EXPECT_EQ(restarted["upgradeLiftingSpeed"], 1);
    // Four entries: 0 from the first start, the bought 1 and 2, and another 0 from this start.
    EXPECT_EQ(restarted["listItemUnlock"].size(), 4u);
    const nlohmann::json& shown = restarted["visible"];
    EXPECT_NE(std::find(shown.begin(), shown.end(), "PopupSetting.btnMusicOff"), shown.end())
        << "the music stays off after a restart: " << shown.dump();

    // Checks the other direction too, since a setting that could only ever be saved as off would
    // pass the second run.
    std::vector<nlohmann::json> third = Run("tap GameController.btnSetting\nwait 0.4\nstate\n");
    const nlohmann::json& again = third[2]["visible"];
    EXPECT_NE(std::find(again.begin(), again.end(), "PopupSetting.btnMusicOn"), again.end())
        << "and on again after it was switched on";
}

// One flipped bit in a key name of the saved file hides the value under it; the backup, the
// previous generation, still holds it under the right name.
TEST_F(GameScenarioTest, ANewPlayerFollowsTheHintsEachOnceInOrderAndNoneAfterARestart) {
    // A cheap second item and a dear third, so that a few lifts pay for the first purchase.
    OverlayConfig([](nlohmann::json& config) {
        // With the third item at 100000 coins, nothing is affordable after the first purchase, so
        // the buy hint has no second occasion in this run.
        config["listItem"][1]["priceCoin"] = 2;
        config["listItem"][2]["priceCoin"] = 100000;
    });
    // The states are taken at the start, after four lifts, after the sale, after the purchase,
    // with the bag open and after it was closed.
    const std::string followed = "state\n" + Lifts(4) +
                                 "state\n"
                                 "tap GameController.btnSell\nframes 2\nstate\n"
                                 "tap ViewNextItem.btnBuyCoin\nframes 2\nstate\n"
                                 "tap GameController.btnBag\nwait 0.4\nstate\n"
                                 "tap PopupBag.btnClose\nwait 0.4\nstate\nquit\n";
    // Keeps the states and drops the answers to commands, after checking that none was refused.
    const auto states = [](const std::vector<nlohmann::json>& answers) {
        std::vector<nlohmann::json> kept;
        for (const nlohmann::json& answer : answers)
            if (answer.contains("ok"))
                EXPECT_EQ(answer["ok"], true) << answer.dump();
            else
                kept.push_back(answer);
        return kept;
    };
    // Looks for the hand itself, so the hint's name in the state is checked against what is on
    // screen.
    const auto handShown = [](const nlohmann::json& state) {
        const nlohmann::json& visible = state["visible"];
        return std::find(visible.begin(), visible.end(), "GameController.hand") != visible.end();
    };
    std::vector<nlohmann::json> first = states(Run(followed));
    ASSERT_EQ(first.size(), 6u);
    // One entry per state, in order: lifting leads to "sell", the sale to "buy", the purchase to
    // "bag", and opening the bag ends the hints.
    const char* expected[] = {"none", "sell", "buy", "bag", "none", "none"};
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i]["guide"]["hint"], expected[i]) << first[i].dump();
        // The hand must be visible exactly when there is a hint, so a hand left behind fails as
        // well as a missing one.
        EXPECT_EQ(handShown(first[i]), std::string(expected[i]) != "none");
    }
    // Item 0 and the bought item 1. Without the purchase the bag hint would have come for the
    // wrong reason.
    EXPECT_EQ(first[3]["listItemUnlock"].size(), 2u) << "the purchase went through";
    EXPECT_EQ(first[4]["popups"], nlohmann::json::array({"PopupBag"}));
    EXPECT_EQ(first[5]["guide"]["learned"], 7);

    // The same moments again after a restart, and a further sale and bag: no hint.
    std::vector<nlohmann::json> second = states(Run("state\n" + Lifts(4) +
                                                    "state\n"
                                                    "tap GameController.btnSell\nframes 2\nstate\n"
                                                    "quit\n"));
    ASSERT_EQ(second.size(), 3u);
    for (const nlohmann::json& state : second) {
        EXPECT_EQ(state["guide"]["hint"], "none") << state.dump();
        EXPECT_EQ(state["guide"]["learned"], 7);
        EXPECT_FALSE(handShown(state));
    }
    // There was strength to sell again, so the missing hint is due to what was learned and not to
    // a lack of occasion.
    EXPECT_GT(second[1]["strength"].get<int>(), 1) << "the sale moment came again";
}

TEST_F(GameScenarioTest, AFlippedBitInAKeyNameOfTheSaveLosesNeitherProgressNorSettings) {
    std::vector<nlohmann::json> first =
        Run(Lifts(10) +
            "tap GameController.btnSell\nframes 1\n"
            "tap GameController.btnSetting\nwait 0.4\ntap PopupSetting.btnMusicOn\n"
            "tap PopupSetting.btnClose\nwait 0.3\nstate\nquit\n");
    // The last answer is the one to quit, so the state is the one before it.
    const nlohmann::json& saved = first[first.size() - 2];
    // With 0 coins a game that lost its record and started afresh would look the same, and the
    // comparison after the restart would prove nothing.
    ASSERT_GT(saved["coin"].get<int>(), 0) << saved.dump();

    // The backup one write older would hold older values wherever the last write changed
    // any; as a copy of the last generation it holds exactly what was saved.
    const std::filesystem::path file = dataDir / "prefs.json";
    std::filesystem::copy_file(file, dataDir / "prefs.json.bak",
                               std::filesystem::copy_options::overwrite_existing);
    std::string text;
    {
        // Binary, here and for the write below, so the bytes go back unchanged but for the two
        // flips.
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // One bit each: 'a' is 0x61 and '`' is 0x60; 'c' is 0x63 and 'k' is 0x6B. The file stays valid
    // JSON of the same length, so a parser alone would not notice.
    const std::pair<std::string, std::string> flips[] = {
        {"\"anticheat_GameData\"", "\"anticheat_GameDat`\""}, {"\"onMusic\"", "\"onMusik\""}};
    for (const auto& [from, to] : flips) {
        const std::size_t at = text.find(from);
        // Stops the test if the name is not there: replace throws on a position of npos, and an
        // undamaged file would test nothing. The quotes in `from` keep it from matching part of a
        // longer name.
        ASSERT_NE(at, std::string::npos) << from << " in " << text;
        text.replace(at, from.size(), to);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    // The states are at [1] and [4]. The lift at the end, after both, gives the game something new
    // to save.
    std::vector<nlohmann::json> second =
        Run("frames 1\nstate\ntap GameController.btnSetting\nwait 0.4\nstate\n"
            "tap PopupSetting.btnClose\nwait 0.3\n" +
            Lifts(1) + "quit\n");
    const nlohmann::json& restarted = second[1];
    EXPECT_EQ(restarted["coin"], saved["coin"]) << "the progress comes back from the backup";
    EXPECT_EQ(restarted["itemIdUsed"], saved["itemIdUsed"]);
    // The music setting sat under the second damaged name, so it has to come from the backup
    // separately from the progress.
    const nlohmann::json& shown = second[4]["visible"];
    EXPECT_NE(std::find(shown.begin(), shown.end(), "PopupSetting.btnMusicOff"), shown.end())
        << "the music stays off: " << shown.dump();

    {
        // Read again after the run has ended, so this is the file as the game left it, not the
        // damaged text still in memory.
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(text.find("\"anticheat_GameData\""), std::string::npos)
        << "the next save writes the record back under its name";
    // The lift added strength but nothing was sold, so the coins must still be the same as before
    // the damage.
    std::vector<nlohmann::json> third = Run("frames 1\nstate\n");
    EXPECT_EQ(third[1]["coin"], saved["coin"]);
}

TEST_F(GameScenarioTest, TheBagScrollsByDragSoItsLastRowCanBeReached) {
    // The same tap on item 15 comes before and after the drag; the difference between its two
    // answers shows that the drag moved the list. The run is still expected to end with 0,
    // although three taps are refused.
    std::vector<nlohmann::json> answers =
        Run("tap GameController.btnBag\nwait 0.4\ntap ItemBag[15].btnSelect\n"
            "drag PopupBag.scrollView 600\ntap ItemBag[15].btnSelect\ntap ItemBag[0].btnSelect\n");
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_NE(answers[2]["error"].get<std::string>().find("scrolled out"), std::string::npos)
        << answers[2];
    EXPECT_EQ(answers[3], nlohmann::json({{"ok", true}}));
    // A different refusal than before: the tap now gets as far as the button, which a new player
    // cannot use yet.
    EXPECT_NE(answers[4]["error"].get<std::string>().find("not interactable"), std::string::npos)
        << "in view now, and locked: " << answers[4];
    // The first row has gone out of view at the other end, so the list really scrolled rather than
    // grew.
    EXPECT_NE(answers[5]["error"].get<std::string>().find("scrolled out"), std::string::npos)
        << answers[5];
}

TEST_F(GameScenarioTest, VisibleNamesEveryShownFieldTheBagsMarkersIncluded) {
    const std::vector<nlohmann::json> answers = Run("tap GameController.btnBag\nwait 0.4\nstate\n");
    ASSERT_EQ(answers.size(), 3u);
    const nlohmann::json& visible = answers[2]["visible"];
    const auto shown = [&](const char* name) {
        return std::find(visible.begin(), visible.end(), name) != visible.end();
    };
    // The cases with false matter as much as the others: a list that simply named all fields would
    // pass without them. For a new player item 0 is selected, item 1 is for sale with its price,
    // and item 2 is locked.
    const struct {
        const char* field;
        bool shown;
    } cases[] = {
        {"ItemBag[0].selected", true}, {"ItemBag[0].locked", false},
        {"ItemBag[1].price", true},    {"ItemBag[1].textPrice", true},
        {"ItemBag[1].locked", false},  {"ItemBag[2].locked", true},
        {"ItemBag[2].price", false},   {"GameController.textCoin", true},
        {"PopupBag.btnEquip", false},  {"ItemBag[0].btnSelect", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.field), c.shown) << c.field << " in " << visible.dump();
}

TEST_F(GameScenarioTest, ErrorAnswersQuoteOnlyAnExcerptOfALongName) {
    // 1 << 20 is 1048576 characters, far above the limit of 300 bytes checked below, so an answer
    // that quoted the whole name could not pass.
    const std::string name(1 << 20, 'x');
    // One line for each place a name or number can stand, since each may build its error message
    // on its own. The last one is a command that is nothing but the long name.
    const char* lines[] = {"tap {}",
                           "tap Owner.{}",
                           "tap GameController.{}",
                           "drag {} 10",
                           "drag {}",
                           "drag GameController.{} 10",
                           "ads {}",
                           "wait {}",
                           "frames {}",
                           "timescale {}",
                           "{}"};
    std::string script;
    // The format comes from an array at run time, and fmt checks formats at compile time unless
    // told otherwise with fmt::runtime.
    for (const char* line : lines) script += fmt::format(fmt::runtime(line), name) + "\n";
    const std::vector<nlohmann::json> answers = Run(script, 1);
    // One answer per line: a long line must be neither split into several commands nor end the
    // script.
    ASSERT_EQ(answers.size(), std::size(lines));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i]["ok"], false) << lines[i];
        const std::string error = answers[i].value("error", "");
        EXPECT_LT(error.size(), 300u)
            << lines[i] << ": expected a short answer, got " << error.size() << " bytes";
        // The answer must still quote the start of the name, with dots for the rest; a message
        // that left the name out would be short too.
        EXPECT_NE(error.find("xxx..."), std::string::npos)
            << lines[i] << ": " << error.substr(0, 300);
    }
}

}  // namespace
}  // namespace Apps
