// The designers' configuration written back as the JSON text Parse reads: the game only
// reads it, and a fuzz target checks that what it accepted reads again as the same. Every
// member is written, the item names too, so that nothing rests on a default.
#pragma once

#include "game/GameConfig.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Fuzz {

class GameConfigWriter {
public:
    static std::string ToJson(const Game::GameConfig& config) {
        nlohmann::ordered_json root;
        root["timeWaiting"] = config.timeWaiting;
        root["timeLifting"] = config.timeLifting;
        root["strengthPerSizeBody"] = config.strengthPerSizeBody;
        root["ratioScaleBody"] = config.ratioScaleBody;
        root["listItem"] = nlohmann::ordered_json::array();
        for (const Game::ItemConfig& item : config.listItem)
            root["listItem"].push_back({{"id", item.id},
                                        {"priceCoin", item.priceCoin},
                                        {"strength", item.strength},
                                        {"obModel", item.obModel},
                                        {"icon", item.icon},
                                        {"name", item.name}});
        root["listUpgradeLiftingSpeed"] = Track(config.listUpgradeLiftingSpeed);
        root["listUpgradeEarningScale"] = Track(config.listUpgradeEarningScale);
        return root.dump();
    }

private:
    static nlohmann::ordered_json Track(const std::vector<Game::UpgradeStepConfig>& steps) {
        nlohmann::ordered_json track = nlohmann::ordered_json::array();
        for (const Game::UpgradeStepConfig& step : steps)
            track.push_back({{"value", step.value}, {"priceCoin", step.priceCoin}});
        return track;
    }
};

}  // namespace Fuzz
