// The windowed game in a portrait window, from the splash on (or from the game scene with
// --scene Game), mouse clicks and touches as taps.
//   lift_game [--data-dir DIR] [--resources DIR] [--script FILE]
//             [--screenshot FILE [--after SECONDS]] [--stats] [--samples N]
//             [--remote-config SOURCE] [--server URL] [--scene Splash|Game]
//             [--test-ads SETTINGS]
// With --script, the headless driver's commands run first, their frames drawn in the
// window; with --screenshot, the picture after that many more seconds of play is saved
// as a PNG and the program ends. In development builds the backquote key or F1 opens the
// debug console.
#include "apps/ConsoleDriver.h"
#include "apps/DesktopServices.h"
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/SdlAudioBackend.h"
#include "platform/desktop/SdlHaptics.h"
#include "platform/local/DataDirectory.h"
#include "platform/local/DataFolderLock.h"
#include "platform/local/FileResourceReader.h"
#include "platform/local/QuitSignals.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    // Before SDL starts: it would take the signals only where nothing else handles them,
    // and not at all when the launcher left them ignored.
    Platform::QuitSignals::Install();
    CLI::App app{"Lifting game"};
    std::string dataDir, resources, script, screenshot, remoteConfig, server, scene = "Splash";
    double after = 2.0;
    bool stats = false;
    int samples = Platform::GlWindow::AUTO_SAMPLES;
    app.add_option(
        "--data-dir", dataDir,
        "folder of the saved progress (default: $LIFT_DATA_DIR, then the user's data folder)");
    app.add_option("--resources", resources, "folder laid over the built-in resources");
    app.add_option("--script", script,
                   "file of the headless driver's commands, run before playing on");
    CLI::Option* shot =
        app.add_option("--screenshot", screenshot, "save a PNG of the window here, then exit");
    app.add_option("--after", after, "seconds of play before the screenshot (after the script)")
        ->needs(shot)
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--stats", stats,
                 "print frame-time percentiles, draw calls and peak memory at exit");
    app.add_option("--samples", samples,
                   "multisampling samples per pixel, 0 for none (default: 4 on a hardware GPU, "
                   "none on a software renderer)")
        ->check(CLI::Range(0, 16));
    app.add_option(
        "--remote-config", remoteConfig,
        "remote configuration: a JSON file or an http(s) URL (default: 'remoteConfig' in "
        "services.json of the data folder)");
    app.add_option("--server", server,
                   "the game server's Socket.IO endpoint, http(s)://host:port/socket.io/ "
                   "(default: 'server' in services.json of the data folder, else "
                   "http://127.0.0.1:8888/socket.io/); 'off': never connect");
    std::string testAds;
    CLI::Option* testAdsOption =
        app.add_option("--test-ads", testAds,
                       "the test ad network's settings, key=value pairs separated by commas (e.g. "
                       "mode=nofill,delay=2); given, $LIFT_TEST_ADS is not read");
    app.add_option("--scene", scene,
                   "the scene the game starts in: Splash (the SDK and the game start there, "
                   "then the game scene loads after the splash time) or Game (the same start-up, "
                   "then the game scene at once)")
        ->check(CLI::IsMember({"Splash", "Game"}));
    CLI11_PARSE(app, argc, argv);

    Platform::DataDirectory::Resolved data = Platform::DataDirectory::Resolve(dataDir);
    // Before anything reads or tidies the folder; held until the game ends.
    const Platform::DataFolderLock folderLock(data.path);
    if (folderLock.IsInUse()) return Platform::DataFolderLock::EXIT_FOLDER_IN_USE;
    Platform::DesktopHostOptions options{
        .testAds = Platform::TestAdSettings::FromOption(
            testAdsOption->count() ? std::optional(testAds) : std::nullopt)};
    options.dataDir = data.path;
    options.window.samples = samples;
    if (!resources.empty()) options.resourceRoots.emplace_back(resources);
    options.resourceRoots.emplace_back(LIFT_RESOURCE_DIR);
    options.resourceRoots.emplace_back(LIFT_BUILT_RESOURCE_DIR);
    options.audioBackend = std::make_unique<Platform::SdlAudioBackend>(
        std::make_unique<Platform::FileResourceReader>(options.resourceRoots));
    options.haptics = std::make_unique<Platform::SdlHaptics>();
    Apps::DesktopServices services = Apps::DesktopServices::Create(data.path, remoteConfig, server);
    options.analytics = std::move(services.analytics);
    options.attribution = std::move(services.attribution);
    options.remoteConfig = std::move(services.remoteConfig);
    options.socialLogin = std::move(services.socialLogin);
    Engine::Log::Info("DESKTOP: data folder {} ({})", data.path.string(),
                      Platform::DataDirectory::Describe(data.source));

    std::unique_ptr<Platform::DesktopHost> host;
    try {
        host = std::make_unique<Platform::DesktopHost>(std::move(options));
    } catch (const std::runtime_error& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    Engine::World& world = host->GetWorld();
    // The build's version name: the game server takes the number after "1." as the app's
    // version.
    world.GetApplication().SetVersion(LIFT_VERSION_NAME);
    Apps::ConsoleDriver::Install();
    // The start-up's own frames (the SDK's, the scene's first) are never shown: stepped
    // without drawing, the first frame drawn is the host's, which builds the GL programs and
    // atlases once, so the window shows the game sooner.
    world.SetRenderer(nullptr);
    if (std::optional<std::string> error = Apps::GameDriver::StartGame(
            world, Apps::DesktopServices::StartOptionsFor(scene, services.server))) {
        std::cerr << *error << "\n";
        return 1;
    }
    world.SetRenderer(&host->GetRenderer());
    Apps::GameDriver game(world);
    Apps::ScriptDriver driver(*host, std::cout, game.GetHooks());

    int code = 0;
    if (!script.empty()) {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "lift_game: cannot open script " << script << "\n";
            return 2;
        }
        code = driver.Run(in);
    }
    if (!screenshot.empty()) {
        host->RunSeconds(after);
        if (host->IsQuitRequested()) {
            std::cerr << "lift_game: the game ended before the screenshot was taken\n";
            code = 3;
        } else if (!host->SaveFrame(screenshot)) {
            code = 3;
        }
    } else {
        while (host->RunFrame()) {
        }
    }
    if (Platform::QuitSignals::IsRaised())
        Engine::Log::Info("GAME: {} received; saving and ending as at a closed window",
                          Platform::QuitSignals::GetName());
    if (!host->Shutdown()) {
        Engine::Log::Error(
            "GAME: the game could not be saved at exit; the last progress is lost "
            "(check free space and the data folder's permissions)");
        if (code == 0) code = 4;
    }
    if (stats) {
        const auto shown = host->GetFirstFrameShown();
        const double firstFrameMs =
            shown == std::chrono::steady_clock::time_point{}
                ? 0.0
                : std::chrono::duration<double, std::milli>(shown - launched).count();
        std::cout << "STATS: " << host->GetStats().Describe() << ", static picture drawn "
                  << host->GetRenderer().GetMeshPass().GetStaticRedraws() << " times"
                  << fmt::format(", GL calls per frame {:.1f}, popup picture copied {} times",
                                 host->GetRenderer().GetMeanGlCalls(),
                                 host->GetRenderer().GetPopupPicture().GetCopies())
                  << ", first frame " << firstFrameMs << " ms after launch\n";
    }
    return code;
}
