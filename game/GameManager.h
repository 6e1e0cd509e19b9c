// The game's one-time start-up: frame rate, the bus catalogue, the configuration, the
// progress record, and the upgrade steps in force (cached here for the lift cycle and the
// sale). Static state only; main thread.
#pragma once

#include "engine/ProcessStatics.h"
#include "game/UpgradeStepConfig.h"

#include <functional>
#include <optional>

namespace Game {

class GameManager {
public:
    static std::optional<UpgradeStepConfig> upgradeStepConfigLiftingSpeed;
    static std::optional<UpgradeStepConfig> upgradeStepConfigEarningScale;

    // Runs once per process (later calls return at once): target frame rate 60, the debug
    // console's hook, EventManager::Init, GameConfig::Init, the progress record (an unknown item in
    // use falls back to item 0), the social-login hook, then the two cached steps. A broken
    // configuration throws GameConfigError; the start-up then counts as not done, so the error
    // shows again at the next call.
    static void Init();
    static bool IsInitialized() { return init; }

    // Called by Init after the progress record is loaded: the social-login start, which
    // the application wires in (empty: none).
    static std::function<void()> socialLoginInit;
    // Called by Init right after the frame rate is set: the debug console's start, which
    // the application wires in for development builds (empty: none; nothing of the game
    // depends on it).
    static std::function<void()> debugConsoleStart;

private:
    // Runs debugConsoleStart, if set; what it throws is logged and the start-up goes on.
    static void StartDebugConsole();
    // A saved item in use that the configuration lacks (an older or edited file) falls
    // back to item 0, logged; the rest of the record is kept.
    static void KeepItemInUseKnown();
    // Saved coins or strength below 0 (a hand-edited file) are set to 0, logged.
    static void KeepAmountsInRange();

    static bool init;
    static const Engine::ProcessStatics::Registrar resetBetweenRuns;
};

}  // namespace Game
