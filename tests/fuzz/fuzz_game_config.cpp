// Fuzzes the designers' configuration reader: Parse either answers a configuration that
// the game can play with or throws GameConfigError, never anything else.
#include "game/GameConfig.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    try {
        const Game::GameConfig config = Game::GameConfig::Parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        // The promises the lookups rely on.
        if (config.listItem.empty() || config.listUpgradeLiftingSpeed.empty() ||
            config.listUpgradeEarningScale.empty())
            std::abort();
        for (std::size_t i = 0; i < config.listItem.size(); ++i)
            if (config.listItem[i].id != static_cast<std::int32_t>(i) ||
                config.listItem[i].priceCoin < 0)
                std::abort();
        // A purchase takes a price from the coins; none may pay the player.
        for (const auto* track : {&config.listUpgradeLiftingSpeed, &config.listUpgradeEarningScale})
            for (const Game::UpgradeStepConfig& step : *track)
                if (step.priceCoin < 0) std::abort();
        config.GetLiftingSpeed(2147483647);
        config.GetNextEarningScale(-2147483647 - 1);
        config.GetNextItemConfig2(2147483647);
    } catch (const Game::GameConfigError&) {
    }
    return 0;
}
