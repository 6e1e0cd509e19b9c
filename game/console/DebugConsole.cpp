// The debug console's commands and state.
#include "game/console/DebugConsole.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/ProcessStatics.h"
#include "engine/Scenes.h"
#include "engine/Utf8.h"
#include "engine/World.h"
#include "game/GameConfig.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/console/DebugConsolePanel.h"
#include "sdk/AdsDebug.h"
#include "sdk/TesselAdsSdk.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace Game {

// Stays empty until it is assigned, and SwitchAds tests it before calling, because calling an
// empty std::function throws std::bad_function_call.
std::function<std::optional<std::string>(std::string_view)> DebugConsole::switchTestAdMode;

namespace {

// Shown by `help` and by the refusals of an empty or unknown command. Nothing ties this text to
// the comparisons in Execute, so a new command has to be entered in both.
constexpr const char* COMMANDS =
    "help, coin N, strength N, timescale X, ads reward|close|nofill|displayfail|debug, reset, "
    "log [N], open, close";

bool started = false;
// The first half of the two-step reset: a bare `reset` sets it, and `reset confirm` is refused
// while it is false.
bool resetAsked = false;
DebugConsoleAnswer lastAnswer;
std::uint64_t runCount = 0;
Engine::Handle<DebugConsolePanel> panel;

// Every piece of state above is put back here, and so is the ad mode hook, which has to be
// assigned again after this has run. A new static in this file needs its own line here, or its
// value would carry over.
const Engine::ProcessStatics::Registrar resetDebugConsole([] {
    started = false;
    resetAsked = false;
    lastAnswer = {};
    runCount = 0;
    panel.Reset();
    DebugConsole::switchTestAdMode = nullptr;
});

// Returns a view into the caller's text, so it is valid no longer than that text. A carriage
// return is dropped at the end only, which covers a line that ended in CR LF: "  coin 5 \r" gives
// "coin 5". Text made of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

DebugConsoleAnswer Done(std::string message) {
    return {true, std::move(message), {}};
}

DebugConsoleAnswer Refused(std::string message) {
    return {false, std::move(message), {}};
}

// Used on arguments Run has already trimmed, so a blank found here lies between two words, as in
// "5 6".
bool HasBlank(std::string_view text) {
    return text.find_first_of(" \t") != std::string_view::npos;
}

constexpr auto Quote = &Engine::Utf8::Quote;

}  // namespace

// --- start and panel

void DebugConsole::Start() {
    // Without this guard a second call would add a second key listener, and one key press would
    // then open the panel and close it again at once.
    if (started) return;
    started = true;
    // Comes before the ready message below, so that the history is already on when that line is
    // logged.
    Engine::LogHistory::Enable(LOG_CAPACITY);
    Engine::World& world = Engine::World::Current();
    panel = &DebugConsolePanel::Build(world);
    world.AddKeyListener([](Engine::Key key) {
        // Escape can close but not open. Any other key delivered to this listener toggles the
        // panel, as no further key is tested here.
        if (key == Engine::Key::Escape) {
            if (IsOpen()) Close();
        } else if (IsOpen()) {
            Close();
        } else {
            Open();
        }
    });
    Engine::Log::Info(
        "CONSOLE: the debug console is ready: the backquote key or F1 opens it ('help' lists "
        "the commands)");
}

bool DebugConsole::IsStarted() {
    return started;
}

DebugConsolePanel* DebugConsole::Panel() {
    return panel.Get();
}

void DebugConsole::Open() {
    // Does nothing while there is no panel, as before Start.
    if (DebugConsolePanel* p = Panel()) p->SetOpen(true);
}

// The toggle key, Escape, the panel's X button and the `close` command all end up here, so each of
// them drops a pending reset question.
void DebugConsole::Close() {
    resetAsked = false;  // a question nobody sees any more is no question
    if (DebugConsolePanel* p = Panel()) p->SetOpen(false);
}

bool DebugConsole::IsOpen() {
    const DebugConsolePanel* p = Panel();
    return p && p->IsOpen();
}

bool DebugConsole::IsResetAsked() {
    return resetAsked;
}

// A reference to the one stored answer: the next Run overwrites it, so a caller that wants to keep
// it must copy it.
const DebugConsoleAnswer& DebugConsole::GetLastAnswer() {
    return lastAnswer;
}

std::uint64_t DebugConsole::GetRunCount() {
    return runCount;
}

// --- commands

DebugConsoleAnswer DebugConsole::Run(std::string_view line) {
    // Splits the line into a first word and the rest: "  coin   500 " becomes command "coin" and
    // argument "500". Blanks inside the argument remain, and it is up to each command to refuse
    // them.
    line = Trim(line);
    const std::size_t blank = line.find_first_of(" \t");
    const std::string_view command = line.substr(0, blank);
    // The test for npos is needed because substr throws when its start lies past the end. The
    // command above needs no such test, as a length of npos means the whole line.
    const std::string_view argument =
        blank == std::string_view::npos ? std::string_view{} : Trim(line.substr(blank));
    // Only the reset's own words and the commands that only show keep its question open.
    if (command != "reset" && command != "log" && command != "help") resetAsked = false;
    DebugConsoleAnswer answer = Execute(command, argument);
    // `log` is not logged: its own line would push out a line it answered with.
    if (command != "log") {
        // The message is passed as an argument and not as the format string, so braces in typed
        // text are not read as placeholders.
        if (answer.ok)
            Engine::Log::Info("CONSOLE: {}", answer.message);
        else
            Engine::Log::Warning("CONSOLE: {}", answer.message);
    }
    // Stored for refusals and for `log` as well, so the panel's status line follows every command.
    lastAnswer = answer;
    // Counts even when the same command gives the same answer twice; the panel compares this
    // number and not the text.
    ++runCount;
    return answer;
}

// Words are compared exactly, capitals included, so "Coin" is an unknown command. Run has already
// dropped the reset question, where due, by the time this is called.
DebugConsoleAnswer DebugConsole::Execute(std::string_view command, std::string_view argument) {
    if (command == "coin" || command == "strength") return AddAmount(command, argument);
    if (command == "timescale") return SetTimeScale(argument);
    if (command == "ads") return SwitchAds(argument);
    if (command == "reset") return Reset(argument);
    if (command == "log") return LatestLog(argument);
    if (command == "help" || command == "open" || command == "close") {
        // Extra words are refused before anything happens: "close now" leaves the panel as it was.
        if (!argument.empty())
            return Refused(fmt::format("{} takes nothing more, got {}", command, Quote(argument)));
        if (command == "help") return Done(std::string("commands: ") + COMMANDS);
        if (command == "open") Open();
        if (command == "close") Close();
        return Done(command == "open" ? "panel open" : "panel closed");
    }
    if (command.empty()) return Refused(std::string("no command; commands: ") + COMMANDS);
    return Refused(fmt::format("unknown command {}; commands: {}", Quote(command), COMMANDS));
}

// Serves both `coin` and `strength`: the checks are shared and the flag picks the GameData call at
// the end. Nothing is changed until the whole argument has been accepted.
DebugConsoleAnswer DebugConsole::AddAmount(std::string_view command, std::string_view argument) {
    const bool coins = command == "coin";
    if (argument.empty() || HasBlank(argument))
        return Refused(fmt::format("{} needs one whole number to add (negative to take), got {}",
                                   command, Quote(argument)));
    std::string_view digits = argument;
    // "+500" reads as a gain; "+-5" is no number.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-') digits = "x";
    }
    std::int64_t amount = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
    if (error == std::errc::result_out_of_range)
        return Refused(fmt::format("{}: {} is out of range ({} to {})", command, Quote(argument),
                                   std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()));
    // Parsing stops at the first character that does not fit, so "12k" yields 12 without an error.
    // Comparing the end pointer is what refuses it.
    if (error != std::errc{} || end != digits.data() + digits.size())
        return Refused(fmt::format("{}: {} is not a whole number", command, Quote(argument)));
    // The record is tested before Get() is used, so the command can be refused instead of working
    // on a record that is not there.
    if (!GameData::INSTANCE)
        return Refused(fmt::format("{}: the progress record is not loaded", command));
    GameData& data = GameData::Get();
    if (coins) {
        data.UpdateCoin(amount);
        // The total is read again after the update, so the answer shows what the record holds now
        // and not a sum worked out here. The format prints the sign of a gain too: 500 appears as
        // +500.
        return Done(fmt::format("coin {:+}: {} coins now", amount, GameData::Get().coin));
    }
    data.UpdateStrength(amount);
    return Done(fmt::format("strength {:+}: {} strength now", amount, GameData::Get().strength));
}

// Parses and checks the bounds as a double, then narrows to float once the value is known to lie
// within 0 and MAX_TIME_SCALE. A leading plus is not stripped here, so "+2" is refused as not a
// number.
DebugConsoleAnswer DebugConsole::SetTimeScale(std::string_view argument) {
    if (argument.empty() || HasBlank(argument))
        return Refused(fmt::format("timescale needs one number from 0 to {}, got {}",
                                   MAX_TIME_SCALE, Quote(argument)));
    double scale = 0.0;
    const auto [end, error] =
        std::from_chars(argument.data(), argument.data() + argument.size(), scale);
    if (error == std::errc::result_out_of_range)
        return Refused(fmt::format("timescale: {} is out of range (0 to {})", Quote(argument),
                                   MAX_TIME_SCALE));
    if (error != std::errc{} || end != argument.data() + argument.size())
        return Refused(fmt::format("timescale: {} is not a number", Quote(argument)));
    // std::from_chars accepts "inf" and "nan". NaN has to be stopped here, because both
    // comparisons below are false for it and it would reach the clock.
    if (!std::isfinite(scale))
        return Refused(fmt::format("timescale: {} is not a finite number", Quote(argument)));
    if (scale < 0)
        return Refused(fmt::format("timescale: {} is negative; the time scale is from 0 to {}",
                                   Quote(argument), MAX_TIME_SCALE));
    if (scale > MAX_TIME_SCALE)
        return Refused(fmt::format("timescale: {} is out of range (0 to {})", Quote(argument),
                                   MAX_TIME_SCALE));
    Engine::Clock& clock = Engine::World::Current().GetClock();
    const float before = clock.GetTimeScale();
    clock.SetTimeScale(static_cast<float>(scale));
    // Reports the scale read back from the clock, next to the one read before the change.
    return Done(fmt::format("time scale {} (was {})", clock.GetTimeScale(), before));
}

DebugConsoleAnswer DebugConsole::SwitchAds(std::string_view argument) {
    if (argument == "debug") {
        // A null manager also fails this cast and goes on to be replaced. When AdsDebug is in use
        // already, that object is kept and no second one is made.
        if (dynamic_cast<Tessel::AdsDebug*>(Tessel::TesselAdsSdk::GetManager()))
            return Done("ads: the facade uses AdsDebug already");
        if (!Tessel::TesselAdsSdk::ReplaceManager(std::make_unique<Tessel::AdsDebug>()))
            return Refused("ads debug: a full-screen ad is on screen; switch once it has closed");
        return Done("ads: AdsDebug in use until the next start (no ads shown, all granted)");
    }
    // The word is checked before the hook, so a mistyped mode is answered with the list of modes
    // even where no test network is wired in.
    if (argument != "reward" && argument != "close" && argument != "nofill" &&
        argument != "displayfail")
        return Refused(fmt::format("ads needs reward, close, nofill, displayfail or debug, got {}",
                                   Quote(argument)));
    if (!switchTestAdMode) return Refused("ads: this game has no test ad network");
    // A returned string is the reason for failure; an empty optional means the mode was switched.
    if (std::optional<std::string> error = switchTestAdMode(argument))
        return Refused("ads: " + *error);
    return Done(fmt::format("ads: the test ad network answers {} from now on", argument));
}

DebugConsoleAnswer DebugConsole::Reset(std::string_view argument) {
    if (argument.empty()) {
        resetAsked = true;
        return Done("reset asked: 'reset confirm' erases the progress, 'reset cancel' keeps it");
    }
    if (argument == "cancel") {
        // Read before it is cleared, so that the answer can tell a real cancel from one with no
        // question pending.
        const bool wasAsked = resetAsked;
        resetAsked = false;
        return Done(wasAsked ? "reset cancelled; the progress is kept"
                             : "reset: nothing to cancel");
    }
    // A mistyped word leaves the question standing: after `reset` and then `reset yes`, `reset
    // confirm` still works.
    if (argument != "confirm")
        return Refused(
            fmt::format("reset takes nothing, confirm or cancel, got {}", Quote(argument)));
    if (!resetAsked) return Refused("reset confirm: nothing to confirm; 'reset' asks first");
    // Cleared before the record is checked, so each confirm uses up its question whatever the
    // outcome, and a further attempt starts with `reset` again.
    resetAsked = false;
    if (!GameData::INSTANCE) return Refused("reset: the progress record is not loaded");
    // A failed write still counts as done, because the record in memory has already been replaced
    // by then.
    if (!ResetProgress(Engine::World::Current()))
        return Done(
            "reset: the progress is a new player's and the game scene starts again, but the "
            "store could not write it to disk yet (see the log); it is written with the next "
            "save");
    return Done("reset: the progress is a new player's; the game scene starts again");
}

bool DebugConsole::ResetProgress(Engine::World& world) {
    GameData::Reset();
    // These two static values are set again from the configuration before the scene is loaded
    // below, so views that start again find them in place.
    GameManager::upgradeStepConfigLiftingSpeed = GameConfig::Get().GetLiftingSpeed();
    GameManager::upgradeStepConfigEarningScale = GameConfig::Get().GetEarningScale();
    // On disk before anything else happens: a crash from here on finds the fresh record.
    const bool saved = world.GetPreferences().Save();
    // A failed save is logged and returned but does not stop the method: the views still have to
    // be brought in line with the new record in memory.
    if (!saved)
        Engine::Log::Error(
            "CONSOLE: the fresh progress could not be written yet (see the store's log line); "
            "it is written with the next save");
    Engine::Scenes& scenes = world.GetScenes();
    // Every view of the game scene reads the record when it starts; the splash has none.
    if (scenes.GetActiveSceneName() == GameScene::NAME) scenes.Load(GameScene::NAME);
    return saved;
}

DebugConsoleAnswer DebugConsole::LatestLog(std::string_view argument) {
    std::size_t count = LOG_ANSWER_LINES;
    if (!argument.empty()) {
        // The target is unsigned, so "-5" fails to parse. "5 6" stops at the blank and is refused
        // by the end pointer.
        const auto [end, error] =
            std::from_chars(argument.data(), argument.data() + argument.size(), count);
        if (error == std::errc::invalid_argument || end != argument.data() + argument.size())
            return Refused(fmt::format("log: {} is not a whole number of lines", Quote(argument)));
        // On overflow std::from_chars leaves count at its default of 10, which would pass the
        // range test, so the error code has to be tested as well.
        if (error == std::errc::result_out_of_range || count < 1 || count > LOG_CAPACITY)
            return Refused(fmt::format("log: {} is out of range (1 to {} lines)", Quote(argument),
                                       LOG_CAPACITY));
    }
    DebugConsoleAnswer answer = Done({});
    answer.lines = Engine::LogHistory::Latest(count);
    // Written after the lines are fetched, because fewer may exist than were asked for: `log 20`
    // with 7 lines kept answers "the latest 7 log lines".
    answer.message = fmt::format("the latest {} log lines", answer.lines.size());
    return answer;
}

}  // namespace Game
