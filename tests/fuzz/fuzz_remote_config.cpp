// Fuzzes the remote configuration document (one JSON object of key/value texts, as a
// remote source or the cached copy holds it) and its conversion to the tuning record:
// neither ever throws or crashes on any text.
#include "platform/services/DesktopRemoteConfig.h"
#include "sdk/RemoteConfigJson.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    std::string error;
    const auto values = Engine::DesktopRemoteConfig::ParseDocument(
        std::string(reinterpret_cast<const char*>(data), size), error);
    if (!values) return 0;
    std::vector<std::string> badKeys;
    Tessel::RemoteConfigJson::ToJson(
        Tessel::RemoteConfigJson::FromValues(*values, Tessel::RemoteConfig{}, badKeys));
    return 0;
}
