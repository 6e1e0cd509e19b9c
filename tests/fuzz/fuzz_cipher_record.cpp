// Fuzzes the enciphered progress record: the stored text under anticheat_GameData is the
// input (first byte 0), or the input enciphered (first byte 1, so that the record's JSON
// reader sees the bytes), with a damaged value before it in the previous generation. The
// record must load, or start fresh, never crash or throw.
#include "engine/World.h"
#include "framework/AntiCheatPref.h"
#include "game/GameData.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// A back end whose content and previous generation are the fuzzer's.
class FuzzBackend final : public Engine::IPreferenceBackend {
public:
    Engine::PreferenceSnapshot content, previous;
    Engine::PreferenceSnapshot Load() override { return content; }
    bool Write(const Engine::PreferenceSnapshot&) override { return true; }
    std::optional<std::string> GetPreviousString(std::string_view key) const override {
        const auto* entry = previous.Find(key);
        if (!entry || entry->type != Engine::PreferenceSnapshot::Type::String) return std::nullopt;
        return entry->text;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool encipher = data[0] & 1;
    const bool previousToo = data[0] & 2;
    auto backend = std::make_unique<FuzzBackend>();
    const std::string stored = encipher ? TesselCommon::AntiCheatPref::Encrypt(bytes) : bytes;
    backend->content.Set(Engine::PreferenceSnapshot::Entry::String("anticheat_GameData", stored));
    if (previousToo)
        backend->previous.Set(Engine::PreferenceSnapshot::Entry::String(
            "anticheat_GameData", TesselCommon::AntiCheatPref::Encrypt(bytes.substr(bytes.size() / 2))));
    Engine::WorldOptions options;
    options.preferenceBackend = std::move(backend);
    Engine::World world(std::move(options));
    Game::GameData::Init();
    Game::GameData::Save();
    return 0;
}
