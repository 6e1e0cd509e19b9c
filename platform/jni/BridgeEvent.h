// One event a Java bridge object hands to its native back end (lift.bridge.NativeBridge's
// post): a name, texts, a number and a code, whose meaning the event's name gives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Platform {

struct BridgeEvent {
    std::string name;
    std::vector<std::string> texts;
    double number = 0.0;
    int code = 0;

    // The text at `index`, or empty when the event has fewer.
    std::string Text(std::size_t index) const {
        return index < texts.size() ? texts[index] : std::string();
    }
};

}  // namespace Platform
