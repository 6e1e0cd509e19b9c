// The enciphered preference store over the World's plain one.
#include "framework/AntiCheatPref.h"

#include "framework/CipherError.h"
#include "framework/FormatError.h"
#include "framework/StoredValueBackup.h"
#include "framework/TripleDesCipher.h"

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"

#include <fmt/core.h>

#include <charconv>
#include <system_error>

#ifndef LIFT_ANTICHEAT_KEY
#error "LIFT_ANTICHEAT_KEY (the key text of the progress cipher) must be set by the build"
#endif

namespace TesselCommon {
namespace {

// Passes every value through a cipher on its way to and from the current World's preference store.
// Numbers become text first and share the string path, so SetString and GetString decide their
// keys, defaults and recovery too. When a stored text does not decipher, GetString sets it aside,
// tries the store's previous generation and only then falls back to the caller's default.
std::string StoreKey(std::string_view key) {
    std::string full;
    full.reserve(AntiCheatPref::prefix.size() + key.size());
    full.append(AntiCheatPref::prefix).append(key);
    return full;
}

// Parses the whole of `text` as a T, or throws FormatError naming the key.
template <typename T>
T ParseNumber(std::string_view text, std::string_view key, const char* kind) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // check is what refuses trailing text: "12x" yields 12 with end at the x, and throws. An
    // integer out of range, such as 2147483648, is caught by error instead.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw FormatError(fmt::format("PREFS: the text stored under '{}{}' is not {} (\"{}\")",
                                      AntiCheatPref::prefix, key, kind, text));
    return value;
}

}  // namespace

const std::string_view AntiCheatPref::key = LIFT_ANTICHEAT_KEY;

// Here key is the static member; in the functions below that take a key, the parameter hides it.
const TripleDesCipher& AntiCheatPref::Cipher() {
    // The key text never changes at run time, so the derived key is kept for the process.
    static const TripleDesCipher cipher(key);
    return cipher;
}

void AntiCheatPref::SetString(std::string_view key, std::string_view value) {
    Engine::World::Current().GetPreferences().SetString(StoreKey(key), Encrypt(value));
}

std::string AntiCheatPref::GetString(std::string_view key, std::string_view def) {
    Engine::PreferenceStore& store = Engine::World::Current().GetPreferences();
    const std::string storeKey = StoreKey(key);
    const std::string stored = store.GetString(storeKey);
    if (stored.empty()) return std::string(def);
    try {
        std::optional<std::string> plain = Decrypt(stored);
        return plain ? std::move(*plain) : std::string(def);
    } catch (const CipherError& e) {
        // Keep has to run before RestorePrevious, which on success overwrites the damaged text
        // under storeKey.
        const std::string backupKey = StoredValueBackup::Keep(store, storeKey);
        std::optional<std::string> previous = RestorePrevious(key);
        Engine::Log::Error(
            "PREFS: the value under '{}' cannot be deciphered ({}); kept it under '{}' and {}. "
            "A value from a build with another key text reads only there.",
            storeKey, e.what(), backupKey,
            previous ? "restored the previous one from the backup" : "using the default");
        return previous ? std::move(*previous) : std::string(def);
    }
}

std::optional<std::string> AntiCheatPref::RestorePrevious(std::string_view key) {
    Engine::PreferenceStore& store = Engine::World::Current().GetPreferences();
    const std::string storeKey = StoreKey(key);
    std::optional<std::string> stored = store.GetPreviousString(storeKey);
    // A backup equal to the current text would fail to decipher in the same way, so it is refused
    // before the cipher runs.
    if (!stored || *stored == store.GetString(storeKey)) return std::nullopt;
    std::optional<std::string> plain;
    try {
        plain = Decrypt(*stored);
    } catch (const CipherError&) {
        return std::nullopt;
    }
    if (!plain || plain->empty()) return std::nullopt;
    // Puts the cipher text back as it was found, without enciphering it again, and only once it
    // has deciphered, so an unreadable backup does not replace the current text.
    store.SetString(storeKey, *stored);
    return plain;
}

void AntiCheatPref::SetInt(std::string_view key, std::int32_t value) {
    SetString(key, fmt::format("{}", value));
}

std::int32_t AntiCheatPref::GetInt(std::string_view key, std::int32_t def) {
    // The default makes the same trip as a stored value: with nothing stored and a def of 5,
    // GetString returns "5" and the parse gives 5.
    return ParseNumber<std::int32_t>(GetString(key, fmt::format("{}", def)), key,
                                     "a 32-bit integer");
}

void AntiCheatPref::SetFloat(std::string_view key, float value) {
    SetString(key, fmt::format("{}", value));
}

float AntiCheatPref::GetFloat(std::string_view key, float def) {
    return ParseNumber<float>(GetString(key, fmt::format("{}", def)), key, "a number");
}

std::string AntiCheatPref::Encrypt(std::string_view toEncrypt) {
    // Empty text bypasses the cipher, so it reaches the store empty and GetString's empty test
    // turns it into the default.
    if (toEncrypt.empty()) return std::string();
    return Cipher().Encrypt(toEncrypt);
}

std::optional<std::string> AntiCheatPref::Decrypt(std::string_view toDecrypt) {
    if (toDecrypt.empty()) return std::nullopt;
    return Cipher().Decrypt(toDecrypt);
}

}  // namespace TesselCommon
