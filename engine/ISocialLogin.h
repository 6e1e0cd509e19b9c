// The social-login service: the narrow interface each platform's social-login library (a
// desktop stand-in, the phone's library, a scripted double in tests) implements, as far as
// the game uses it: whether the service is initialised, its initialisation with an
// init-complete callback and a hide-game callback, and the app-activation event. The
// framework reaches it through World::GetSocialLogin(). Main thread only; every callback
// runs on the main thread (a back end that answers from another thread posts through the
// world's main-thread queue).
#pragma once

#include <functional>

namespace Engine {

class ISocialLogin {
public:
    // Called once when an initialisation has ended; IsInitialized tells how it went.
    using InitComplete = std::function<void()>;
    // Called whenever the service covers the game (false) and uncovers it again (true).
    using HideGame = std::function<void(bool isGameShown)>;

    virtual ~ISocialLogin() = default;

    virtual bool IsInitialized() const = 0;
    // Starts the service; returns at once and answers `onInitComplete` later, never from
    // inside this call. Never throws.
    virtual void Init(InitComplete onInitComplete, HideGame onHideGame) = 0;
    // Reports that the app was activated (opened or brought back). Never throws.
    virtual void ActivateApp() = 0;
};

}  // namespace Engine
