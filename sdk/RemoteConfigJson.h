// RemoteConfig to and from texts: the record built from remote key/value texts, and the
// record as compact JSON (all twelve fields, in declaration order, by field name).
#pragma once

#include "sdk/RemoteConfig.h"

#include <map>
#include <optional>
#include <string>

namespace Tessel {

class RemoteConfigJson {
public:
    // A record with the built-in defaults, then every key that names a field (any letter
    // case) converted to the field's type: integers as decimal integers within the field's
    // range, floats as finite decimal numbers with "." (white space around either is
    // allowed). Keys that name no field are ignored. None when a value does not convert;
    // `badKey` then names its key.
    static std::optional<RemoteConfig> FromValues(const std::map<std::string, std::string>& values,
                                                  std::string& badKey);
    static std::string ToJson(const RemoteConfig& config);
};

}  // namespace Tessel
