// What an emit costs the main thread: the Socket.IO client only moves the two strings into
// its locked send queue (the frame is built and written on the network thread). Measured on
// a client that is not open, so the queue's bound drops the oldest once it is full, as it
// would while the connection is down.
#include "server/socketio/SocketIoClient.h"

#include "engine/World.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SocketIoEmitQueued(benchmark::State& state) {
    Engine::World world;
    SocketIo::ClientOptions options;
    options.maxQueuedEmits = 4096;
    SocketIo::SocketIoClient client(world, options);
    for (auto _ : state) client.Emit("score", R"([{"level":12,"coins":4500}])");
    state.counters["dropped"] = static_cast<double>(client.DroppedEmits());
}
BENCHMARK(BM_SocketIoEmitQueued);

}  // namespace
