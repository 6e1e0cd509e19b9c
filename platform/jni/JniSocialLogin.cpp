// The social-login bridge: init and activations into Java, its answers back.
#include "platform/jni/JniSocialLogin.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace Platform {

JniSocialLogin::JniSocialLogin(JavaVM* vm, Engine::World& world, const std::string& className)
    : inbox(world.ShareMainThreadQueue(), "SOCIAL", [this](const BridgeEvent& e) { Deliver(e); }),
      bridge(vm, "SOCIAL", className, inbox.GetId()) {}

void JniSocialLogin::Init(InitComplete complete, HideGame hide) {
    if (initCalled) {
        Engine::Log::Warning(
            "SOCIAL: the service was initialised already; the second call is ignored");
        return;
    }
    // Set before Java is called, so an initialisation that fails still uses up the single attempt.
    // The callbacks are also stored first, so they are in place for any answer.
    initCalled = true;
    onInitComplete = std::move(complete);
    onHideGame = std::move(hide);
    // Code 0 means failure. The made-up event takes the same path as a real answer, through the
    // inbox to Deliver, so the caller is not called back from inside Init.
    if (!bridge.CallVoid("init", "()V", "answered as a failed initialisation"))
        BridgeInbox::Receive(inbox.GetId(), BridgeEvent{"initComplete", {}, 0.0, 0});
}

void JniSocialLogin::ActivateApp() {
    // This tests the answer, not the request: an activation between Init and a successful
    // initComplete is dropped, not queued.
    if (!initialized) {
        Engine::Log::Warning(
            "SOCIAL: an app activation before the service is initialised; ignored");
        return;
    }
    bridge.CallVoid("activateApp", "()V", "the activation is not reported");
}

void JniSocialLogin::Deliver(const BridgeEvent& event) {
    if (event.name == "initComplete") {
        // Stored before the callback runs, because onInitComplete takes no result and fires on
        // failure too; a listener can only tell the outcome from IsInitialized().
        initialized = event.code != 0;
        Engine::Log::Info("SOCIAL: the Java bridge's initialisation {}",
                          initialized ? "completed" : "failed");
        if (onInitComplete) onInitComplete();
    } else if (event.name == "hideGame") {
        if (onHideGame) onHideGame(event.code != 0);
    } else {
        Engine::Log::Warning("SOCIAL: the Java bridge sent an unknown event '{}'; dropped",
                             event.name);
    }
}

}  // namespace Platform
