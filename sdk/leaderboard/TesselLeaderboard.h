// The SDK's leaderboard and user-info requests against the game server: each hands its
// request to the server client and ties the caller's callback to the answer list of its
// kind. Nothing in the game calls them; they are part of the SDK's surface. They sit above
// the server client (whose messages they use), so they are a class of their own rather
// than members of TesselSdk. Main thread only.
#pragma once

#include "server/ServerLogger.h"

#include "sdk/KeyValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tessel {

class TesselLeaderboard {
public:
    using SCLeaderBoard = ServerLogger::SCLeaderBoard;
    using SCMyRank = ServerLogger::SCMyRank;
    using SCUserInfo = ServerLogger::SCUserInfo;
    // The names of the user properties wanted with each row or record; absent: all of them.
    using StringList = ServerLogger::StringList;
    // A caller's callback: the answer, or nullptr when there is none (the SDK was not
    // started or there is no server client). The record lives for the call only.
    template <typename Answer>
    using Callback = std::function<void(const Answer*)>;

    // Each request below, while the SDK is not started (TesselSdk::isInitialized false) or
    // there is no server client, calls its callback at once with nullptr (when it is set)
    // and registers nothing. Otherwise it adds a forwarding step to the server client's
    // answer list of its kind and sends the request. A forwarding step is never removed:
    // it hands every later answer of its kind to its callback too, so after n requests of
    // one kind each answer reaches all n callbacks, oldest first (GetMyRank and
    // GetNearbyMyRank share the my-rank answers). No answer from the server: no call, no
    // time-out. Errors of the server client (a bad argument) reach the caller.

    // The rows 0 to numRow (excluded) of leaderboard boardId.
    static void GetTopRank(std::int32_t boardId, std::int32_t numRow, const StringList& key,
                           Callback<SCLeaderBoard> actionGetLeaderBoard);
    // Up to numAbove rows above the player on leaderboard boardId, the player, and up to
    // numBelow rows below.
    static void GetNearbyMyRank(std::int32_t boardId, std::int32_t numAbove, std::int32_t numBelow,
                                const StringList& key, Callback<SCMyRank> actionGetMyRank);
    // The player's own row of leaderboard boardId (GetNearbyMyRank with 0 above and below).
    static void GetMyRank(std::int32_t boardId, const StringList& key,
                          Callback<SCMyRank> actionGetMyRank);
    // The stored properties of the user userId; absent: the player.
    static void GetUserInfo(const std::optional<std::string>& userId, const StringList& keys,
                            Callback<SCUserInfo> actionGetUserInfo);
    // The player's own stored properties: GetUserInfo with no user id.
    static void GetMyUserInfo(const StringList& keys, Callback<SCUserInfo> actionGetUserInfo);
    // The player's properties set from the pairs of keyValues (no answer); nothing while the
    // SDK is not started or there is no server client. Throws std::invalid_argument, sending
    // nothing, for an absent key or value or a repeated key (ServerLogger::UpdateProperty).
    static void UpdateUserInfo(const KeyValueList& keyValues);
};

}  // namespace Tessel
