// The cipher of the server client's records: the same Triple DES cipher and Base64 form as
// AntiCheatPref, with its own key text, a setting of the build (LIFT_ENCRYPT_UTILS_KEY).
// BasePref records encipher their storage key with it as well as their content.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TesselCommon {

class TripleDesCipher;

class EncryptUtils {
public:
    // True for an absent or empty text. Any thread.
    static bool IsNullOrEmpty(std::optional<std::string_view> str);

    // The stored text of `text`. Unlike AntiCheatPref::Encrypt, the empty text is
    // enciphered too (one block of padding). Any thread.
    static std::string Encrypt(std::string_view text);

    // The plain text of a text made by Encrypt. Throws CipherError when `cipher` is not
    // Base64 (the empty text included) or its padding does not check out. Any thread.
    static std::string Decrypt(std::string_view cipher);

private:
    // The key text of the cipher: 20 letters and digits, a setting of the build.
    static const std::string_view Key;

    static const TripleDesCipher& Cipher();
};

}  // namespace TesselCommon
