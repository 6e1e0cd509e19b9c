// Our side of the Socket.IO client comparison (bench/socketio-vs-node.sh): the game's
// client in a headless world sends N "log" events (the ad-revenue map the game sends, each
// encoded as the game encodes it) once connected, and steps frames until the server says it
// counted them all. Prints one JSON line: wall time from the first emit to the answer, the
// main thread's time per emit, CPU time and peak resident memory of the process.
//   lift_socketio_bench_client URL [EVENTS]
#include "engine/World.h"
#include "server/JsonEncoder.h"
#include "server/socketio/SocketIoClient.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

double CpuMilliseconds(const rusage& usage) {
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s URL [EVENTS]\n", argv[0]);
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    using Clock = std::chrono::steady_clock;

    Engine::World world;
    SocketIo::ClientOptions options;
    options.url = argv[1];
    options.reconnection = false;
    SocketIo::SocketIoClient client(world, options);
    client.SetQueryParameter("expect", std::to_string(count));

    Clock::time_point start;
    double emitNanoseconds = 0;
    bool done = false;
    bool failed = false;
    long received = 0;
    client.On(SocketIo::ClientEventKind::Connect, [&](const SocketIo::SocketPacket*, const auto&) {
        start = Clock::now();
        for (int i = 0; i < count; ++i) {
            Tessel::JsonEncoder::StringMap map;
            map.emplace_back("source", "max");
            map.emplace_back("revenue", "0.5");
            map.emplace_back("currency", "USD");
            map.emplace_back("placement", "Game_BtnX2Speed");
            map.emplace_back("sequence", std::to_string(i));
            map.emplace_back("event", "ad_revenue");
            client.Emit("log", Tessel::JsonEncoder::Encode(map));
        }
        emitNanoseconds =
            std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
    });
    client.On("received", [&](const SocketIo::SocketPacket*, const auto& args) {
        if (!args.empty() && args[0].is_object()) received = args[0].value("count", 0L);
        done = true;
    });
    client.On(SocketIo::ClientEventKind::Error,
              [&](const SocketIo::SocketPacket*, const auto&) { failed = true; });
    client.Open();

    const Clock::time_point limit = Clock::now() + std::chrono::minutes(5);
    while (!done && !failed && Clock::now() < limit) {
        world.Step(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!done) {
        std::fprintf(stderr, "no answer from the server (%s)\n", failed ? "error" : "time-out");
        return 1;
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "{\"client\":\"ours (lift_socketio)\",\"events\":%ld,\"wallMs\":%.1f,\"cpuMs\":%.1f,"
        "\"peakRssKb\":%ld,\"mainThreadNsPerEmit\":%.0f}\n",
        received, wallMs, CpuMilliseconds(usage), usage.ru_maxrss, emitNanoseconds);
    return 0;
}
