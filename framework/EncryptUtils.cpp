// The server records' cipher, keyed by the build's setting.
#include "framework/EncryptUtils.h"

#include "framework/TripleDesCipher.h"

#ifndef LIFT_ENCRYPT_UTILS_KEY
#error \
    "LIFT_ENCRYPT_UTILS_KEY (the key text of the server records' cipher) must be set by the build"
#endif

namespace TesselCommon {

const std::string_view EncryptUtils::Key = LIFT_ENCRYPT_UTILS_KEY;

const TripleDesCipher& EncryptUtils::Cipher() {
    // The key text never changes at run time, so the derived key is kept for the process.
    static const TripleDesCipher cipher(Key);
    return cipher;
}

bool EncryptUtils::IsNullOrEmpty(std::optional<std::string_view> str) {
    return !str || str->empty();
}

std::string EncryptUtils::Encrypt(std::string_view text) {
    return Cipher().Encrypt(text);
}

std::string EncryptUtils::Decrypt(std::string_view cipher) {
    return Cipher().Decrypt(cipher);
}

}  // namespace TesselCommon
