// The event name a message type declares (its EventIO declaration), as the game-server
// connection asks it: whether a type has one, and which.
#pragma once

#include "server/message/EventIO.h"

#include <string_view>

namespace Tessel {

template <typename T>
concept HasEventIO = com::tessel::sdk::message::HasEventIO<T>;

template <HasEventIO T>
constexpr std::string_view EventNameOf() {
    return com::tessel::sdk::message::EventIO::NameOf<T>();
}

}  // namespace Tessel
