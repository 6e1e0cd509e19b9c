// Names of the test network's modes.
#include "platform/testads/TestAdMode.h"

namespace Platform {

// Gives each ad mode its text and finds the mode for a text by trying ToString on them in turn.
const char* ToString(TestAdMode mode) {
    switch (mode) {
        case TestAdMode::Reward:
            return "reward";
        case TestAdMode::Close:
            return "close";
        case TestAdMode::NoFill:
            return "nofill";
        case TestAdMode::DisplayFail:
            return "displayfail";
    }
    return "reward";
}

std::optional<TestAdMode> ParseTestAdMode(std::string_view text) {
    // A mode left out here could be written but not read back; matching is case-sensitive.
    for (TestAdMode mode :
         {TestAdMode::Reward, TestAdMode::Close, TestAdMode::NoFill, TestAdMode::DisplayFail})
        if (text == ToString(mode)) return mode;
    return std::nullopt;
}

}  // namespace Platform
