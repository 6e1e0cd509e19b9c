// The client's default codec: an event's data as plain JSON. The text is checked before
// the JSON parser sees it: it must be UTF-8 and nest at most MAX_DEPTH arrays and objects
// deep (the parser and everything that walks its values recurse once per level, so a deep
// input would overflow the stack of the network thread).
#pragma once

#include "server/socketio/IPacketCodec.h"

#include <string_view>

namespace SocketIo {

class JsonPacketCodec final : public IPacketCodec {
public:
    static constexpr int MAX_DEPTH = 64;

    std::vector<nlohmann::json> Decode(std::string_view text) const override;

    // Whether `text`, read as JSON, opens more than `limit` arrays and objects inside one
    // another (brackets inside strings do not count). Any text, valid JSON or not.
    static bool NestsDeeperThan(std::string_view text, int limit);

    // `text` parsed as one JSON value after the UTF-8 and depth checks; throws
    // std::runtime_error naming the fault. Any thread.
    static nlohmann::json ParseChecked(std::string_view text);
};

}  // namespace SocketIo
