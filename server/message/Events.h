// The names of the game server's Socket.IO events, client requests and server answers
// alike.
#pragma once

#include <string_view>

namespace com::tessel::sdk::message {

// Holds the event names as compile-time views of string literals, so an EventIO can keep one
// without owning its text.
class Events {
public:
    static constexpr std::string_view INIT_SESSION = "init_session";
    static constexpr std::string_view LOG = "log";
    static constexpr std::string_view GAME_SESSION = "game_session";
    static constexpr std::string_view UPDATE_PROPERTY = "update_property";
    static constexpr std::string_view LEADER_BOARD = "leader_board";
    // CSMyRank and SCMyRank both declare this name, so a change to its text moves the request and
    // the answer together; the same goes for RANGE_BOARD and USER_INFO.
    static constexpr std::string_view MY_RANK = "my_rank";
    static constexpr std::string_view FETCH_RANK = "fetch_rank";
    static constexpr std::string_view RANK_NOTIFY = "rank_notify";
    static constexpr std::string_view UPDATE_RANK = "update_rank";
    static constexpr std::string_view RANGE_BOARD = "range_board";
    static constexpr std::string_view USER_INFO = "user_info";
};

}  // namespace com::tessel::sdk::message
