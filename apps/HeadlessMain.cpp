// The headless driver: plays the game from a script without a window, from the splash on
// (or from the game scene with --scene Game).
//   lift_headless play [--data-dir DIR] [--resources DIR] [--script FILE]
//                      [--remote-config SOURCE] [--server URL] [--scene Splash|Game]
//                      [--test-ads SETTINGS]
#include "apps/ConsoleDriver.h"
#include "apps/DesktopServices.h"
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/local/DataDirectory.h"
#include "platform/local/DataFolderLock.h"
#include "platform/local/QuitSignals.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

// Plays the game from a script of commands and reports the outcome as an exit code. After the
// options are parsed, the data folder is resolved and locked, the services and the host are built
// on it, and the game is started in the host's world. The script driver then reads commands from a
// file or from standard input and reaches the game through the game driver's hooks. When the
// script ends, stops on an exception or is cut short by a quit signal, the host is shut down,
// which saves the progress.
int main(int argc, char** argv) {
    // Installed before anything else, so that a signal that arrives during start-up is already
    // noted for the later checks.
    Platform::QuitSignals::Install();
    CLI::App app{"Lifting game, headless driver"};
    app.require_subcommand(1);
    CLI::App* play = app.add_subcommand("play", "play the game from a script of commands");
    play->footer(
        "Commands, one per line, each answered by one JSON line: wait S, frames N, tap NAME, "
        "drag NAME DY, state, timescale X, sleep S (frames at the real rate), remote [S], "
        "server [S] (until the game server's session is open), property KEY VALUE, leaderboard "
        "BOARD N, ads ..., console CMD (the debug console, in development builds), quit. "
        "See the README.");
    // An option that is not given leaves its text empty, which stands for the default described in
    // its help. Only the scene has its default set here.
    std::string dataDir, resources, script, remoteConfig, server, scene = "Splash";
    play->add_option(
        "--data-dir", dataDir,
        "folder of the saved progress (default: $LIFT_DATA_DIR, then the user's data folder)");
    play->add_option("--resources", resources, "folder laid over the built-in resources");
    play->add_option("--script", script, "file of commands (default: standard input)");
    play->add_option(
        "--remote-config", remoteConfig,
        "remote configuration: a JSON file or an http(s) URL (default: 'remoteConfig' in "
        "services.json of the data folder)");
    play->add_option("--server", server,
                     "the game server's Socket.IO endpoint, http(s)://host:port/socket.io/ "
                     "(default: 'server' in services.json of the data folder, else "
                     "http://127.0.0.1:8888/socket.io/); 'off': never connect");
    std::string testAds;
    CLI::Option* testAdsOption = play->add_option(
        "--test-ads", testAds,
        "the test ad network's settings, key=value pairs separated by commas (e.g. "
        "mode=nofill,delay=2); given, $LIFT_TEST_ADS is not read");
    play->add_option("--scene", scene,
                     "the scene the game starts in: Splash (the SDK and the game start there, "
                     "then the game scene loads after the splash time) or Game (the same start-up, "
                     "then the game scene at once)")
        ->check(CLI::IsMember({"Splash", "Game"}));
    // This macro returns from main by itself on a bad command line or a request for help, so the
    // data folder has not been touched by then.
    CLI11_PARSE(app, argc, argv);

    Platform::DataDirectory::Resolved data = Platform::DataDirectory::Resolve(dataDir);
    // Before anything reads or tidies the folder; held until the run ends.
    const Platform::DataFolderLock folderLock(data.path);
    if (folderLock.IsInUse()) return Platform::DataFolderLock::EXIT_FOLDER_IN_USE;
    // The option's count tells "given with an empty value" from "not given", which the text alone
    // cannot, as it is empty in both cases.
    Platform::HeadlessHostOptions options{
        .testAds = Platform::TestAdSettings::FromOption(
            testAdsOption->count() ? std::optional(testAds) : std::nullopt)};
    options.dataDir = data.path;
    // Added ahead of the built-in folders. The option promises a folder laid over them, and that
    // rests on this order.
    if (!resources.empty()) options.resourceRoots.emplace_back(resources);
    options.resourceRoots.emplace_back(LIFT_RESOURCE_DIR);
    options.resourceRoots.emplace_back(LIFT_BUILT_RESOURCE_DIR);
    Engine::Log::Info("DRIVER: data folder {} ({})", data.path.string(),
                      Platform::DataDirectory::Describe(data.source));

    Apps::DesktopServices services = Apps::DesktopServices::Create(data.path, remoteConfig, server);
    // The four services are moved out one by one, while `services.server` stays behind for the
    // start options below.
    options.analytics = std::move(services.analytics);
    options.attribution = std::move(services.attribution);
    options.remoteConfig = std::move(services.remoteConfig);
    options.socialLogin = std::move(services.socialLogin);

    // The options are moved into the host and must not be read after this line.
    Platform::HeadlessHost host(std::move(options));
    Engine::World& world = host.GetWorld();
    // The build's version name: the game server takes the number after "1." as the app's
    // version.
    world.GetApplication().SetVersion(LIFT_VERSION_NAME);
    Apps::ConsoleDriver::Install();
    if (std::optional<std::string> error = Apps::GameDriver::StartGame(
            world, Apps::DesktopServices::StartOptionsFor(scene, services.server))) {
        // Errors go to standard error, because standard output carries the JSON answers.
        std::cerr << *error << "\n";
        return 1;
    }
    Apps::GameDriver game(world);
    Apps::ScriptDriver driver(host, std::cout, game.GetHooks());

    // Holds the script's own result unless a later step fails and replaces it with 1.
    int code = 0;
    try {
        if (script.empty()) {
            code = driver.Run(std::cin);
        } else {
            std::ifstream in(script);
            if (!in) {
                std::cerr << "lift_headless: cannot open script " << script << "\n";
                return 2;
            }
            code = driver.Run(in);
        }
    } catch (const std::exception& e) {
        // The progress of the frames played so far is still saved below.
        Engine::Log::Error("DRIVER: the script stopped on an error ({}); saving and ending",
                           e.what());
        code = 1;
    }
    // A quit signal is only logged here and does not change the exit code by itself.
    if (Platform::QuitSignals::IsRaised())
        Engine::Log::Info(
            "DRIVER: {} received; the rest of the script is not run, saving and ending",
            Platform::QuitSignals::GetName());
    // A failed save turns even a successful script into exit code 1, so the caller does not take
    // lost progress for success.
    if (!host.Shutdown()) {
        Engine::Log::Error("DRIVER: the game could not be saved at the end of the run");
        code = 1;
    }
    return code;
}
