// The error of the preference ciphers: a stored text that is not Base64, or whose bytes do
// not decipher to correctly padded plain text (damaged data, or data of a build with other
// key texts).
#pragma once

#include <stdexcept>
#include <string>

namespace TesselCommon {

class CipherError : public std::runtime_error {
public:
    explicit CipherError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace TesselCommon
