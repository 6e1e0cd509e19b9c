// The headless driver: plays the game scene from a script without a window.
//   lift_headless play [--data-dir DIR] [--resources DIR] [--script FILE]
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "engine/Log.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/local/DataDirectory.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Lifting game, headless driver"};
    app.require_subcommand(1);
    CLI::App* play = app.add_subcommand("play", "play the game from a script of commands");
    std::string dataDir, resources, script;
    play->add_option(
        "--data-dir", dataDir,
        "folder of the saved progress (default: $LIFT_DATA_DIR, then the user's data folder)");
    play->add_option("--resources", resources, "folder laid over the built-in resources");
    play->add_option("--script", script, "file of commands (default: standard input)");
    CLI11_PARSE(app, argc, argv);

    Engine::DataDirectory::Resolved data = Engine::DataDirectory::Resolve(dataDir);
    Engine::HeadlessHostOptions options;
    options.dataDir = data.path;
    if (!resources.empty()) options.resourceRoots.emplace_back(resources);
    options.resourceRoots.emplace_back(LIFT_RESOURCE_DIR);
    options.resourceRoots.emplace_back(LIFT_BUILT_RESOURCE_DIR);
    Engine::Log::Info("DRIVER: data folder {} ({})", data.path.string(),
                      Engine::DataDirectory::Describe(data.source));

    Engine::HeadlessHost host(std::move(options));
    Engine::World& world = host.GetWorld();
    if (std::optional<std::string> error = Apps::GameDriver::StartGame(world)) {
        std::cerr << *error << "\n";
        return 1;
    }
    Apps::GameDriver game(world);
    Apps::ScriptDriver driver(host, std::cout, game.GetHooks());

    int code = 0;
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
    host.Shutdown();
    return code;
}
