// Fuzzes the remote configuration document (one JSON object of key/value texts, as a
// remote source or the cached copy holds it) and its conversion to the tuning record:
// neither ever throws or crashes on any text. A refused document says why; an accepted one
// gives the same values when written as an object of texts and read again, and its tuning
// record, as JSON, reads back as the same record with no value turned down.
#include "platform/services/DesktopRemoteConfig.h"
#include "sdk/RemoteConfigJson.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::string_view TARGET = "fuzz_remote_config";

using Values = std::map<std::string, std::string>;

Values Reread(const std::string& document, std::string_view what) {
    std::string error;
    std::optional<Values> values = Platform::DesktopRemoteConfig::ParseDocument(document, error);
    if (!values) Fuzz::Fault(TARGET, fmt::format("{} {} was refused: {}", what, document, error));
    return std::move(*values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    std::string error;
    const auto values = Platform::DesktopRemoteConfig::ParseDocument(
        std::string(reinterpret_cast<const char*>(data), size), error);
    if (!values) {
        if (error.empty()) Fuzz::Fault(TARGET, "a document was refused without a reason");
        return 0;
    }
    // The parser checked the text as UTF-8, so every key and value can be written.
    const std::string texts = nlohmann::json(*values).dump();
    if (Reread(texts, "the values written as") != *values)
        Fuzz::Fault(TARGET, fmt::format("the values written as {} read back otherwise", texts));

    std::vector<std::string> badKeys;
    const Tessel::RemoteConfig config =
        Tessel::RemoteConfigJson::FromValues(*values, Tessel::RemoteConfig{}, badKeys);
    const std::string json = Tessel::RemoteConfigJson::ToJson(config);
    std::vector<std::string> badAgain;
    const Tessel::RemoteConfig again = Tessel::RemoteConfigJson::FromValues(
        Reread(json, "the tuning record as"), Tessel::RemoteConfig{}, badAgain);
    if (!badAgain.empty() || !(again == config))
        Fuzz::Fault(TARGET,
                    fmt::format("the tuning record {} read back as {} ({} values turned down)",
                                json, Tessel::RemoteConfigJson::ToJson(again), badAgain.size()));
    return 0;
}
