// The desktop's social-login service, a stand-in for the phone's: it initialises at once
// (the init-complete callback runs in the next frame's main-thread phase, never inside
// Init) and writes each app activation as a JSON line into the attribution's run file
// (DesktopAttribution::ShareLog), so one file holds the run's records of both services.
// For tests its mode makes the initialisation fail, or covers the game right after it:
// the hide-game callback with false in the same phase, then with true once `coverSeconds`
// of real time have passed (the time scale does not slow it). Main thread only.
#pragma once

#include "engine/ISocialLogin.h"
#include "platform/services/JsonLinesLog.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/SocialLoginMode.h"

#include <memory>

namespace Platform {

struct DesktopSocialLoginOptions {
    SocialLoginMode mode = SocialLoginMode::Normal;
    float coverSeconds = ServiceSettings::DEFAULT_SOCIAL_LOGIN_COVER_SECONDS;
};

class DesktopSocialLogin final : public Engine::ISocialLogin {
public:
    // The line `kind` of an app activation in the log.
    static constexpr const char* ACTIVATION_KIND = "app_activation";

    DesktopSocialLogin(std::shared_ptr<JsonLinesLog> log, DesktopSocialLoginOptions options = {});

    bool IsInitialized() const override { return initialized; }
    // Inside a running world: initialised from here on unless the mode is "fail"; the
    // callbacks are posted to that world's main-thread queue. A second Init, or one with no
    // world running, is ignored with a warning.
    void Init(InitComplete onInitComplete, HideGame onHideGame) override;
    // One "app_activation" line; refused with a warning while not initialised.
    void ActivateApp() override;

private:
    std::shared_ptr<JsonLinesLog> log;
    DesktopSocialLoginOptions options;
    bool initCalled = false;
    bool initialized = false;
};

}  // namespace Platform
