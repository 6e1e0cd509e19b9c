// The built-in resources with the lifting phase made so long that a run of frames stays
// inside one lift, for benchmarks and tests of steady frames.
#pragma once

#include "engine/IResourceReader.h"
#include "platform/local/FileResourceReader.h"
#include "sdk/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Testing {

// No credit, no new phase: nothing on screen changes but the bar.
class LongLiftResources final : public Engine::IResourceReader {
public:
    std::optional<std::string> Read(std::string_view path) override {
        std::optional<std::string> text = files.Read(path);
        if (!text || path.find("Config/GameConfig") == std::string_view::npos) return text;
        nlohmann::json config = nlohmann::json::parse(*text);
        for (auto& step : config["listUpgradeLiftingSpeed"]) step["value"] = 1.0e6;
        return config.dump();
    }

private:
    Platform::FileResourceReader files{{LIFT_RESOURCE_DIR}};
};

// Puts the game's periodic interstitial and boost offer far beyond any measured run, so a
// steady frame stays steady; call it before the game scene starts.
inline void QuietAdRoutines() {
    Tessel::RemoteConfig::CONFIG.timeToCheckShowInterstitialInGame = 1'000'000'000;
    Tessel::RemoteConfig::CONFIG.timeToCheckShowPopupOffer = 1'000'000'000;
}

}  // namespace Testing
