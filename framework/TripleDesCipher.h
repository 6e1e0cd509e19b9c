// The cipher of the protected preferences: two-key Triple DES (K3 = K1) in ECB mode with
// PKCS#7 padding, keyed by the MD5 digest of a key text, with Base64 as the stored form.
// ECB without an initialisation vector means the same plain text always gives the same
// stored text; stored keys rely on that.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace TesselCommon {

class TripleDesCipher {
public:
    // Derives the 16-byte key (K1 then K2) from the MD5 digest of the UTF-8 bytes of
    // `keyText`.
    explicit TripleDesCipher(std::string_view keyText);

    // The Base64 text of the enciphered bytes of `plain`. An empty `plain` still gives one
    // block of padding (12 characters). Any thread; throws std::runtime_error only when
    // OpenSSL itself cannot run the cipher.
    std::string Encrypt(std::string_view plain) const;

    // The plain bytes of a text made by Encrypt with the same key text. Throws CipherError
    // when `stored` is not standard Base64, is not a whole number of cipher blocks (an
    // empty text included), or its padding does not check out. Any thread.
    std::string Decrypt(std::string_view stored) const;

private:
    std::array<unsigned char, 16> key{};
};

}  // namespace TesselCommon
