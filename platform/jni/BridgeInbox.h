// A back end's end of its Java object's events. Its id goes to the Java object; the native
// method of lift.bridge.NativeBridge finds the inbox by that id, from whichever Java thread
// calls it, and posts the event to the world's main-thread queue, where the back end handles
// it. Ids are never reused: an event for an inbox that is gone, or that goes before the
// queue runs the event, is dropped with a log line, never delivered to a destroyed back end.
#pragma once

#include "platform/jni/BridgeEvent.h"

#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {
class MainThreadQueue;
}  // namespace Engine

namespace Platform {

class BridgeInbox {
public:
    using Deliver = std::function<void(const BridgeEvent&)>;

    // Main thread. `tag` starts the log lines about its events ("ADS").
    BridgeInbox(std::shared_ptr<Engine::MainThreadQueue> queue, std::string tag, Deliver deliver);
    // Main thread: from here on the inbox's events are dropped, also those queued already.
    ~BridgeInbox();
    BridgeInbox(const BridgeInbox&) = delete;
    BridgeInbox& operator=(const BridgeInbox&) = delete;

    std::int64_t GetId() const { return id; }

    // Registers the native method of lift.bridge.NativeBridge in the JVM of `env` (once per
    // JVM, later calls answer the first one's result); false when that failed (logged).
    static bool RegisterNatives(JNIEnv* env);
    // What the native method does with an event for `id`; any thread. A back end also
    // answers a failed call with it, so the answer arrives as a Java one would.
    static void Receive(std::int64_t id, BridgeEvent event);

    // What the registry holds of an inbox (BridgeInbox.cpp).
    struct Target;

private:
    std::shared_ptr<Target> target;
    std::int64_t id = 0;
};

}  // namespace Platform
