// Fuzzes the remote configuration document (one JSON object of key/value texts, as a
// remote source or the cached copy holds it) and its conversion to the tuning record:
// neither ever throws or crashes on any text.
#include "platform/services/DesktopRemoteConfig.h"
#include "sdk/RemoteConfigJson.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    std::string error;
    const auto values = Engine::DesktopRemoteConfig::ParseDocument(
        std::string(reinterpret_cast<const char*>(data), size), error);
    if (!values) return 0;
    std::string badKey;
    if (const auto config = Tessel::RemoteConfigJson::FromValues(*values, badKey))
        Tessel::RemoteConfigJson::ToJson(*config);
    return 0;
}
