// The defaults of the SDK configuration and the reader of its "tessel-service" resource.
#include "sdk/TesselConfig.h"

#include "sdk/TextParse.h"

#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Resources.h"
#include "engine/World.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

// The ad-mediation SDK key is a build setting (the LIFT_MAX_SDK_KEY cache variable), never
// a literal in the sources.
#ifndef LIFT_MAX_SDK_KEY
#error "LIFT_MAX_SDK_KEY (the ad-mediation SDK key) must be set by the build"
#endif

namespace Tessel {

TesselConfig TesselConfig::CONFIG;

namespace {

const Engine::ProcessStatics::Registrar resetTesselConfig([] {
    TesselConfig::CONFIG = TesselConfig{};
});

using StringField = std::string TesselConfig::*;

constexpr std::array<std::pair<std::string_view, StringField>, 14> STRING_FIELDS{{
    {"admobAppId", &TesselConfig::admobAppId},
    {"admobBanner", &TesselConfig::admobBanner},
    {"admobInterstitial", &TesselConfig::admobInterstitial},
    {"admobRewarded", &TesselConfig::admobRewarded},
    {"maxSdkKey", &TesselConfig::maxSdkKey},
    {"maxBannerBottom", &TesselConfig::maxBannerBottom},
    {"maxBannerTop", &TesselConfig::maxBannerTop},
    {"maxInterstitial", &TesselConfig::maxInterstitial},
    {"maxRewarded", &TesselConfig::maxRewarded},
    {"adjustAppToken", &TesselConfig::adjustAppToken},
    {"adjustEventShowInterstitial", &TesselConfig::adjustEventShowInterstitial},
    {"adjustEventShowRewarded", &TesselConfig::adjustEventShowRewarded},
    {"adjustEventCompleteRewarded", &TesselConfig::adjustEventCompleteRewarded},
    {"adjustEventTokenIAP", &TesselConfig::adjustEventTokenIAP},
}};

constexpr std::string_view APP_ID_FIELD = "tesselAppId";
constexpr std::string_view FREE_ADS_FIELD = "freeAds";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

constexpr auto EqualsIgnoreCase = &TextParse::EqualsIgnoreCase;
constexpr auto Trim = &TextParse::Trim;

std::optional<bool> ParseBool(std::string_view s) {
    if (EqualsIgnoreCase(s, "true")) return true;
    if (EqualsIgnoreCase(s, "false")) return false;
    return std::nullopt;
}

enum class Applied { Field, NoField, BadValue };

// The field `key` names, in its declared spelling; empty when it names none.
std::string_view FieldName(std::string_view key) {
    for (std::string_view name : {APP_ID_FIELD, FREE_ADS_FIELD})
        if (EqualsIgnoreCase(key, name)) return name;
    for (const auto& entry : STRING_FIELDS)
        if (EqualsIgnoreCase(key, entry.first)) return entry.first;
    return {};
}

// Sets the field `field` (a declared name, or empty for none) from `value`.
Applied Apply(TesselConfig& config, std::string_view field, std::string_view value) {
    if (field.empty()) return Applied::NoField;
    if (field == APP_ID_FIELD) {
        const auto id = TextParse::ParseInt32(value);
        if (!id) return Applied::BadValue;
        config.tesselAppId = *id;
        return Applied::Field;
    }
    if (field == FREE_ADS_FIELD) {
        const auto on = ParseBool(value);
        if (!on) return Applied::BadValue;
        config.freeAds = *on;
        return Applied::Field;
    }
    for (const auto& [name, member] : STRING_FIELDS) {
        if (field == name) {
            config.*member = std::string(value);
            return Applied::Field;
        }
    }
    return Applied::NoField;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void ReadConfig(std::string_view text) {
    if (text.starts_with(UTF8_BOM)) text.remove_prefix(UTF8_BOM.size());
    // Keys match exactly here (a key given twice ends the reading) but name fields in any
    // letter case: a field named again in another case keeps the first line's value, so
    // later lines can never override an earlier key.
    std::set<std::string, std::less<>> keys;
    std::set<std::string_view> fieldsGiven;  // by their declared names
    // Applying each accepted line to the record so far is the same as rebuilding the record
    // from the defaults and every pair accepted so far: the earlier pairs all converted.
    TesselConfig config;
    const std::vector<std::string_view> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t lineNumber = i + 1;
        const std::string_view line = lines[i];
        const auto signs = std::count(line.begin(), line.end(), '=');
        if (signs != 1) {
            if (!Trim(line).empty())
                Engine::Log::Warning(
                    "TESSEL: {} line {} has {} '=' signs, not one; skipped it (write one key=value "
                    "per line)",
                    TesselConfig::RESOURCE_PATH, lineNumber, signs);
            continue;
        }
        const std::size_t sign = line.find('=');
        const std::string_view key = Trim(line.substr(0, sign));
        const std::string_view value = Trim(line.substr(sign + 1));
        if (keys.contains(key)) {
            Engine::Log::Warning(
                "TESSEL: {} line {} gives '{}' a second time; stopped reading there, only the "
                "lines "
                "before it apply (give each key once)",
                TesselConfig::RESOURCE_PATH, lineNumber, key);
            return;
        }
        keys.emplace(key);
        const std::string_view field = FieldName(key);
        // A field given again is still converted, as every line is (a bad value stops the
        // reading here too), into a record that is then dropped.
        const bool repeat = !field.empty() && !fieldsGiven.emplace(field).second;
        TesselConfig dropped;
        switch (Apply(repeat ? dropped : config, field, value)) {
            case Applied::Field:
                if (repeat)
                    Engine::Log::Warning(
                        "TESSEL: {} line {}: '{}' names '{}' again, in another letter case; kept "
                        "the first value (give each setting once)",
                        TesselConfig::RESOURCE_PATH, lineNumber, key, field);
                break;
            case Applied::NoField:
                Engine::Log::Warning(
                    "TESSEL: {} line {}: '{}' names no setting; ignored it (check the spelling)",
                    TesselConfig::RESOURCE_PATH, lineNumber, key);
                break;
            case Applied::BadValue:
                Engine::Log::Warning(
                    "TESSEL: {} line {}: the value of '{}' is not {}; stopped reading there, only "
                    "the lines "
                    "before it apply",
                    TesselConfig::RESOURCE_PATH, lineNumber, key,
                    field == APP_ID_FIELD ? "a decimal integer" : "true or false");
                return;
        }
        TesselConfig::CONFIG = config;
    }
}

}  // namespace

void TesselConfig::RuntimeInit() {
    Engine::World* world = Engine::World::TryCurrent();
    if (!world) {
        Engine::Log::Error(
            "TESSEL: no world is running, so {} cannot be read; the SDK configuration keeps "
            "its defaults (read it after the world is made)",
            RESOURCE_PATH);
        return;
    }
    const std::optional<std::string> text = world->GetResources().LoadText(RESOURCE_PATH);
    if (!text || text->empty()) return;
    ReadConfig(*text);
}

std::string TesselConfig::DefaultMaxSdkKey() {
    return LIFT_MAX_SDK_KEY;
}

}  // namespace Tessel
