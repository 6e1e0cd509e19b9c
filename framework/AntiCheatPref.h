// The enciphered key-value store for progress and flags: every value is stored as the
// Base64 text of its Triple DES cipher bytes, under the caller's key with the "anticheat_"
// prefix, in the current World's preference store. The cipher's key text is a setting of
// the build (LIFT_ANTICHEAT_KEY), so only a build with the same setting reads the data.
// Every member is static and for the main thread only (it uses World::Current()).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TesselCommon {

class TripleDesCipher;

class AntiCheatPref {
public:
    // Put in front of every caller key in the store.
    static constexpr std::string_view prefix = "anticheat_";

    // Stores Encrypt(value) under prefix + key; an empty value is stored as the empty text,
    // which reads back as the caller's default. Not flushed: the engine writes the store at
    // the end of the frame.
    static void SetString(std::string_view key, std::string_view value);

    // The deciphered text stored under prefix + key; `def` when nothing, an empty text or a
    // text of another type is stored there. A stored text that cannot be deciphered (not
    // Base64, bad padding: damaged, or written by a build with another key text) also gives
    // `def`: it is logged and kept under a backup key beside the original (see
    // StoredValueBackup), and the value of the store's previous generation is used instead
    // when that one deciphers (RestorePrevious).
    static std::string GetString(std::string_view key, std::string_view def);

    // For a value under prefix + key found damaged: when the store's previous generation
    // (the backup) holds a text there that deciphers to a non-empty text, puts that stored
    // text back under the key and returns its plain text; none otherwise. Logs nothing: the
    // caller says which value it used.
    static std::optional<std::string> RestorePrevious(std::string_view key);

    // The integer as its decimal text through SetString.
    static void SetInt(std::string_view key, std::int32_t value);
    // The decimal text under `key` parsed back; `def` when GetString gives the default.
    // Throws FormatError when the deciphered text is not a decimal 32-bit integer.
    static std::int32_t GetInt(std::string_view key, std::int32_t def);

    // The float as its shortest round-trip text ("0.1", "-2.5e-07") through SetString.
    static void SetFloat(std::string_view key, float value);
    // The text under `key` parsed back as a float; `def` when GetString gives the default.
    // Throws FormatError when the deciphered text is not a number.
    static float GetFloat(std::string_view key, float def);

    // The stored text of `toEncrypt`; an empty text is returned unchanged.
    static std::string Encrypt(std::string_view toEncrypt);

    // The plain text of a stored text; nothing for an empty text. Throws CipherError when
    // the text is not Base64 or its padding does not check out.
    static std::optional<std::string> Decrypt(std::string_view toDecrypt);

private:
    // The key text of the cipher: 12 lower-case letters, a setting of the build.
    static const std::string_view key;

    static const TripleDesCipher& Cipher();
};

}  // namespace TesselCommon
