// Texts of the desktop social login's modes.
#include "platform/services/SocialLoginMode.h"

namespace Platform {

// Turns modes into their settings texts and back; parsing compares with ToString, so both
// directions share one set of texts.
const char* ToString(SocialLoginMode mode) {
    switch (mode) {
        case SocialLoginMode::Normal:
            return "normal";
        case SocialLoginMode::Fail:
            return "fail";
        case SocialLoginMode::Cover:
            return "cover";
    }
    return "normal";
}

std::optional<SocialLoginMode> ParseSocialLoginMode(std::string_view text) {
    // A new mode must join this list, or its text parses to none.
    for (SocialLoginMode mode :
         {SocialLoginMode::Normal, SocialLoginMode::Fail, SocialLoginMode::Cover})
        if (text == ToString(mode)) return mode;
    return std::nullopt;
}

}  // namespace Platform
