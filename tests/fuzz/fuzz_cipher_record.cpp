// Fuzzes the enciphered progress record: the stored text under anticheat_GameData is the
// input (first byte 0), or the input enciphered (first byte 1, so that the record's JSON
// reader sees the bytes), with a damaged value before it in the previous generation. The
// record must load, or start fresh, never crash or throw. What loads is what the stored
// text reads as; a text that does not read leaves an error line and the previous
// generation's record, or a fresh one. The record saved then deciphers and reads back as
// the record in play, and any bytes enciphered decipher back to themselves.
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "framework/AntiCheatPref.h"
#include "framework/CipherError.h"
#include "framework/FormatError.h"
#include "framework/RecordJson.h"
#include "game/GameData.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::string_view TARGET = "fuzz_cipher_record";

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

// What a stored text holds, read apart from the loader.
struct Reading {
    enum { NOTHING, RECORD, REFUSED } kind = NOTHING;
    Game::GameData record;
};

Reading Read(const std::string& stored) {
    Reading reading;
    try {
        const std::optional<std::string> plain = TesselCommon::AntiCheatPref::Decrypt(stored);
        if (!plain || plain->empty()) return reading;
        TesselCommon::RecordJson::ReadText(*plain, reading.record);
        reading.kind = Reading::RECORD;
    } catch (const TesselCommon::CipherError&) {
        reading.kind = Reading::REFUSED;
    } catch (const TesselCommon::FormatError&) {
        reading.kind = Reading::REFUSED;
    }
    return reading;
}

// The record as the loader leaves it once read: item 0 joins its list at every start.
std::string Started(Game::GameData record) {
    record.listItemUnlock.push_back(Game::ItemData{0});
    return TesselCommon::RecordJson::ToText(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool encipher = data[0] & 1;
    const bool previousToo = data[0] & 2;
    const std::string stored = encipher ? TesselCommon::AntiCheatPref::Encrypt(bytes) : bytes;
    if (encipher && !bytes.empty()) {
        const std::optional<std::string> back = TesselCommon::AntiCheatPref::Decrypt(stored);
        if (!back || *back != bytes)
            Fuzz::Fault(TARGET, fmt::format("{} bytes enciphered deciphered as {} bytes",
                                            bytes.size(), back ? back->size() : 0));
    }
    const std::string previous =
        previousToo ? TesselCommon::AntiCheatPref::Encrypt(bytes.substr(bytes.size() / 2)) : "";
    auto backend = std::make_unique<FuzzBackend>();
    backend->content.Set(Engine::PreferenceSnapshot::Entry::String("anticheat_GameData", stored));
    if (previousToo)
        backend->previous.Set(
            Engine::PreferenceSnapshot::Entry::String("anticheat_GameData", previous));
    Engine::WorldOptions options;
    options.preferenceBackend = std::move(backend);
    Engine::World world(std::move(options));
    Fuzz::MakeRepeatable(world);

    const std::size_t errorsBefore = log.errors;
    Game::GameData::Init();
    const std::string loaded = TesselCommon::RecordJson::ToText(Game::GameData::Get());
    const Reading reading = Read(stored);
    std::string expected = Started(reading.record);
    if (reading.kind == Reading::REFUSED) {
        if (log.errors == errorsBefore)
            Fuzz::Fault(TARGET,
                        "a stored record that does not read was refused without an error line");
        // The previous generation stands in when it reads; a value equal to the refused one
        // is not another generation.
        const Reading before = previous == stored ? Reading{} : Read(previous);
        expected = Started(before.kind == Reading::RECORD ? before.record : Game::GameData{});
    }
    if (loaded != expected)
        Fuzz::Fault(TARGET, fmt::format("the record loaded as {}, not {}", loaded, expected));

    Game::GameData::Save();
    const Reading saved = Read(world.GetPreferences().GetString("anticheat_GameData"));
    if (saved.kind != Reading::RECORD || TesselCommon::RecordJson::ToText(saved.record) != loaded)
        Fuzz::Fault(TARGET,
                    fmt::format("the record {} saved does not read back as itself", loaded));
    return 0;
}
