// State and taps of the game scene for the headless driver.
#include "apps/GameDriver.h"

#include "apps/AdsDriver.h"
#include "apps/ConsoleDriver.h"
#include "apps/LeaderboardDriver.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Scenes.h"
#include "engine/TapResult.h"
#include "engine/Text3D.h"
#include "engine/UISystem.h"
#include "engine/Utf8.h"
#include "engine/World.h"
#include "framework/FacebookSdk.h"
#include "game/Character.h"
#include "game/GameConfig.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/PopupAutoClick.h"
#include "game/PopupBag.h"
#include "game/PopupSetting.h"
#include "game/PopupUpgrade.h"
#include "game/PopupX2Speed.h"
#include "game/SceneFieldMap.h"
#include "game/SplashScreen.h"
#include "game/ViewCurrentItem.h"
#include "platform/local/QuitSignals.h"
#include "platform/services/DesktopAnalytics.h"
#include "sdk/FirebaseManager.h"
#include "sdk/RemoteConfig.h"
#include "sdk/RemoteConfigJson.h"
#include "sdk/SplashScene.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselSdk.h"
#include "server/RemotePref.h"
#include "server/ServerLogger.h"
#include "server/socketio/ServerUrl.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace Apps {
namespace {

// Starts a run of the game for a script, turns the script's commands into taps, drags, frames and
// server updates, and reports the game's state as JSON. StartGame has to come first, because the
// other calls read the world and the global game objects it brings up. The hooks then route each
// command back into this object. Taps and drags first turn a name into an object and then go to
// the UI or the world's input. The two waits step frames of zero duration, so real time passes
// while game time stands still, until a flag changes. A command that fails answers with an error
// text or with JSON whose "ok" is false.
bool IsShown(const Engine::GameObject* o) {
    // The null test comes first, so callers may pass a pointer they have not checked. An object
    // already being destroyed counts as not shown, even if it is still active.
    return o && o->IsActiveInHierarchy() && !o->IsDestroying();
}

// The open popups' names, in drawing order.
nlohmann::json OpenPopups(const Engine::World& world) {
    nlohmann::json names = nlohmann::json::array();
    world.VisitObjects([&](Engine::GameObject& o) {
        if (o.IsDestroying()) return true;
        // An object counts as a popup when it carries one of these five components, whatever its
        // name. A new popup class has to be added here before it appears in the state.
        if (o.GetComponent<Game::PopupBag>() || o.GetComponent<Game::PopupUpgrade>() ||
            o.GetComponent<Game::PopupSetting>() || o.GetComponent<Game::PopupX2Speed>() ||
            o.GetComponent<Game::PopupAutoClick>())
            names.push_back(o.GetName());
        return true;
    });
    return names;
}

}  // namespace

std::optional<std::string> GameDriver::StartGame(Engine::World& world,
                                                 const StartOptions& options) {
    // Checked before any hook is set or scene registered, so a refused call leaves the world as it
    // was.
    if (options.scene != Game::SplashScreen::NAME && options.scene != Game::GameScene::NAME)
        return fmt::format("no scene named {}; a run starts in {} or {}",
                           Engine::Utf8::Quote(options.scene), Game::SplashScreen::NAME,
                           Game::GameScene::NAME);
    // The game's start-up makes the social-login wrapper, which starts its service.
    Game::GameManager::socialLoginInit = [] {
        // The instance is looked up when the hook runs, not when it is set, and without one the
        // hook does nothing.
        if (TesselCommon::FacebookSdk* sdk = TesselCommon::FacebookSdk::Instance()) sdk->Init();
    };
    Tessel::TesselConfig::RuntimeInit();
    // The splash's first frame starts the game through this hook, so it has to be set before the
    // splash is loaded and stepped below.
    Tessel::SplashScene::gameInit = &Game::GameManager::Init;
    Tessel::TesselSdk::startServerClient = options.startServerClient;
    // Both scenes are registered whichever one the run starts in, since a run that begins in the
    // splash goes on to the game scene by itself.
    Game::GameScene::Register(world);
    Game::SplashScreen::Register(world, options.placeSdkObjects);
    if (options.scene == Game::SplashScreen::NAME) {
        world.GetScenes().Load(Game::SplashScreen::NAME);
        // The splash's first frame: it starts the SDK and the game.
        world.Step(0.f);
        if (Game::GameManager::IsInitialized()) return std::nullopt;
        // The game's start-up failed inside the splash (logged there); run it again for its
        // message, which it gives at every call until it succeeds.
        try {
            Game::GameManager::Init();
        } catch (const Game::GameConfigError& e) {
            // Only a GameConfigError becomes a returned message; another kind of exception passes
            // on to the caller.
            return e.what();
        }
        // Reached when the second attempt succeeded, so the run goes on as if the first one had.
        return std::nullopt;
    }
    // Straight to the game: the start-up of a run that began in the splash.
    Tessel::SplashScene::isInitialized = true;
    // The order from here matters: service objects, SDK start-up, game start-up, the kept remote
    // values, and only then the game scene. On the other route the splash itself takes care of the
    // first three.
    Game::SplashScreen::PlaceSdkObjectsOnce(world, options.placeSdkObjects);
    Tessel::SplashScene::RunSdkStartUp();
    try {
        Game::GameManager::Init();
    } catch (const Game::GameConfigError& e) {
        // A broken configuration ends the start here, before the game scene is loaded.
        return e.what();
    }
    Tessel::FirebaseManager::AwaitKeptValues();
    // A frame for the kept values to apply before the game scene's components arm their
    // timers.
    world.Step(0.f);
    world.GetScenes().Load(Game::GameScene::NAME);
    // The scene's first frame: its components start and put the saved game on screen.
    world.Step(0.f);
    return std::nullopt;
}

std::optional<std::string> GameDriver::StartGame(Engine::World& world) {
    return StartGame(world, StartOptions{});
}

// The lambdas capture this object, so it must outlive whoever holds the hooks. The main function
// declares the script driver after the game driver, which destroys them in the right order.
ScriptDriver::Hooks GameDriver::GetHooks() {
    ScriptDriver::Hooks hooks;
    hooks.state = [this] { return State(); };
    hooks.tap = [this](std::string_view name) { return Tap(name); };
    hooks.drag = [this](std::string_view name, float dy) { return Drag(name, dy); };
    hooks.command = [this](std::string_view command,
                           std::string_view argument) -> std::optional<nlohmann::json> {
        if (command == "ads") return AdsDriver::Command(world, argument);
        if (command == "console") return ConsoleDriver::Command(world, argument);
        if (command == "remote") return AwaitRemote(argument);
        if (command == "server") return AwaitServer(argument);
        if (command == "property") return SendProperty(argument);
        if (command == "leaderboard") return LeaderboardDriver::Command(world, argument);
        // No value at all, as opposed to JSON with "ok" false, marks a word that is none of the
        // commands above.
        return std::nullopt;
    };
    return hooks;
}

namespace {

// The seconds of a waiting command's argument, `fallback` when there is none; none when it
// is not a finite number of at least 0.
std::optional<double> WaitSeconds(std::string_view argument, double fallback) {
    // Only an empty argument takes the fallback. An explicit 0 is a valid limit and means no
    // waiting.
    if (argument.empty()) return fallback;
    // A string_view need not end in a null character, which strtod relies on, hence the copy.
    const std::string text(argument);
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so `end` shows whether the whole text was
    // a number: "2.5" is read to its end, while "5s" stops at the "s" and is refused below.
    const double limit = std::strtod(text.c_str(), &end);
    // strtod reads "inf", "nan" and out-of-range numbers too; a limit must be a real wait.
    if (end != text.c_str() + text.size() || !std::isfinite(limit) || limit < 0)
        return std::nullopt;
    return limit;
}

}  // namespace

nlohmann::json GameDriver::AwaitRemote(std::string_view argument) {
    const std::optional<double> seconds = WaitSeconds(argument, DEFAULT_REMOTE_WAIT_SECONDS);
    if (!seconds)
        return {{"ok", false},
                {"error",
                 "remote needs a finite number of seconds, got " + Engine::Utf8::Quote(argument)}};
    const double limit = *seconds;
    // Nothing will ever settle a chain that was never started: waiting would only burn the
    // limit in real time.
    if (!Tessel::FirebaseManager::remoteConfigStarted)
        return {{"ok", true}, {"settled", false}, {"fetch", "not started"}};
    // Frames of no duration: the game's time stands while the fetch runs beside it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    // The loop ends when the fetch settles, when the time is up or when a quit signal arrives, so
    // a long limit does not hold up quitting. With a limit of 0 the body is not entered, and the
    // command is a single look after the frame below.
    while (!Tessel::FirebaseManager::remoteConfigSettled &&
           std::chrono::steady_clock::now() < until && !Platform::QuitSignals::IsRaised()) {
        world.Step(0.f);
        // A short real pause, without which the loop would keep a processor core busy while it
        // waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Runs even when the loop was never entered, so that a fetch that settled before the command,
    // or during the last pause, has a frame to take effect before the answer.
    world.Step(0.f);
    // The flag is read afresh, so a fetch that settles during that last frame still counts
    // although the time had run out.
    nlohmann::json answer{{"ok", true},
                          {"settled", Tessel::FirebaseManager::remoteConfigSettled.load()}};
    // The failure text is looked at only once the flag is set. A time-out therefore answers
    // "settled" false without a "fetch" field, and a fetch that went well has none either. "ok"
    // stays true in all these cases, since the command itself worked.
    if (answer["settled"] == true && !Tessel::FirebaseManager::remoteConfigFailure.empty()) {
        answer["fetch"] = "failed";
        // The reason may hold bytes that are not valid UTF-8, which the JSON library by default
        // refuses with an exception when the answer is written out.
        answer["reason"] = Engine::Utf8::MakeValid(Tessel::FirebaseManager::remoteConfigFailure);
    }
    return answer;
}

nlohmann::json GameDriver::AwaitServer(std::string_view argument) {
    const std::optional<double> seconds = WaitSeconds(argument, DEFAULT_SERVER_WAIT_SECONDS);
    if (!seconds)
        return {{"ok", false},
                {"error",
                 "server needs a finite number of seconds, got " + Engine::Utf8::Quote(argument)}};
    Tessel::ServerLogger* logger = Tessel::ServerLogger::Instance.Get();
    if (!logger) return {{"ok", false}, {"error", "server: the game has no server client"}};
    // Frames of no duration: the game's time stands while the connection's real timers run.
    // The first frame comes before the first look, so news that arrived between commands (a
    // lost connection) counts.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(*seconds);
    world.Step(0.f);
    // A frame can destroy the server client, which would leave `logger` dangling. Instance is
    // therefore tested first on each turn, and the order of the conditions keeps the pointer from
    // being used after that.
    while (Tessel::ServerLogger::Instance && !logger->IsSessionOpen() &&
           std::chrono::steady_clock::now() < until && !Platform::QuitSignals::IsRaised()) {
        world.Step(0.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop may have ended for exactly this reason, and the uses of `logger` below rely on this
    // test.
    if (!Tessel::ServerLogger::Instance)
        return {{"ok", false}, {"error", "server: the server client went away"}};
    // The session is looked at before the time limit is blamed, so one that opened in the last
    // frame is a success.
    if (logger->IsSessionOpen())
        return {{"ok", true}, {"connected", logger->IsConnected()}, {"sessionOpen", true}};
    // The message tells two stages apart: no connection at all, or a connection on which the
    // session opening got no answer.
    return {
        {"ok", false},
        {"error",
         fmt::format("server: no session opened with {} within {} s ({})",
                     // Without user info and query, which may carry tokens.
                     Engine::Utf8::MakeValid(SocketIo::ServerUrl::ForLog(logger->serverAddress)),
                     *seconds,
                     logger->IsConnected() ? "connected, the session opening "
                                             "was not answered"
                                           : "not connected")}};
}

nlohmann::json GameDriver::SendProperty(std::string_view argument) {
    // The key ends at the first blank or tab, as the script's command word does; the value
    // is the rest after the blanks and tabs that follow it.
    const std::size_t blank = argument.find_first_of(" \t");
    const std::size_t value = blank == std::string_view::npos
                                  ? std::string_view::npos
                                  : argument.find_first_not_of(" \t", blank);
    // A blank at position 0 means an empty key. The second test covers an empty argument, a key
    // alone and a key followed by nothing but blanks, because all three leave `value` at npos.
    if (blank == 0 || value == std::string_view::npos)
        return {
            {"ok", false},
            {"error", "property needs a key and a value, got " + Engine::Utf8::Quote(argument)}};
    Tessel::ServerLogger* logger = Tessel::ServerLogger::Instance.Get();
    if (!logger) return {{"ok", false}, {"error", "property: the game has no server client"}};
    // The command answers right after this call and does not step frames to wait for a reply from
    // the server.
    logger->UpdateProperty(Tessel::KeyValueList{std::string(argument.substr(0, blank)),
                                                std::string(argument.substr(value))});
    return {{"ok", true}};
}

nlohmann::json GameDriver::State() const {
    nlohmann::json state = nlohmann::json::object();
    state["scene"] = world.GetScenes().GetActiveSceneName();
    state["sdk"] = {{"started", Tessel::TesselSdk::isInitialized},
                    {"services", Tessel::TesselSdk::startedServices}};
    // The scene and SDK entries are already filled in, so the state can be asked for even when the
    // game did not start. The caller then gets an "error" entry and none of the keys below.
    if (!Game::GameData::INSTANCE) {
        state["error"] = "the game has not started";
        return state;
    }
    const Game::GameData& data = Game::GameData::Get();
    state["coin"] = data.coin;
    state["strength"] = data.strength;
    state["totalStrength"] = data.totalStrength;
    nlohmann::json unlocked = nlohmann::json::array();
    for (const Game::ItemData& item : data.listItemUnlock) unlocked.push_back(item.id);
    state["listItemUnlock"] = unlocked;
    state["itemIdUsed"] = data.itemIdUsed;
    state["bestHeightFt"] = data.bestHeightFt;
    state["upgradeLiftingSpeed"] = data.upgradeLiftingSpeed;
    state["upgradeEarningScale"] = data.upgradeEarningScale;

    nlohmann::json texts = nlohmann::json::object();
    nlohmann::json visible = nlohmann::json::array();
    // The entries of all maps go into the same two lists. When two shown entries share a name, the
    // later text replaces the earlier one in "texts", while "visible" lists the name once for
    // each.
    for (const Game::SceneFieldMap* fields : Game::SceneFieldMap::All(world)) {
        for (const Game::SceneFieldMap::Entry& e : fields->GetEntries()) {
            Engine::GameObject* o = e.object.Get();
            if (!IsShown(o)) continue;
            // An object with neither kind of text still goes into "visible", so a shown field
            // without an entry in "texts" is normal.
            if (auto* label = o->GetComponent<Engine::Label>())
                texts[e.name] = label->GetText();
            else if (auto* text3d = o->GetComponent<Engine::Text3D>())
                texts[e.name] = text3d->GetText();
            visible.push_back(e.name);
        }
    }
    state["texts"] = texts;
    state["visible"] = visible;
    state["popups"] = OpenPopups(world);
    // These keys are left out when the object behind them does not exist, and so are "bodyScale",
    // "heightFt" and "guide" below. A script should test for a key before reading it.
    if (Game::ViewCurrentItem::Exists()) {
        const Game::ViewCurrentItem& cycle = Game::ViewCurrentItem::Get();
        state["x2Speed"] = cycle.x2Speed;
        state["autoClick"] = cycle.autoClick;
        state["phase"] = cycle.IsWaiting() ? "waiting" : "lifting";
    }
    if (Game::Character::INSTANCE.IsAlive()) {
        Game::Character& character = Game::Character::Get();
        // Rounded to four decimals to hide float noise: a scale of 1.1 is held as about
        // 1.10000002, which times 10000 rounds to 11000 and gives 1.1 again. Only the x axis is
        // read.
        state["bodyScale"] =
            std::round(double(character.body->GetTransform().GetLocalScale().x) * 1e4) / 1e4;
    }
    if (Game::GameController::Exists()) {
        const Game::GameController& controller = Game::GameController::Get();
        state["heightFt"] = controller.lastHeightFt;
        state["guide"] = {{"hint", Game::GuideHintName(controller.guide.GetShown())},
                          {"learned", controller.guide.GetLearned()}};
    }
    state["ads"] = AdsDriver::State(world);
    state["socialLogin"] = {{"initialized", world.GetSocialLogin().IsInitialized()}};
    // Parsed back from its own JSON text so that it nests as an object in the state instead of as
    // one long string.
    state["remoteConfig"] =
        nlohmann::json::parse(Tessel::RemoteConfigJson::ToJson(Tessel::RemoteConfig::CONFIG));
    nlohmann::json analytics = nlohmann::json::object();
    nlohmann::json unwritten = nlohmann::json::object();
    // The counts come from DesktopAnalytics. With another implementation the cast gives null, and
    // both objects are reported empty rather than missing.
    if (auto* log = dynamic_cast<Platform::DesktopAnalytics*>(&world.GetAnalytics())) {
        log->Flush();  // the counts are of writes done, so everything logged so far
        for (const auto& [name, count] : log->GetWrittenCounts()) analytics[name] = count;
        for (const auto& [name, count] : log->GetUnwrittenCounts()) unwritten[name] = count;
    }
    state["analytics"] = analytics;
    state["analyticsUnwritten"] = unwritten;
    // The key is present either way: null without a server client, an object with one.
    state["server"] = nullptr;
    if (const Tessel::ServerLogger* logger = Tessel::ServerLogger::Instance.Get()) {
        const std::optional<std::string>& sessionId = logger->GetSessionId();
        // May be null, in which case "queued" is reported as 0.
        const SocketIo::SocketIoClient* client = logger->GetSocketManager();
        state["server"] = {
            {"connected", logger->IsConnected()},
            {"sessionOpen", logger->IsSessionOpen()},
            {"sessionId", sessionId ? nlohmann::json(Engine::Utf8::MakeValid(*sessionId))
                                    : nlohmann::json(nullptr)},
            {"launchCount", Tessel::RemotePref::Instance().LaunchCount},
            {"queued", client ? client->QueuedEmits() : 0}};
    }
    return state;
}

Engine::GameObject* GameDriver::Resolve(std::string_view name, std::string& error) const {
    Engine::GameObject* target = nullptr;
    // A dot anywhere in the name selects the field lookup, and a failed lookup does not fall back
    // to object names.
    if (name.find('.') != std::string_view::npos) {
        if ((target = Game::SceneFieldMap::FindIn(world, name))) return target;
        error = "no scene field " + Engine::Utf8::Quote(name);
        return nullptr;
    }
    // Matches are counted over the whole walk instead of stopping at the first, because a name
    // shared by several objects must be refused rather than resolved to whichever is visited
    // first.
    int count = 0;
    world.VisitObjects([&](Engine::GameObject& o) {
        if (o.GetName() == name) {
            ++count;
            target = &o;
        }
        return true;
    });
    if (count > 1) {
        error = Engine::Utf8::Quote(name) + " names " + std::to_string(count) +
                " objects; use Owner.field";
        return nullptr;
    }
    // With no match `target` is still null, so the caller gets the null pointer together with the
    // error text.
    if (!target) error = "no active object named " + Engine::Utf8::Quote(name);
    return target;
}

std::optional<std::string> GameDriver::Tap(std::string_view name) {
    std::string error;
    Engine::GameObject* target = Resolve(name, error);
    if (!target) return error;
    // The tap goes through the UI instead of calling the object directly, so it can be refused
    // even though the object was found; the result then describes why.
    Engine::TapResult result = world.GetUI().TapObject(*target, name);
    if (result.IsOk()) return std::nullopt;
    return result.Describe();
}

std::optional<std::string> GameDriver::Drag(std::string_view name, float dy) {
    std::string error;
    Engine::GameObject* target = Resolve(name, error);
    if (!target) return error;
    const Engine::Canvas* canvas = Engine::Canvas::Of(*target);
    // Both are needed: the canvas converts to screen coordinates and gives the scale, and the
    // rectangle gives the centre to drag from.
    if (!canvas || !target->GetTransform().IsRect())
        return Engine::Utf8::Quote(name) + " is not a UI rectangle under a canvas";
    const glm::vec2 from =
        canvas->CanvasToScreen(target->GetTransform().GetWorldRect().GetCenter());
    // `dy` is in canvas units and the scroll in screen units, so with a scale factor of 2 a `dy`
    // of 100 queues 200. `from` is already in screen coordinates and must not be scaled again.
    world.QueueScroll(from, {0.f, dy * canvas->GetScaleFactor()});
    return std::nullopt;
}

}  // namespace Apps
