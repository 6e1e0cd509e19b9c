// How the test network answers: fill loads and let rewarded ads run to their end, close
// full-screen ads before their reward, fail every load, or fail every show.
#pragma once

#include <optional>
#include <string_view>

namespace Platform {

enum class TestAdMode { Reward, Close, NoFill, DisplayFail };

// "reward", "close", "nofill", "displayfail".
const char* ToString(TestAdMode mode);
std::optional<TestAdMode> ParseTestAdMode(std::string_view text);

}  // namespace Platform
