// A user as the game server describes it, carried by several answers; its properties are
// texts the server keeps for the user, read here as texts, numbers, flags or records.
#pragma once

#include "framework/RecordField.h"
#include "framework/RecordJson.h"
#include "server/socketio/JsonPacketCodec.h"

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace com::tessel::sdk::message {

class UserInfo {
public:
    std::optional<std::string> id;
    std::int32_t rank = 0;
    std::optional<std::string> country;
    // Absent when the server sends null; a new record holds an empty map.
    std::optional<std::map<std::string, std::string>> properties =
        std::map<std::string, std::string>{};

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("id", &UserInfo::id), Field("rank", &UserInfo::rank),
                          Field("country", &UserInfo::country),
                          Field("properties", &UserInfo::properties)};
    }

    // The readers below answer `def` when `properties` is absent, when it has no `key`, or
    // when the text under it does not parse; they never throw. Numbers are read in the C
    // number form ("." as separator, no grouping, an optional exponent), with white space
    // allowed at both ends; an integer out of range does not parse.

    // The text under `key`.
    std::string GetProperty(const std::string& key, std::string def) const;
    std::int32_t GetIntProperty(const std::string& key, std::int32_t def) const;
    float GetFloatProperty(const std::string& key, float def) const;
    double GetDoubleProperty(const std::string& key, double def) const;
    // "true" or "false" in any letter case.
    bool GetBooleanProperty(const std::string& key, bool def) const;

    // The text under `key` read as the JSON form of the record `T` (members by name,
    // missing ones at T's defaults); `def` when it is not such JSON.
    template <TesselCommon::JsonRecord T>
    T GetObjectProperty(const std::string& key, T def) const {
        const std::string* text = Find(key);
        if (text == nullptr) return def;
        try {
            T value{};
            TesselCommon::RecordJson::ReadJson(SocketIo::JsonPacketCodec::ParseChecked(*text),
                                               value);
            return value;
        } catch (const std::exception&) {
            return def;
        }
    }

private:
    // The text under `key`, or nullptr.
    const std::string* Find(const std::string& key) const;
};

}  // namespace com::tessel::sdk::message
