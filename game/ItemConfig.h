// One liftable item of the designers' configuration.
#pragma once

#include <cstdint>
#include <string>

namespace Game {

struct ItemConfig {
    std::int32_t id = 0;         // equals the item's position in the list
    std::int64_t priceCoin = 0;  // coins to unlock it
    std::int64_t strength = 0;   // strength each completed lift adds
    std::string obModel;         // path of the model template held while in use
    std::string icon;            // path of the item's picture
    std::string name;  // display name: the optional "name", else worked out from obModel

    // The display name for a model template path: the template's name (the last part of
    // the path) with its first letter in upper case.
    static std::string NameOfModel(const std::string& modelPath);
};

}  // namespace Game
