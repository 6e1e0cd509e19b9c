// Decoding of incoming event data through the guarded JSON reader.
#include "server/JsonEncoder.h"

#include "server/socketio/JsonText.h"

namespace Tessel {

std::vector<nlohmann::json> JsonEncoder::Decode(std::string_view text) const {
    return SocketIo::JsonText::ParseArray(text);
}

}  // namespace Tessel
