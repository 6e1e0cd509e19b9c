// Decoding of incoming event data through the guarded JSON reader.
#include "server/JsonEncoder.h"

#include "server/socketio/JsonPacketCodec.h"

namespace Tessel {

std::vector<nlohmann::json> JsonEncoder::Decode(std::string_view text) const {
    return SocketIo::JsonPacketCodec().Decode(text);
}

}  // namespace Tessel
