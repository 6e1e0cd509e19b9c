// Reading the test network's setting text.
#include "platform/testads/TestAdSettings.h"

#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Platform {

namespace {

// Reads the whole of `text` as one number: trailing characters such as the "s" in "2s", an empty
// text or a value too large for T all return false. `out` is written only on success, so a bad
// pair leaves its setting as it was.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "inf" and "nan", so both are turned away here along with negative
        // amounts. Integers skip this test because error codes such as -1009 are negative.
        if (!std::isfinite(value) || value < 0) return false;
    }
    out = value;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Sets the one field that `key` names, matching case exactly. Returns false for an unknown key or
// a bad value, so that Apply can log the pair.
bool ApplyPair(TestAdSettings& s, std::string_view key, std::string_view value) {
    if (key == "mode") {
        const auto mode = ParseTestAdMode(value);
        if (mode) s.mode = *mode;
        return mode.has_value();
    }
    if (key == "fill") {
        // Parsed into a local first because the range test comes afterwards: "1.5" is a valid
        // number but must not reach fillRate.
        double fill = 0.0;
        if (!ParseNumber(value, fill) || fill > 1.0) return false;
        s.fillRate = fill;
        return true;
    }
    if (key == "delay") return ParseNumber(value, s.loadDelay);
    if (key == "error") return ParseNumber(value, s.loadErrorCode);
    if (key == "displayerror") return ParseNumber(value, s.displayErrorCode);
    if (key == "rewarded") return ParseNumber(value, s.rewardedSeconds);
    if (key == "interstitial") return ParseNumber(value, s.interstitialSeconds);
    if (key == "skip") return ParseNumber(value, s.closeAfterSeconds);
    if (key == "revenue") return ParseNumber(value, s.revenue);
    if (key == "seed") return ParseNumber(value, s.seed);
    if (key == "tablet") {
        if (value != "true" && value != "false") return false;
        s.tablet = value == "true";
        return true;
    }
    return false;
}

}  // namespace

void TestAdSettings::Apply(std::string_view text) {
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view pair = Trim(text.substr(0, comma));
        // `text` moves past the comma before the `continue` below, or an empty pair would loop for
        // ever. In "mode=nofill,,seed=7" the middle pair is empty and passes without a warning.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        // Without a '=' the pair fails before ApplyPair is called, so the substr calls only see a
        // real position.
        const bool ok = eq != std::string_view::npos &&
                        ApplyPair(*this, Trim(pair.substr(0, eq)), Trim(pair.substr(eq + 1)));
        if (!ok)
            Engine::Log::Warning(
                "ADS: test network setting '{}' not understood; skipped (keys: "
                "mode, fill, delay, error, displayerror, rewarded, interstitial, "
                "skip, revenue, tablet, seed)",
                pair);
    }
}

TestAdSettings TestAdSettings::FromEnvironment() {
    TestAdSettings settings;
    if (const char* text = std::getenv(ENVIRONMENT_VARIABLE)) settings.Apply(text);
    return settings;
}

TestAdSettings TestAdSettings::FromOption(const std::optional<std::string>& option) {
    // An option that is given but empty still counts as given: the result is then the plain
    // defaults, whatever the environment holds.
    if (!option) return FromEnvironment();
    if (std::getenv(ENVIRONMENT_VARIABLE))
        Engine::Log::Info("ADS: --test-ads is given, so {} is not read", ENVIRONMENT_VARIABLE);
    TestAdSettings settings;
    settings.Apply(*option);
    return settings;
}

std::string TestAdErrorName(int code) {
    switch (code) {
        case 204:
            return "NO_FILL";
        case -1:
            return "UNSPECIFIED";
        case -1001:
            return "NETWORK_TIMEOUT";
        case -1009:
            return "NO_NETWORK";
        case -23:
            return "FULLSCREEN_AD_ALREADY_SHOWING";
        case -24:
            return "FULLSCREEN_AD_NOT_READY";
        case -4205:
            return "AD_DISPLAY_FAILED";
        case -5001:
            return "AD_LOAD_FAILED";
        default:
            return {};
    }
}

}  // namespace Platform
