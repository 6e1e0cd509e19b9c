// Fuzzes the headless driver's command lines over the real game scene: every line gets one
// answer that is valid JSON, and nothing crashes, hangs or throws. Commands are held to a
// few frames each so that the fuzzer tries many scripts.
//
// No input may come near libFuzzer's time-out on a slow or busy machine, or the verdict
// would hang on the machine's speed: a script is played up to a budget of frames and of
// lines (a `state` costs about as much as a few dozen frames), which keeps the slowest
// input well under a second.
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "engine/Clock.h"
#include "engine/IRemoteConfig.h"
#include "engine/World.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr std::uint64_t MAX_FRAMES = 6000;
constexpr int MAX_LINES = 256;

// The game's remote configuration when it has none, answering on the caller's thread: the
// start-up's check runs to its end inside the call instead of on a service thread beside
// the game's start-up. Code both threads ran at once (logging, strings, callbacks) lost
// coverage counts to the race, and the inputs tried drifted from run to run.
class InlineNullRemoteConfig final : public Engine::IRemoteConfig {
public:
    void CheckDependencies(std::function<void(Engine::ServiceDependencyStatus)> then) override {
        then(Engine::ServiceDependencyStatus::UnavailableOther);
    }
    void SetConfigSettings(const Engine::RemoteConfigSettings&, Continuation then) override {
        then(Engine::ServiceTaskResult::Failed("no remote configuration service"));
    }
    void SetDefaults(std::map<std::string, std::string>, Continuation then) override {
        then(Engine::ServiceTaskResult::Failed("no remote configuration service"));
    }
    void FetchAndActivate(Continuation then) override {
        then(Engine::ServiceTaskResult::Failed("no remote configuration service"));
    }
    std::vector<std::string> GetKeys() const override { return {}; }
    std::optional<std::string> GetValue(const std::string&) const override { return std::nullopt; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    Platform::HeadlessHostOptions options;
    options.resourceRoots.emplace_back(LIFT_RESOURCE_DIR);
    options.remoteConfig = std::make_unique<InlineNullRemoteConfig>();
    Platform::HeadlessHost host(std::move(options));
    Fuzz::MakeRepeatable(host.GetWorld());
    if (Apps::GameDriver::StartGame(host.GetWorld(), {.scene = "Game"}))
        std::abort();  // the built-in config
    Apps::GameDriver game(host.GetWorld());
    std::ostringstream out;
    Apps::ScriptDriver driver(host, out, game.GetHooks());
    driver.SetMaxCommandFrames(120);
    const Engine::Clock& clock = host.GetWorld().GetClock();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string command;
    for (int lines = 0; lines < MAX_LINES && clock.GetFrameCount() < MAX_FRAMES &&
                        !host.IsQuitRequested() && std::getline(in, command);
         ++lines)
        if (!driver.RunLine(command)) break;
    std::istringstream answers(out.str());
    for (std::string line; std::getline(answers, line);)
        if (!nlohmann::json::accept(line)) std::abort();
    return 0;
}
