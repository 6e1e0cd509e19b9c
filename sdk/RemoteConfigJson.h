// RemoteConfig to and from texts: the record built from remote key/value texts, and the
// record as compact JSON (all twelve fields, in declaration order, by field name).
#pragma once

#include "sdk/RemoteConfig.h"

#include <map>
#include <string>
#include <vector>

namespace Tessel {

class RemoteConfigJson {
public:
    // A record with the built-in defaults, then every key that names a field (any letter
    // case) converted to the field's type: integers as decimal integers within the field's
    // range, floats as finite decimal numbers with "." (white space around either is
    // allowed). Keys that name no field are ignored. A value that does not convert leaves
    // its field as it is in `inForce` and its key is added to `badKeys`.
    static RemoteConfig FromValues(const std::map<std::string, std::string>& values,
                                   const RemoteConfig& inForce, std::vector<std::string>& badKeys);
    // The keys of `values` that name a field but whose values do not convert to it.
    static std::vector<std::string> FindUnsuitable(
        const std::map<std::string, std::string>& values);
    static std::string ToJson(const RemoteConfig& config);
};

}  // namespace Tessel
