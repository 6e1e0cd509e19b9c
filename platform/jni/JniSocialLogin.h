// The social-login service through a Java bridge (lift/bridge/SocialLoginBridge; on the
// desktop a stand-in of the phone's library, which logs the player in right after its
// initialisation): Init calls Java's init(), whose answers (init complete, the login
// screen covering and uncovering the game) reach the callbacks on the main thread. An
// init that throws in Java is logged and answered as a failed initialisation in a later
// frame. Main thread only.
#pragma once

#include "engine/ISocialLogin.h"
#include "platform/jni/BridgeInbox.h"
#include "platform/jni/JavaBridgeObject.h"

#include <jni.h>

#include <string>

namespace Engine {
class World;
}  // namespace Engine

namespace Platform {

class JniSocialLogin final : public Engine::ISocialLogin {
public:
    static constexpr const char* CLASS_NAME = "lift/bridge/SocialLoginBridge";

    JniSocialLogin(JavaVM* vm, Engine::World& world, const std::string& className = CLASS_NAME);

    bool IsInitialized() const override { return initialized; }
    // A second Init is ignored with a warning.
    void Init(InitComplete onInitComplete, HideGame onHideGame) override;
    // Refused with a warning while not initialised.
    void ActivateApp() override;

private:
    void Deliver(const BridgeEvent& event);

    InitComplete onInitComplete;
    HideGame onHideGame;
    bool initCalled = false;
    bool initialized = false;
    BridgeInbox inbox;
    JavaBridgeObject bridge;
};

}  // namespace Platform
