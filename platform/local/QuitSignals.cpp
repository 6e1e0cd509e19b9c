// The quit signals' handlers and flag.
#include "platform/local/QuitSignals.h"

#include "engine/Log.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <signal.h>

namespace Platform {
namespace {

// The signal that arrived, 0 for none. Lock-free, so the handler may store it.
std::atomic<int> raised{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnQuitSignal(int signal) {
    raised.store(signal, std::memory_order_relaxed);
}

}  // namespace

void QuitSignals::Install() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM})
        if (sigaction(signal, &action, nullptr) != 0)
            Engine::Log::Warning(
                "HOST: cannot handle {} ({}); it ends the game without saving the last frame",
                signal == SIGINT ? "SIGINT" : "SIGTERM", std::strerror(errno));
}

bool QuitSignals::IsRaised() {
    return raised.load(std::memory_order_relaxed) != 0;
}

const char* QuitSignals::GetName() {
    switch (raised.load(std::memory_order_relaxed)) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "";
    }
}

}  // namespace Platform
