// How the desktop social login behaves, set in the services' settings for tests: it
// initialises at once ("normal"), its initialisation fails ("fail"), or it initialises and
// then covers the game for a while, as a login screen over the game would ("cover").
#pragma once

#include <optional>
#include <string_view>

namespace Platform {

enum class SocialLoginMode { Normal, Fail, Cover };

// "normal", "fail", "cover".
const char* ToString(SocialLoginMode mode);
// The mode a setting's text names (exactly one of the texts above); none for any other.
std::optional<SocialLoginMode> ParseSocialLoginMode(std::string_view text);

}  // namespace Platform
