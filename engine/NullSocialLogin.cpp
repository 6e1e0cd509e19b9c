// Social login that only reaches the log.
#include "engine/NullSocialLogin.h"

#include "engine/Log.h"

namespace Engine {

void NullSocialLogin::Init(InitComplete, HideGame) {
    Log::Debug("SOCIAL: no social-login back end; it stays uninitialised");
}

void NullSocialLogin::ActivateApp() {
    Log::Debug("SOCIAL: no social-login back end; dropped an app activation");
}

}  // namespace Engine
