// The one-time start-up.
#include "game/GameManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "framework/EventManager.h"
#include "game/GameConfig.h"
#include "game/GameData.h"

#include <exception>

namespace Game {

namespace {

// Smooth enough for the tweens and the lift bar; more would only spend a phone's battery.
constexpr int TARGET_FRAME_RATE = 60;

}  // namespace

bool GameManager::init = false;
std::optional<UpgradeStepConfig> GameManager::upgradeStepConfigLiftingSpeed;
std::optional<UpgradeStepConfig> GameManager::upgradeStepConfigEarningScale;
std::function<void()> GameManager::socialLoginInit;
std::function<void()> GameManager::debugConsoleStart;

const Engine::ProcessStatics::Registrar GameManager::resetBetweenRuns([] {
    init = false;
    upgradeStepConfigLiftingSpeed.reset();
    upgradeStepConfigEarningScale.reset();
    socialLoginInit = nullptr;
    debugConsoleStart = nullptr;
});

void GameManager::KeepItemInUseKnown() {
    GameData& data = GameData::Get();
    if (GameConfig::Get().GetItemConfig(data.itemIdUsed)) return;
    Engine::Log::Error(
        "GAME: the saved progress uses item {}, which the configuration does not have; using item "
        "0 "
        "instead (everything else is kept)",
        data.itemIdUsed);
    data.itemIdUsed = 0;
    GameData::Save();
}

void GameManager::KeepAmountsInRange() {
    GameData& data = GameData::Get();
    bool changed = false;
    // Coins and strength never go below 0 in play, and every sum the game forms with them
    // (a sale negates the strength) relies on it; a stored record may say otherwise.
    for (auto [name, amount] : {std::pair{"coin", &data.coin},
                                {"strength", &data.strength},
                                {"totalStrength", &data.totalStrength}}) {
        if (*amount >= 0) continue;
        Engine::Log::Error(
            "GAME: the saved progress has {} = {}, below 0; using 0 (everything "
            "else is kept)",
            name, *amount);
        *amount = 0;
        changed = true;
    }
    if (changed) GameData::Save();
}

void GameManager::StartDebugConsole() {
    if (!debugConsoleStart) return;
    // A development aid: the game goes on without it.
    try {
        debugConsoleStart();
    } catch (const std::exception& e) {
        Engine::Log::Error("GAME: the debug console did not start ({}); going on without it",
                           e.what());
    }
}

void GameManager::Init() {
    if (init) return;
    init = true;
    try {
        Engine::World::Current().GetApplication().SetTargetFrameRate(TARGET_FRAME_RATE);
        StartDebugConsole();
        // The bus catalogue is built once; a start-up retried after a failure keeps it.
        if (TesselCommon::EventManager::GetEventMap().empty()) TesselCommon::EventManager::Init();
        GameConfig::Init();
        GameData::Init();
        KeepItemInUseKnown();
        KeepAmountsInRange();
        if (socialLoginInit) socialLoginInit();
        upgradeStepConfigLiftingSpeed = GameConfig::Get().GetLiftingSpeed();
        upgradeStepConfigEarningScale = GameConfig::Get().GetEarningScale();
    } catch (...) {
        init = false;
        throw;
    }
}

}  // namespace Game
