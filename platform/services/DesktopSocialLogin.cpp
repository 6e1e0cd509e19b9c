// The desktop social login: initialisation, the test modes, app activations in the log.
#include "platform/services/DesktopSocialLogin.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "platform/services/ServiceTime.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Platform {

// Init decides at once whether the service counts as initialised, and posts the caller's callbacks
// to the running world's queue instead of calling them. ActivateApp depends on that state: it
// refuses until an Init has succeeded, then hands the shared log a function that builds one JSON
// line.
DesktopSocialLogin::DesktopSocialLogin(std::shared_ptr<JsonLinesLog> log,
                                       DesktopSocialLoginOptions options)
    : log(std::move(log)), options(options) {}

void DesktopSocialLogin::Init(InitComplete onInitComplete, HideGame onHideGame) {
    Engine::World* world = Engine::World::TryCurrent();
    if (!world) {
        Engine::Log::Warning("SOCIAL: initialisation asked for with no game running; ignored");
        return;
    }
    // Tests the call, not its success: in Fail mode `initialized` stays false, yet a second Init
    // must still be ignored.
    if (initCalled) {
        Engine::Log::Warning(
            "SOCIAL: the service was initialised already; the second call is ignored");
        return;
    }
    initCalled = true;
    // Copied to locals so that the posted work captures no `this`.
    const SocialLoginMode mode = options.mode;
    const float coverSeconds = options.coverSeconds;
    initialized = mode != SocialLoginMode::Fail;
    if (mode == SocialLoginMode::Fail)
        Engine::Log::Info("SOCIAL: the initialisation fails, as 'socialLogin' \"fail\" in {} asks",
                          ServiceSettings::FILE_NAME);
    else
        Engine::Log::Info("SOCIAL: initialised (the desktop's stand-in service)");
    world->GetMainThreadQueue().Post([world, mode, coverSeconds,
                                      complete = std::move(onInitComplete),
                                      hide = std::move(onHideGame)] {
        // Runs in Fail mode too; the caller tells the outcome from IsInitialized, which was
        // settled before the post.
        if (complete) complete();
        if (mode != SocialLoginMode::Cover || !hide) return;
        Engine::Log::Info("SOCIAL: covering the game for {} s, as 'socialLogin' \"cover\" asks",
                          coverSeconds);
        hide(false);
        // The tween holds its own copy of `hide`, since it fires after this posted function has
        // returned.
        world->GetTweens().DelayedCall(coverSeconds, [hide] {
            Engine::Log::Info("SOCIAL: the game is shown again");
            hide(true);
        });
    });
}

void DesktopSocialLogin::ActivateApp() {
    if (!initialized) {
        Engine::Log::Warning(
            "SOCIAL: an app activation before the service is initialised; ignored");
        return;
    }
    // Read here so the line carries the time of the activation, whenever the log calls the
    // function.
    const std::int64_t now = ServiceTime::NowMilliseconds();
    log->Append([now]() -> std::optional<std::string> {
        return nlohmann::ordered_json{{"time", ServiceTime::IsoText(now)},
                                      {"kind", ACTIVATION_KIND},
                                      {"service", "social_login"}}
            .dump();
    });
}

}  // namespace Platform
