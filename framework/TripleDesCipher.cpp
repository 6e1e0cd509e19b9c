// Triple DES through OpenSSL 3 EVP. The cipher method is fetched once per process (it is
// immutable and shared); each call sets up its own context, so calls may run on any thread.
#include "framework/TripleDesCipher.h"

#include "framework/Base64.h"
#include "framework/CipherError.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace TesselCommon {
namespace {

constexpr int BLOCK_SIZE = 8;

const EVP_CIPHER* Cipher() {
    // DES-EDE-ECB is two-key Triple DES: a 16-byte key, K3 = K1. It lives in the default
    // provider.
    static const std::unique_ptr<EVP_CIPHER, void (*)(EVP_CIPHER*)> cipher(
        EVP_CIPHER_fetch(nullptr, "DES-EDE-ECB", nullptr), EVP_CIPHER_free);
    if (!cipher) throw std::runtime_error("PREFS: OpenSSL has no DES-EDE-ECB cipher");
    return cipher.get();
}

using ContextPointer = std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)>;

ContextPointer NewContext() {
    ContextPointer context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context) throw std::runtime_error("PREFS: OpenSSL could not make a cipher context");
    return context;
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

TripleDesCipher::TripleDesCipher(std::string_view keyText) {
    unsigned int length = 0;
    if (!EVP_Digest(keyText.data(), keyText.size(), key.data(), &length, EVP_md5(), nullptr) ||
        length != key.size())
        throw std::runtime_error("PREFS: OpenSSL could not make an MD5 digest");
}

std::string TripleDesCipher::Encrypt(std::string_view plain) const {
    ContextPointer context = NewContext();
    // PKCS#7 padding is the EVP default: always 1 to 8 bytes.
    std::string cipherBytes(plain.size() + BLOCK_SIZE, '\0');
    auto* out = reinterpret_cast<unsigned char*>(cipherBytes.data());
    int written = 0;
    int finalWritten = 0;
    if (!EVP_EncryptInit_ex2(context.get(), Cipher(), key.data(), nullptr, nullptr) ||
        !EVP_EncryptUpdate(context.get(), out, &written, Bytes(plain),
                           static_cast<int>(plain.size())) ||
        !EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten))
        throw std::runtime_error("PREFS: OpenSSL could not run the Triple DES cipher");
    cipherBytes.resize(static_cast<std::size_t>(written + finalWritten));
    return Base64::Encode(cipherBytes);
}

std::string TripleDesCipher::Decrypt(std::string_view stored) const {
    std::optional<std::string> cipherBytes = Base64::Decode(stored);
    if (!cipherBytes) throw CipherError("not valid Base64");
    if (cipherBytes->empty() || cipherBytes->size() % BLOCK_SIZE != 0)
        throw CipherError("not a whole number of cipher blocks");

    ContextPointer context = NewContext();
    std::string plain(cipherBytes->size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int finalWritten = 0;
    if (!EVP_DecryptInit_ex2(context.get(), Cipher(), key.data(), nullptr, nullptr) ||
        !EVP_DecryptUpdate(context.get(), out, &written, Bytes(*cipherBytes),
                           static_cast<int>(cipherBytes->size())))
        throw std::runtime_error("PREFS: OpenSSL could not run the Triple DES cipher");
    if (!EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten)) {
        // Leave no stale entry in this thread's OpenSSL error queue for the TLS code.
        ERR_clear_error();
        throw CipherError(
            "the padding does not check out (damaged, or enciphered with another key)");
    }
    plain.resize(static_cast<std::size_t>(written + finalWritten));
    return plain;
}

}  // namespace TesselCommon
