// The tuning record's two text forms: remote key/value texts read into it, and its JSON,
// whose values read back as the same record.
#include "sdk/RemoteConfigJson.h"
#include "sdk/TextParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tessel {
namespace {

constexpr float LARGEST = std::numeric_limits<float>::max();

// The largest float's shortest text, 3.4028235e38, lies above it as a decimal, but it
// rounds to it and is what the record's own JSON writes for it.
TEST(TextParseFloatTest, TextsReadAsTheFloatTheyRoundTo) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {"1.5", 1.5f},
        {"-2", -2.f},
        {"3.4028234e38", LARGEST},
        {"3.4028235e38", LARGEST},
        {"3.4028235e+38", LARGEST},
        {"-3.4028235e38", -LARGEST},
        {"3.40282356e38", LARGEST},
        // From half a step above the largest float on, the nearest float is infinite.
        {"3.4028235677973366e38", std::nullopt},
        {"3.4028236e38", std::nullopt},
        {"-3.5e38", std::nullopt},
        {"1e39", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextParse::ParseFloat(c.text), c.expected);
    }
}

TEST(RemoteConfigJsonTest, TheRecordsJsonReadsBackAsTheSameRecord) {
    const std::vector<std::map<std::string, std::string>> documents = {
        {},
        {{"timeBetweenShowInterstitial", "3.4028234e38"},
         {"timeStartToShowBanner", "-3.4028235e38"}},
        {{"timeStartToShowInterstitial", "12.345678"}, {"timeStartToShowBanner", "1e-45"}},
        {{"appVersion", "-2147483648"}, {"minLevelToShowBanner", "9223372036854775807"}},
    };
    for (const auto& values : documents) {
        std::vector<std::string> badKeys;
        const RemoteConfig config = RemoteConfigJson::FromValues(values, RemoteConfig{}, badKeys);
        EXPECT_TRUE(badKeys.empty());
        const std::string json = RemoteConfigJson::ToJson(config);
        SCOPED_TRACE(json);
        // The JSON's members as the texts a document holds.
        std::map<std::string, std::string> written;
        for (std::size_t at = json.find('"'); at != std::string::npos; at = json.find('"', at)) {
            const std::size_t keyEnd = json.find('"', at + 1);
            const std::size_t valueEnd = json.find_first_of(",}", keyEnd);
            written[json.substr(at + 1, keyEnd - at - 1)] =
                json.substr(keyEnd + 2, valueEnd - keyEnd - 2);
            at = valueEnd;
        }
        EXPECT_EQ(written.size(), 12u);
        std::vector<std::string> badAgain;
        EXPECT_EQ(RemoteConfigJson::FromValues(written, RemoteConfig{}, badAgain), config);
        EXPECT_TRUE(badAgain.empty()) << badAgain.front();
    }
}

}  // namespace
}  // namespace Tessel
