// The JSON codec of a Socket.IO client: the event arguments' text form. Encode is done by
// the caller before an emit (its result is what Emit takes); Decode runs on the client's
// network thread, so it must be safe to call from any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace SocketIo {

class IPacketCodec {
public:
    virtual ~IPacketCodec() = default;

    // The elements of the JSON array `text` (an event's data: the name, then the
    // arguments). Throws std::runtime_error (or a type derived from it) naming the fault
    // when the text is not such an array, nests too deeply or is not UTF-8.
    virtual std::vector<nlohmann::json> Decode(std::string_view text) const = 0;
};

}  // namespace SocketIo
