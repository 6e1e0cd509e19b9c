// An analytics event kept by the server client for a later "log": its name and its
// key/value list.
#pragma once

#include "sdk/KeyValue.h"

#include <string>
#include <utility>

namespace Tessel {

struct EventCache {
    EventCache(std::string eventName, KeyValueList parameters)
        : eventName(std::move(eventName)), parameters(std::move(parameters)) {}

    std::string eventName;
    KeyValueList parameters;
};

}  // namespace Tessel
