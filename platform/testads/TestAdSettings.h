// The test network's behaviour: its mode, fill rate, load delay, error codes, how long its
// ads run and what each impression pays. Read from a setting text of `key=value` pairs
// separated by commas ("mode=nofill,fill=0.5,delay=2,error=-1009"), e.g. the environment
// variable LIFT_TEST_ADS or the --test-ads option.
#pragma once

#include "platform/testads/TestAdMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

struct TestAdSettings {
    // The environment variable the hosts read.
    static constexpr const char* ENVIRONMENT_VARIABLE = "LIFT_TEST_ADS";

    TestAdMode mode = TestAdMode::Reward;
    // Chance that a load fills, 0..1 (key "fill").
    double fillRate = 1.0;
    // Real seconds before a load answers ("delay"); the service's start-up takes a tenth.
    float loadDelay = 1.f;
    // The code a load fails with ("error"); 204 is the no-fill code.
    int loadErrorCode = 204;
    // The code a failed show reports ("displayerror").
    int displayErrorCode = -4205;
    // Real seconds a rewarded ad runs before its reward ("rewarded").
    float rewardedSeconds = 5.f;
    // Real seconds before an interstitial can be closed ("interstitial").
    float interstitialSeconds = 3.f;
    // Real seconds before a rewarded ad can be closed early, without its reward ("skip");
    // in the close mode the ad closes itself then.
    float closeAfterSeconds = 1.f;
    // US dollars each impression pays ("revenue").
    double revenue = 0.0015;
    // Whether the device counts as a tablet ("tablet": true or false).
    bool tablet = false;
    // Seed of the fill draws ("seed"), so runs repeat.
    std::uint64_t seed = 1;

    // Applies the pairs of `text` over these values. A pair that is not understood is
    // logged ("ADS: ...") and skipped; the others still apply.
    void Apply(std::string_view text);
    // The defaults with the environment variable applied, when it is set.
    static TestAdSettings FromEnvironment();
    // A program's settings: the defaults with `option` (the --test-ads text) applied when
    // it is given, and then the environment variable is not read (a line says so when it
    // is set too); else FromEnvironment(). Pairs not understood are logged as by Apply.
    static TestAdSettings FromOption(const std::optional<std::string>& option);
};

// The service's name of an error code ("NO_FILL"), or empty when it has none.
std::string TestAdErrorName(int code);

}  // namespace Platform
