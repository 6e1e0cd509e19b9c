// The server client's persistent record, kept enciphered under "remote_pref": the session
// token to send with the next session opening, the app's launch count, the player's own
// user record and the remote configuration id. Main thread only.
#pragma once

#include "server/message/UserInfo.h"

#include "framework/BasePref.h"
#include "framework/Pref.h"
#include "framework/RecordField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace Tessel {

class RemotePref : public TesselCommon::BasePref<RemotePref> {
public:
    static constexpr TesselCommon::Pref PREF{"remote_pref"};

    // The token of the last session-opening answer; none before the first.
    std::optional<std::string> AccessToken;
    // App starts counted by the server client.
    std::int32_t LaunchCount = 0;
    // The player's record from the last session-opening answer.
    std::optional<com::tessel::sdk::message::UserInfo> UserInfo;
    // Sent with every session opening; nothing here sets it.
    std::int32_t RemoteConfigId = 0;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("AccessToken", &RemotePref::AccessToken),
                          Field("LaunchCount", &RemotePref::LaunchCount),
                          Field("UserInfo", &RemotePref::UserInfo),
                          Field("RemoteConfigId", &RemotePref::RemoteConfigId)};
    }
};

}  // namespace Tessel

extern template class TesselCommon::BasePref<Tessel::RemotePref>;
