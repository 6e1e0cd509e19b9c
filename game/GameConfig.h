// The designers' configuration: phase lengths, the items in id order, body growth and the
// two upgrade tracks. Loaded once at start-up from the resource "Config/GameConfig" (a
// JSON file whose members are the fields below by name) and read-only afterwards.
#pragma once

#include "game/ItemConfig.h"
#include "game/UpgradeStepConfig.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

// A configuration that is missing, not JSON or breaks its rules; the message names the
// entry at fault.
class GameConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GameConfig {
public:
    static constexpr const char* RESOURCE_PATH = "Config/GameConfig";

    // The loaded configuration; null until Init succeeds.
    static std::shared_ptr<const GameConfig> INSTANCE;

    float timeWaiting = 1.f;
    float timeLifting = 1.f;
    std::vector<ItemConfig> listItem;
    std::int64_t strengthPerSizeBody = 100;
    float ratioScaleBody = 1.5f;
    std::vector<UpgradeStepConfig> listUpgradeLiftingSpeed;
    std::vector<UpgradeStepConfig> listUpgradeEarningScale;

    // Loads RESOURCE_PATH through the current world's resources and stores it in INSTANCE.
    // Throws GameConfigError, with one message naming the file and the entry, when the file
    // is missing, not JSON, of the wrong shape, or breaks a rule of Parse; an error message
    // quotes at most a short excerpt of a value.
    static void Init();

    // INSTANCE; throws Engine::MissingObjectError when the configuration is not loaded.
    static const GameConfig& Get();

    // Reads and checks a configuration text. Refused, with GameConfigError: a member of the
    // wrong kind or out of range, ids other than their positions, no item or an empty track,
    // and what the game cannot play with (negative times, prices or sale factors, growth
    // numbers not above 0). Played with, one warning line each: a missing time or growth
    // number (its default), prices of 0, strengths of 0 or less, a sale factor of 0. (Init
    // also warns of model templates that the resources lack, and registers each item's icon
    // as a sprite of its own path, drawn from the picture file of that path.)
    static GameConfig Parse(std::string_view json, std::string_view source);

    // The first item with this id, or null.
    const ItemConfig* GetItemConfig(std::int32_t id) const;
    // The item after item `id`, or null for the last item and for an id no item has.
    const ItemConfig* GetNextItemConfig(std::int32_t id) const;
    // The item two places after item `id`, or null when fewer than two follow it.
    const ItemConfig* GetNextItemConfig2(std::int32_t id) const;

    // The step in force for the progress record's level, and the one above it (null at
    // the top of the track). Need the progress record.
    const UpgradeStepConfig& GetLiftingSpeed() const;
    const UpgradeStepConfig* GetNextLiftingSpeed() const;
    const UpgradeStepConfig& GetEarningScale() const;
    const UpgradeStepConfig* GetNextEarningScale() const;

    // The step in force at `level` (a level past the track keeps the last step), and the
    // one above it (null at the top of the track).
    const UpgradeStepConfig& GetLiftingSpeed(std::int32_t level) const;
    const UpgradeStepConfig* GetNextLiftingSpeed(std::int32_t level) const;
    const UpgradeStepConfig& GetEarningScale(std::int32_t level) const;
    const UpgradeStepConfig* GetNextEarningScale(std::int32_t level) const;

private:
    const ItemConfig* ItemAfter(std::int32_t id, int places) const;
};

}  // namespace Game
