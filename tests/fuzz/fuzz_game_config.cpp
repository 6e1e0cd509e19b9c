// Fuzzes the designers' configuration reader: Parse either answers a configuration that
// the game can play with or throws GameConfigError with a message, never anything else.
// An accepted configuration keeps the promises of its lookups, and written back as JSON it
// reads again as the same configuration.
#include "game/GameConfig.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/GameConfigWriter.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs each input through two stages. The bytes are first parsed as they stand, and if that
// succeeds, the lookups are compared with the lists they search, items first and then each upgrade
// track. The configuration is then written as text, which must parse and give the same text again.
// A GameConfigError is an ordinary end in the first stage, provided it has a message, but a fault
// in the second.
constexpr std::string_view TARGET = "fuzz_game_config";
constexpr std::int32_t LOWEST = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t HIGHEST = std::numeric_limits<std::int32_t>::max();

using Game::GameConfig;
using Game::UpgradeStepConfig;

void CheckItems(const GameConfig& config) {
    const std::int64_t n = static_cast<std::int64_t>(config.listItem.size());
    // The entry a lookup should find, or null past the end: of 3 items, item 1 expects item 2 next
    // and null after it.
    auto at = [&](std::int64_t place) { return place < n ? &config.listItem[place] : nullptr; };
    for (std::int64_t i = 0; i < n; ++i) {
        const Game::ItemConfig& item = config.listItem[i];
        // An id must equal its place in the list, which lets the checks below use one for the
        // other.
        if (item.id != i || item.priceCoin < 0)
            Fuzz::Fault(TARGET,
                        fmt::format("item {} has id {} and price {}", i, item.id, item.priceCoin));
        // Addresses are compared, not values, so an equal entry at another place does not pass.
        if (config.GetItemConfig(item.id) != &item ||
            config.GetNextItemConfig(item.id) != at(i + 1) ||
            config.GetNextItemConfig2(item.id) != at(i + 2))
            Fuzz::Fault(TARGET, fmt::format("the lookups of item {} of {} miss", i, n));
    }
    // Unknown ids find nothing, even where adding 1 or 2 would land on an item: -1 must not give
    // item 0 as its next.
    for (std::int32_t id : {LOWEST, -1, static_cast<std::int32_t>(n), HIGHEST})
        if (config.GetItemConfig(id) || config.GetNextItemConfig(id) ||
            config.GetNextItemConfig2(id))
            Fuzz::Fault(TARGET, fmt::format("item {} of {} is found", id, n));
}

// A level past either end keeps the step at that end; the step above exists below the top.
void CheckTrack(const std::vector<UpgradeStepConfig>& track, const char* name,
                const UpgradeStepConfig& (GameConfig::*stepAt)(std::int32_t) const,
                const UpgradeStepConfig* (GameConfig::*stepAbove)(std::int32_t) const,
                const GameConfig& config) {
    const std::int32_t top = static_cast<std::int32_t>(track.size()) - 1;
    for (const UpgradeStepConfig& step : track)
        if (step.priceCoin < 0)  // a purchase takes a price from the coins: none may pay
            Fuzz::Fault(TARGET, fmt::format("{} holds the price {}", name, step.priceCoin));
    for (std::int32_t level : {LOWEST, -1, 0, top, HIGHEST}) {
        // With 3 steps top is 2, so -1 is held to 0 and HIGHEST to 2.
        const std::int32_t kept = level < 0 ? 0 : level > top ? top : level;
        // Unlike an item id, level -1 does have a successor, step 0; LOWEST and the top level have
        // none. Since level is below top here, adding 1 cannot overflow.
        const UpgradeStepConfig* above =
            level >= -1 && level < top ? &track[static_cast<std::size_t>(level + 1)] : nullptr;
        if (&(config.*stepAt)(level) != &track[kept] || (config.*stepAbove)(level) != above)
            Fuzz::Fault(TARGET, fmt::format("{} at level {} of {} steps misses", name, level,
                                            track.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    std::string written;
    try {
        const GameConfig config =
            GameConfig::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        // Has to come before CheckTrack: an empty track would make top -1, and the steps indexed
        // there would not exist.
        if (config.listItem.empty() || config.listUpgradeLiftingSpeed.empty() ||
            config.listUpgradeEarningScale.empty())
            Fuzz::Fault(TARGET, "an accepted configuration lacks items or steps");
        CheckItems(config);
        CheckTrack(config.listUpgradeLiftingSpeed, "listUpgradeLiftingSpeed",
                   &GameConfig::GetLiftingSpeed, &GameConfig::GetNextLiftingSpeed, config);
        CheckTrack(config.listUpgradeEarningScale, "listUpgradeEarningScale",
                   &GameConfig::GetEarningScale, &GameConfig::GetNextEarningScale, config);
        written = Fuzz::GameConfigWriter::ToJson(config);
    } catch (const Game::GameConfigError& e) {
        if (std::string_view(e.what()).empty()) Fuzz::Fault(TARGET, "refused without a message");
        return 0;
    }
    // A try of its own, so that refusing the writer's text is not taken for refusing the input.
    try {
        const std::string again =
            Fuzz::GameConfigWriter::ToJson(GameConfig::Parse(written, "fuzz"));
        if (again != written)
            Fuzz::Fault(TARGET, fmt::format("written as {}, read back as {}", written, again));
    } catch (const Game::GameConfigError& e) {
        Fuzz::Fault(TARGET, fmt::format("written as {}, refused: {}", written, e.what()));
    }
    return 0;
}
