// The field table of RemoteConfig and its two text forms.
#include "sdk/RemoteConfigJson.h"

#include "sdk/TextParse.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace Tessel {
namespace {

using Field =
    std::variant<std::int32_t RemoteConfig::*, std::int64_t RemoteConfig::*, float RemoteConfig::*>;

// One table serves both directions: FromValues looks keys up in it, and ToJson writes the fields
// in its order. The type of each member pointer picks the parser and the JSON number form. The
// array size must match the list, because a larger size would leave an entry with an empty name
// and a null member pointer.
constexpr std::array<std::pair<std::string_view, Field>, 12> FIELDS{{
    {"appVersion", &RemoteConfig::appVersion},
    {"minLevelToShowInterstitial", &RemoteConfig::minLevelToShowInterstitial},
    {"timeStartToShowInterstitial", &RemoteConfig::timeStartToShowInterstitial},
    {"timeBetweenShowInterstitial", &RemoteConfig::timeBetweenShowInterstitial},
    {"minLevelToShowBanner", &RemoteConfig::minLevelToShowBanner},
    {"timeStartToShowBanner", &RemoteConfig::timeStartToShowBanner},
    {"maxPriceCoinToGetSkinByRewarded", &RemoteConfig::maxPriceCoinToGetSkinByRewarded},
    {"timeToCheckShowInterstitialInGame", &RemoteConfig::timeToCheckShowInterstitialInGame},
    {"timeX2Speed", &RemoteConfig::timeX2Speed},
    {"timeAutoClick", &RemoteConfig::timeAutoClick},
    {"timeToCheckShowPopupOffer", &RemoteConfig::timeToCheckShowPopupOffer},
    {"minCoinToShowPopupOffer", &RemoteConfig::minCoinToShowPopupOffer},
}};

// Writes the field only when the text parses, so a false answer means the field still holds what
// it held before the call.
bool Convert(RemoteConfig& config, const Field& field, std::string_view text) {
    text = TextParse::Trim(text);
    if (auto* member = std::get_if<std::int32_t RemoteConfig::*>(&field)) {
        const auto value = TextParse::ParseInt32(text);
        if (value) config.** member = *value;
        return value.has_value();
    }
    if (auto* member = std::get_if<std::int64_t RemoteConfig::*>(&field)) {
        const auto value = TextParse::ParseInt64(text);
        if (value) config.** member = *value;
        return value.has_value();
    }
    // Float is the one alternative left here, so it is not tested for. A fourth type added to
    // Field needs its own branch above, or std::get throws for it.
    const auto value = TextParse::ParseFloat(text);
    if (value) config.*std::get<float RemoteConfig::*>(field) = *value;
    return value.has_value();
}

// The shortest text that reads back as the same float, always with a decimal point or an
// exponent so readers see a decimal number.
std::string FloatText(float value) {
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

RemoteConfig RemoteConfigJson::FromValues(const std::map<std::string, std::string>& values,
                                          const RemoteConfig& inForce,
                                          std::vector<std::string>& badKeys) {
    RemoteConfig config;
    // The map tells letter cases apart but the field match does not, so "TimeX2Speed" and
    // "timeX2Speed" both reach one field. Capitals sort first, so the second spelling decides: its
    // value wins, or the value in force if it does not convert.
    for (const auto& [key, text] : values) {
        for (const auto& [name, field] : FIELDS) {
            if (!TextParse::EqualsIgnoreCase(key, name)) continue;
            if (!Convert(config, field, text)) {
                // One wrong value in the document must not undo a value that works.
                std::visit([&](auto member) { config.*member = inForce.*member; }, field);
                // The key is reported as spelled in the document, and added to whatever the
                // caller's list already holds.
                badKeys.push_back(key);
            }
            break;
        }
    }
    return config;
}

std::vector<std::string> RemoteConfigJson::FindUnsuitable(
    const std::map<std::string, std::string>& values) {
    std::vector<std::string> badKeys;
    // The converted record is thrown away; only the list of keys matters, so plain defaults will
    // do as the values in force.
    FromValues(values, RemoteConfig{}, badKeys);
    return badKeys;
}

std::string RemoteConfigJson::ToJson(const RemoteConfig& config) {
    std::string json = "{";
    for (const auto& [name, field] : FIELDS) {
        // At size 1 there is only the opening brace, so the first field gets no comma.
        if (json.size() > 1) json += ',';
        json += fmt::format("\"{}\":", name);
        std::visit(
            [&](auto member) {
                // std::to_string would print a float with six fixed decimals and turn 0.0000001
                // into 0.000000.
                if constexpr (std::is_same_v<decltype(member), float RemoteConfig::*>)
                    json += FloatText(config.*member);
                else
                    json += std::to_string(config.*member);
            },
            field);
    }
    return json + "}";
}

}  // namespace Tessel
