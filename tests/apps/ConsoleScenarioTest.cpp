// The debug console played through the headless driver's `console CMD` and through its
// panel: each command's effect on the game as a player's action would have it (saved,
// announced to the views), the progress reset behind its question, the refusals of bad
// commands, and the panel opened by a key and used by taps.
#include "apps/ConsoleDriver.h"
#include "apps/GameDriver.h"
#include "engine/World.h"
#include "game/GameManager.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/DriverRun.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#if LIFT_DEBUG_CONSOLE

namespace Apps {
namespace {

// GoogleTest builds a new fixture for each test, so tests share no data folder. Within one test
// the folder stays, so a second Run is a restart on what the first one saved.
class ConsoleScenarioTest : public ::testing::Test {
protected:
    // A started game on the data folder, the console wired in as the programs do.
    std::unique_ptr<Platform::HeadlessHost> Start(bool withConsole = true) {
        // The host is returned to the caller, who decides how long the game lives: Run ends it
        // after one script, while the panel test keeps it over several. It must be gone before
        // another one starts on the same folder.
        auto host = std::make_unique<Platform::HeadlessHost>(Platform::HeadlessHostOptions{
            .dataDir = data.GetPath(),
            .resourceRoots = {LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR},
            .testAds = {}});
        // Has to come before StartGame, since the start-up is what runs the hook; installed later,
        // the hook would have missed it and there would be no console.
        if (withConsole) ConsoleDriver::Install();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, so it does not compile
        // in a function that returns one.
        EXPECT_EQ(GameDriver::StartGame(host->GetWorld(), {.scene = "Game"}), std::nullopt);
        return host;
    }
    // One run: started, `script` played, the answers; the run ends with `exitCode`.
    std::vector<nlohmann::json> Run(const std::string& script, int exitCode = 0) {
        // The host dies when this function returns, so the next Run finds the folder free and has
        // to load its state from disk.
        auto host = Start();
        return Testing::PlayScript(*host, script, exitCode);
    }

    // Takes the full name of a field, owner included. "visible" must be in the state, as a const
    // json is not given missing keys.
    static bool Visible(const nlohmann::json& state, const std::string& name) {
        const auto& v = state["visible"];
        return std::find(v.begin(), v.end(), name) != v.end();
    }
    // The result refers into `state`, so the state must outlive it; do not call this on a
    // temporary and keep the reference. The name must exist in "texts" for the same reason as in
    // Visible.
    static const nlohmann::json& Text(const nlohmann::json& state, const std::string& name) {
        return state["texts"][name];
    }

    // A member, so it outlives the hosts, which are locals of the tests or of Run and are
    // destroyed before the fixture is.
    Engine::Testing::TempFolder data;
    ::Testing::RecordingLogSink log;
};

TEST_F(ConsoleScenarioTest, CoinsAndStrengthAreAddedSavedAndShownByTheViews) {
    // State [3] follows the commands directly and [5] comes after a wait of 1 s. The labels are
    // checked in [3], the character's scale in [5].
    const auto a =
        Run("state\nconsole coin 1500\nconsole strength +400\nstate\nwait 1\nstate\nquit\n");
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[1]["ok"], true) << a[1];
    EXPECT_EQ(a[1]["message"], "coin +1500: 1500 coins now");
    const nlohmann::json& before = a[0];
    const nlohmann::json& after = a[3];
    EXPECT_EQ(after["coin"], 1500);
    // The command was written "+400": a leading plus is accepted as part of a whole number.
    EXPECT_EQ(after["strength"], 400);
    EXPECT_EQ(after["totalStrength"], 400) << "a gain counts as one";
    // The counters change only on their bus events.
    EXPECT_NE(Text(after, "GameController.textCoin"), Text(before, "GameController.textCoin"));
    EXPECT_EQ(Text(after, "GameController.textStrength"), "400");
    EXPECT_GT(a[5]["bodyScale"].get<double>(), before["bodyScale"].get<double>())
        << "the character grows on UPDATE_STRENGTH";

    // A new host on the same folder: nothing in memory carries over, so the values below can only
    // come from the saved record.
    const auto restarted = Run("state\nquit\n");
    EXPECT_EQ(restarted[0]["coin"], 1500) << "saved as the operations save";
    EXPECT_EQ(restarted[0]["strength"], 400);
    EXPECT_EQ(Text(restarted[0], "GameController.textCoin"), Text(after, "GameController.textCoin"))
        << "the label after the command is the one a start shows";
    // The sink has listened through both runs, so a count of 1 also shows that the restart did not
    // run or log the command again.
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "CONSOLE: coin +1500: 1500 coins now"), 1);
}

TEST_F(ConsoleScenarioTest, TheTimeScaleSetsHowFastGameTimeRuns) {
    const auto a =
        Run("wait 1\nconsole timescale 2.5\nwait 1\nconsole status\nconsole timescale 0\nwait "
            "1\nquit\n");
    ASSERT_EQ(a.size(), 7u);
    // `t` is game time, while a wait counts unscaled seconds. At 2.5 the second wait of 1 s moves
    // `t` by 1 × 2.5 = 2.5, and at 0 the third moves it not at all yet still ends.
    const double t0 = a[0]["t"], t1 = a[2]["t"], t2 = a[5]["t"];
    EXPECT_NEAR(t1 - t0, 2.5, 1e-3);
    EXPECT_EQ(a[3]["timeScale"], 2.5);
    EXPECT_NEAR(t2, t1, 1e-9) << "time stands at 0";
}

// The mode switch reaches the test network; AdsDebug waits for the ad on screen to close,
// hands the banner over, and then grants every rewarded ad at once.
TEST_F(ConsoleScenarioTest, AdsModesSwitchTheNetworkAndAdsDebugGrantsAtOnce) {
    // The order matters: the first debug command comes while the ad is on screen and must be
    // refused, the second after the ad was skipped. The refusal at [6] goes with the exit code of
    // 1 expected here.
    const auto a =
        Run("console ads nofill\nstate\nconsole ads reward\nwait 2\n"         // [0] [1] [2] [3]
            "tap GameController.btnX2Speed\nstate\nconsole ads debug\n"       // [4] [5] [6]
            "ads skip\nframes 2\nstate\nconsole ads debug\nconsole status\n"  // [7] .. [11]
            "tap GameController.btnAutoClick\nstate\nconsole log 3\nquit\n",  // [12] .. [15]
            1);
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[1]["ads"]["mode"], "nofill");
    EXPECT_EQ(a[5]["ads"]["onScreen"]["placement"], "Game_BtnX2Speed");
    EXPECT_EQ(a[6]["ok"], false) << "not while a full-screen ad is on screen";
    // Part of the message is compared, so the reason for the refusal is checked without fixing the
    // whole wording.
    EXPECT_NE(a[6]["error"].get<std::string>().find("full-screen ad is on screen"),
              std::string::npos)
        << a[6];
    EXPECT_TRUE(a[9]["x2Speed"]);
    // Without a banner here, finding none after the switch at [13] would prove nothing, so the
    // test stops if it is missing.
    ASSERT_NE(a[9]["ads"]["banner"], nullptr) << "the adapter's banner shows before the switch";
    EXPECT_EQ(a[10]["ok"], true) << a[10];
    EXPECT_EQ(a[11]["adsManager"], "AdsDebug");
    // The state directly after the tap on the second ad button: no ads command and no wait stand
    // between the tap and the reward.
    const nlohmann::json& debug = a[13];
    EXPECT_TRUE(debug["autoClick"]) << "granted at once";
    EXPECT_EQ(debug["ads"]["onScreen"], nullptr) << "nothing shown";
    EXPECT_EQ(debug["ads"]["banner"], nullptr) << "the adapter's banner was taken down";
    EXPECT_EQ(debug["ads"]["recent"].back()["rewarded"], true);
    bool shown = false;
    // `console log 3` answers with a list of lines; the message may be in any of them, so its
    // position does not matter.
    for (const auto& line : a[14]["lines"]) shown |= line["text"] == "Ads: Show reward called";
    EXPECT_TRUE(shown) << a[14];
}

TEST_F(ConsoleScenarioTest, AResetNeedsItsConfirmationAndLeavesAFreshRecordThatSurvivesARestart) {
    // Three confirmations here must be refused: [4] with nothing asked, [9] after another command
    // came between, [12] after a cancel. The one at [15] directly follows its question and is the
    // one that resets.
    const auto a = Run(
        "console coin 100000\ntap ViewNextItem.btnBuyCoin\nframes 1\nconsole strength 30\n"  // 0-3
        "console reset confirm\nstate\n"                   // [4] [5]
        "console reset\nconsole status\nconsole coin 5\n"  // [6] [7] [8]
        "console reset confirm\nconsole reset\nconsole reset cancel\nconsole reset confirm\n"  // 9-12
        "state\nconsole reset\nconsole reset confirm\nframes 1\nstate\nquit\n",  // [13] .. [18]
        1);
    ASSERT_EQ(a.size(), 19u);
    EXPECT_EQ(a[4]["ok"], false) << "nothing asked yet";
    // The purchase is in place, so the reset has an item to take back as well as coins and
    // strength. The refused confirmation at [4] left it alone.
    EXPECT_EQ(a[5]["itemIdUsed"], 1) << a[5];
    EXPECT_TRUE(a[7]["resetAsked"]);
    EXPECT_EQ(a[9]["ok"], false) << "another command drops the question";
    EXPECT_EQ(a[11]["ok"], true);
    EXPECT_EQ(a[12]["ok"], false) << "a cancelled question is no question";
    // Read after the refused confirmations at [9] and [12], so it covers both.
    EXPECT_GT(a[13]["coin"].get<std::int64_t>(), 0) << "nothing reset yet";
    EXPECT_EQ(a[15]["ok"], true) << a[15];
    // Taken one frame after the reset. The values are those of a new player: item 0 in use and
    // unlocked once, and a best height of 7.
    const nlohmann::json& fresh = a[17];
    EXPECT_EQ(fresh["coin"], 0);
    EXPECT_EQ(fresh["strength"], 0);
    EXPECT_EQ(fresh["totalStrength"], 0);
    EXPECT_EQ(fresh["itemIdUsed"], 0);
    EXPECT_EQ(fresh["listItemUnlock"], nlohmann::json::array({0}));
    EXPECT_EQ(fresh["bestHeightFt"], 7);
    EXPECT_EQ(Text(fresh, "GameController.textCoin"), "0") << "the game scene started again";
    EXPECT_EQ(Text(fresh, "GameController.textStrength"), "0");

    // The reset must also have reached the disk: had it changed only the game in memory, this
    // start would bring the old coins and item 1 back.
    const auto restarted = Run("state\nquit\n");
    const nlohmann::json& next = restarted[0];
    EXPECT_EQ(next["coin"], 0);
    EXPECT_EQ(next["itemIdUsed"], 0);
    EXPECT_EQ(next["listItemUnlock"], nlohmann::json::array({0, 0})) << "one more per start";
    // Holds for both runs together, as the sink belongs to the fixture; a record that could not be
    // read would show up as a start from zero, which the values above cannot tell from a reset.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "PREFS"), 0) << "the stored record reads";
}

// The driver's reset, like the start, hands over a game scene that has started: the next
// command sees the fresh record on screen, not a scene whose views are still empty.
TEST_F(ConsoleScenarioTest, AResetPutsTheFreshGameOnScreenBeforeTheNextCommand) {
    // No wait or frames between the confirmation and the second state, so the reset itself has to
    // bring the scene up. The two spaces in "reset  confirm" are on purpose part of the input: the
    // gap between words may be longer than one.
    const auto a =
        Run("wait 1\nstate\nconsole coin 100\nconsole reset\nconsole reset  confirm\n"
            "state\nquit\n");
    ASSERT_EQ(a.size(), 7u);
    const nlohmann::json& before = a[1];
    const nlohmann::json& after = a[5];
    for (const char* name : {"GameController.textBestHeight", "GameController.textHeight",
                             "ViewCurrentItem.textItemStrength", "ViewNextItem.textItemStrength"}) {
        SCOPED_TRACE(name);
        // Empty texts in both states would be equal and pass, so the first state is checked to
        // hold real ones.
        ASSERT_FALSE(Text(before, name).get<std::string>().empty());
        EXPECT_EQ(Text(after, name), Text(before, name)) << "a new player's screen";
    }
    EXPECT_EQ(after["heightFt"], before["heightFt"]);
}

TEST_F(ConsoleScenarioTest, UnknownCommandsAndBadNumbersAreRefusedAndChangeNothing) {
    // `error` is the part of the message that must appear, not all of it. The pairs separate text
    // that is no number from a number out of range, and NaN and infinity from both: "timescale
    // nan" parses but is refused as not finite.
    const struct {
        const char* command;
        const char* error;
    } cases[] = {
        {"", "no command"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"help me", "help takes nothing more"},
        {"coin", "coin needs one whole number"},
        {"coin abc", "'abc' is not a whole number"},
        {"coin 1.5", "'1.5' is not a whole number"},
        {"coin 1e3", "'1e3' is not a whole number"},
        {"coin +-5", "'+-5' is not a whole number"},
        {"coin 5 6", "coin needs one whole number"},
        {"coin 99999999999999999999", "'99999999999999999999' is out of range"},
        {"strength -99999999999999999999", "is out of range"},
        {"strength nan", "'nan' is not a whole number"},
        {"timescale", "timescale needs one number"},
        {"timescale fast", "'fast' is not a number"},
        {"timescale nan", "'nan' is not a finite number"},
        {"timescale inf", "'inf' is not a finite number"},
        {"timescale -1", "'-1' is negative"},
        {"timescale 100.5", "'100.5' is out of range (0 to 100)"},
        {"timescale 1e999", "'1e999' is out of range"},
        {"ads sometimes", "ads needs reward, close, nofill, displayfail or debug"},
        {"reset now", "reset takes nothing, confirm or cancel"},
        {"log 0", "'0' is out of range (1 to 64 lines)"},
        {"log 65", "'65' is out of range"},
        {"log some", "'some' is not a whole number of lines"},
    };
    std::string script;
    // All cases go through one game, so a refused command must neither end the script nor disturb
    // the ones after it. The empty case becomes the line "console " with nothing behind it.
    for (const auto& c : cases) script += std::string("console ") + c.command + "\n";
    script += "state\nconsole status\nquit\n";
    const auto a = Run(script, 1);
    // One answer per case and three more for state, status and quit: with the 24 cases, 27
    // answers, the state at [24] and the status at [25].
    ASSERT_EQ(a.size(), std::size(cases) + 3);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].command);
        EXPECT_EQ(a[i]["ok"], false) << a[i];
        // An answer without "error" gives an empty string here, so the search below fails with the
        // case's name instead of throwing.
        const std::string error = a[i].value("error", "");
        EXPECT_NE(error.find(cases[i].error), std::string::npos)
            << "expected an error with \"" << cases[i].error << "\", got " << a[i];
    }
    // Read after all the refusals, so one that took effect in part, such as a clamped number,
    // would show here.
    const nlohmann::json& state = a[std::size(cases)];
    EXPECT_EQ(state["coin"], 0);
    EXPECT_EQ(state["strength"], 0);
    EXPECT_EQ(state["ads"]["mode"], "reward");
    EXPECT_EQ(a[std::size(cases) + 1]["timeScale"], 1.0);
    EXPECT_EQ(a[std::size(cases) + 1]["adsManager"], "AdsMax");
}

// The key opens the panel in the frame's input step; its buttons work by taps (a phone has
// no keyboard), the reset asks in a row of its own; Escape closes it.
TEST_F(ConsoleScenarioTest, AKeyOpensThePanelWhoseButtonsRunTheCommandsByTaps) {
    auto host = Start();
    Engine::World& world = host->GetWorld();
    // The scripts have no quit and run on the same host, so each call goes on from where the last
    // one left the game, with keys queued in between.
    auto play = [&](const std::string& script) { return Testing::PlayScript(*host, script); };
    EXPECT_FALSE(Visible(play("state\n").back(), "DebugConsole.panel")) << "closed at first";
    // Queuing does not open anything yet; the frame played by the next script takes the key in.
    world.QueueKey(Engine::Key::F1);
    nlohmann::json open = play("frames 1\nstate\n").back();
    ASSERT_TRUE(Visible(open, "DebugConsole.panel")) << open["visible"];
    EXPECT_FALSE(Visible(open, "DebugConsole.btnResetYes")) << "no question yet";

    // The states are at [2] and [4], on either side of the tap on the reset button.
    const auto taps = play(
        "tap DebugConsole.btnCoinSmall\ntap DebugConsole.btnTimeScale2\nstate\n"
        "tap DebugConsole.btnReset\nstate\n");
    EXPECT_EQ(taps[2]["coin"], 1000);
    // The line shows the result of the last command, the time scale, and no longer that of the
    // coins tapped before it.
    EXPECT_EQ(Text(taps[2], "DebugConsole.textStatus"), "time scale 2 (was 1)");
    EXPECT_TRUE(Visible(taps[4], "DebugConsole.btnResetYes"));
    EXPECT_FALSE(Visible(taps[4], "DebugConsole.btnReset")) << "the question takes its row";
    EXPECT_EQ(taps[4]["coin"], 1000) << "not before the confirmation";

    // The confirmation reloads the scene, so two frames pass before the state is read.
    const auto confirmed = play("tap DebugConsole.btnResetYes\nframes 2\nstate\n");
    EXPECT_EQ(confirmed.back()["coin"], 0);
    EXPECT_TRUE(Visible(confirmed.back(), "DebugConsole.panel")) << "it survives the reload";
    EXPECT_FALSE(Visible(confirmed.back(), "DebugConsole.btnResetYes"));

    // Escape closes the panel; Backquote then opens it when closed and closes it when open.
    world.QueueKey(Engine::Key::Escape);
    EXPECT_FALSE(Visible(play("frames 1\nstate\n").back(), "DebugConsole.panel"));
    world.QueueKey(Engine::Key::Backquote);
    EXPECT_TRUE(Visible(play("frames 1\nstate\n").back(), "DebugConsole.panel"));
    world.QueueKey(Engine::Key::Backquote);
    EXPECT_FALSE(Visible(play("frames 1\nstate\n").back(), "DebugConsole.panel"));
}

// Without the programs' wiring the start-up has no hook to run, and so no console.
TEST_F(ConsoleScenarioTest, AStartUpWithoutTheHookHasNoConsole) {
    auto host = Start(false);
    // The hook is static, shared by all tests in the process, so one that an earlier test
    // installed must not still be set when this test starts.
    EXPECT_FALSE(Game::GameManager::debugConsoleStart);
    EXPECT_EQ(host->GetWorld().Find("DebugConsole"), nullptr);
    // The driver still knows the word `console`; the answer is an error that says the console has
    // not started, not one about an unknown command.
    const auto a = Testing::PlayScript(*host, "console help\nquit\n", 1);
    EXPECT_NE(a[0].value("error", "").find("has not started"), std::string::npos) << a[0];
}

}  // namespace
}  // namespace Apps

#endif
