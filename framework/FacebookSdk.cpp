// Start-up of the social-login service and the game's pause while it covers the screen.
#include "framework/FacebookSdk.h"

#include "engine/ISocialLogin.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace TesselCommon {

void FacebookSdk::Awake() {
    Engine::Log::Info("FacebookSdk Init");
    Engine::ISocialLogin& login = GetWorld().GetSocialLogin();
    if (login.IsInitialized()) {
        login.ActivateApp();
        return;
    }
    // The service answers in later frames; by then this object may be gone (the game
    // ending), and its answers are dropped.
    const Engine::Handle<FacebookSdk> self(this);
    login.Init(
        [self] {
            if (FacebookSdk* sdk = self.Get()) sdk->InitCallback();
        },
        [self](bool isGameShown) {
            if (FacebookSdk* sdk = self.Get()) sdk->OnHideGame(isGameShown);
        });
}

void FacebookSdk::InitCallback() {
    Engine::ISocialLogin& login = GetWorld().GetSocialLogin();
    if (login.IsInitialized())
        login.ActivateApp();
    else
        Engine::Log::Error("Failed to Initialize the Facebook SDK");
}

void FacebookSdk::OnHideGame(bool isGameShown) {
    Engine::Time::SetTimeScale(isGameShown ? 1.f : 0.f);
}

}  // namespace TesselCommon
