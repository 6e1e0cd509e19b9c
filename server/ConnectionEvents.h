// What a connection-state handler of the game-server connection receives: the built-in
// event of the connection that it was called for.
#pragma once

namespace Tessel {

enum class ConnectionEvents {
    Connected = 0,
    Disconnected = 1,
    Error = 2,
};

}  // namespace Tessel
