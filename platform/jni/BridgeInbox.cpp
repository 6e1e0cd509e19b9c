// The registry of inboxes, and the native method the Java bridge objects call.
#include "platform/jni/BridgeInbox.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "platform/jni/JniExceptions.h"
#include "platform/jni/JniStrings.h"
#include "platform/jni/LocalRef.h"

#include <exception>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace Platform {

// Routes events from Java threads to the native objects they belong to. An inbox registers a
// shared Target under a fresh id; NativeEvent turns the Java arguments into a BridgeEvent, and
// Receive looks up the id and posts a task to the target's queue, which calls the deliver
// callback. One mutex guards the registry and its id counter, while the open flag belongs to the
// main thread alone. RegisterNatives has to bind the native method before Java can call it.
struct BridgeInbox::Target {
    std::shared_ptr<Engine::MainThreadQueue> queue;
    std::string tag;
    Deliver deliver;
    // Main thread only: false once the inbox is destroyed.
    bool open = true;
};

namespace {

constexpr const char* NATIVE_BRIDGE_CLASS = "lift/bridge/NativeBridge";

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::int64_t, std::shared_ptr<BridgeInbox::Target>> targets;
    std::int64_t nextId = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void JNICALL NativeEvent(JNIEnv* env, jclass, jlong owner, jstring name, jobjectArray texts,
                         jdouble number, jint code) {
    // Nothing may unwind into the JVM.
    try {
        BridgeEvent event{JniStrings::FromJava(env, name), JniStrings::FromJavaArray(env, texts),
                          number, code};
        // The conversions above can leave a Java exception pending. Taking it here drops the event
        // instead of delivering incomplete texts, and keeps the exception from surfacing in the
        // Java caller on return.
        if (const std::optional<std::string> thrown = JniExceptions::Take(env)) {
            Engine::Log::Error("JNI: an event's texts could not be read ({}); dropped", *thrown);
            return;
        }
        BridgeInbox::Receive(owner, std::move(event));
    } catch (const std::exception& e) {
        Engine::Log::Error("JNI: an event from Java failed in the native side ({}); dropped",
                           e.what());
    } catch (...) {
        Engine::Log::Error("JNI: an event from Java failed in the native side; dropped");
    }
}

}  // namespace

BridgeInbox::BridgeInbox(std::shared_ptr<Engine::MainThreadQueue> queue, std::string tag,
                         Deliver deliver)
    : target(
          std::make_shared<Target>(Target{std::move(queue), std::move(tag), std::move(deliver)})) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // The target is complete before it is registered, since another thread can find it as soon as
    // the lock is released.
    id = registry.nextId++;
    registry.targets.emplace(id, target);
}

BridgeInbox::~BridgeInbox() {
    // Erasing only stops new lookups. A Receive on another thread may still hold the target, so
    // the weak pointer of a queued task could still lock; the cleared flag makes that task drop
    // its event.
    target->open = false;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.targets.erase(id);
}

void BridgeInbox::Receive(std::int64_t id, BridgeEvent event) {
    // This reference keeps the target alive once the lock is released, so posting and logging run
    // without holding up the registry.
    std::shared_ptr<Target> found;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        auto it = registry.targets.find(id);
        if (it != registry.targets.end()) found = it->second;
    }
    if (!found) {
        Engine::Log::Info("JNI: event '{}' for back end {}, which is gone, dropped", event.name,
                          id);
        return;
    }
    // Weak, because the target owns a reference to the queue: a strong one inside a queued task
    // would close a cycle and keep the callback of a destroyed inbox alive.
    std::weak_ptr<Target> weak = found;
    const bool posted = found->queue->Post([weak, event = std::move(event)] {
        const std::shared_ptr<Target> target = weak.lock();
        if (!target || !target->open) {
            Engine::Log::Info("JNI: event '{}' arrived after its back end was destroyed; dropped",
                              event.name);
            return;
        }
        target->deliver(event);
    });
    if (!posted)
        Engine::Log::Info("{}: event '{}' after the game's queue closed; dropped", found->tag,
                          event.name);
}

bool BridgeInbox::RegisterNatives(JNIEnv* env) {
    static std::mutex mutex;
    static std::optional<bool> registered;
    std::lock_guard lock(mutex);
    // A failure is remembered as well, so it is neither retried nor logged again.
    if (registered) return *registered;
    LocalRef<jclass> bridge(env, env->FindClass(NATIVE_BRIDGE_CLASS));
    if (bridge) {
        JNINativeMethod method{const_cast<char*>("nativeEvent"),
                               const_cast<char*>("(JLjava/lang/String;[Ljava/lang/String;DI)V"),
                               reinterpret_cast<void*>(&NativeEvent)};
        env->RegisterNatives(bridge.Get(), &method, 1);
    }
    // A class that was not found skips the registration but leaves its exception pending, so this
    // one check answers for both steps.
    if (const std::optional<std::string> thrown = JniExceptions::Take(env)) {
        Engine::Log::Error(
            "JNI: the native method of {} could not be registered ({}); the Java bridges are off",
            NATIVE_BRIDGE_CLASS, *thrown);
        registered = false;
    } else {
        registered = true;
    }
    return *registered;
}

}  // namespace Platform
