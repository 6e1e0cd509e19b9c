// The game played through the headless driver as a player would: lifts, a sale, buying
// and equipping the next item, and a restart on the same data folder.
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "platform/headless/HeadlessHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Apps {
namespace {

class GameScenarioTest : public ::testing::Test {
protected:
    ~GameScenarioTest() override { std::filesystem::remove_all(dataDir); }

    // One run of the driver on the data folder: the game started, `script` played, the
    // answers parsed, one per line.
    std::vector<nlohmann::json> Run(const std::string& script) {
        Engine::HeadlessHost host({.dataDir = dataDir, .resourceRoots = {LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR}});
        EXPECT_EQ(GameDriver::StartGame(host.GetWorld()), std::nullopt);
        GameDriver game(host.GetWorld());
        std::istringstream in(script);
        std::ostringstream out;
        ScriptDriver driver(host, out, game.GetHooks());
        EXPECT_EQ(driver.Run(in), 0) << out.str();
        std::vector<nlohmann::json> answers;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            answers.push_back(nlohmann::json::parse(line));
        return answers;
    }

    static std::string Lifts(int count) {
        std::string script;
        for (int i = 0; i < count; ++i) script += "tap GameController.btnLifting\nwait 1\n";
        return script;
    }

    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() /
        ("lift-scenario-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
};

TEST_F(GameScenarioTest, NewPlayerLiftsSellsBuysTheNextItemAndKeepsItAfterARestart) {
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
    EXPECT_GE(lifted["strength"].get<int>(), 55) << lifted.dump();
    EXPECT_EQ(lifted["texts"]["GameController.textStrength"],
              std::to_string(lifted["strength"].get<int>()));
    EXPECT_GT(lifted["bodyScale"].get<double>(), 1.0) << "the body grows with unsold strength";

    EXPECT_EQ(first[122], nlohmann::json({{"ok", true}})) << "the sale tap";
    const nlohmann::json& sold = first[123];
    EXPECT_EQ(sold["strength"], 0);
    EXPECT_EQ(sold["coin"], lifted["strength"])
        << "a sale at scale 1 turns strength into as many coins";
    EXPECT_EQ(sold["texts"]["GameController.textCoin"], std::to_string(sold["coin"].get<int>()));

    EXPECT_EQ(first[124], nlohmann::json({{"ok", true}})) << first[124].dump();
    const nlohmann::json& bought = first[126];
    EXPECT_EQ(bought["itemIdUsed"], 1);
    EXPECT_EQ(bought["coin"], sold["coin"].get<int>() - 50);
    EXPECT_EQ(bought["texts"]["ViewCurrentItem.textItemName"], "Kettlebell");
    EXPECT_EQ(bought["texts"]["ViewNextItem.textItemName"], "Barbell");

    std::vector<nlohmann::json> second = Run("frames 1\nstate\n");
    const nlohmann::json& restarted = second.back();
    EXPECT_EQ(restarted["coin"], bought["coin"]);
    EXPECT_EQ(restarted["itemIdUsed"], 1);
    EXPECT_EQ(restarted["bestHeightFt"], bought["bestHeightFt"]);
    EXPECT_EQ(restarted["listItemUnlock"], nlohmann::json::array({0, 1, 0}))
        << "each start adds an entry for item 0";
    EXPECT_EQ(restarted["texts"]["ViewCurrentItem.textItemName"], "Kettlebell");
}

}  // namespace
}  // namespace Apps
