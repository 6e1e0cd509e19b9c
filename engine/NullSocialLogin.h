// The social-login service of a world given none: it never initialises and never answers
// an initialisation, and app activations go to the log at debug level. Main thread only.
#pragma once

#include "engine/ISocialLogin.h"

namespace Engine {

class NullSocialLogin final : public ISocialLogin {
public:
    bool IsInitialized() const override { return false; }
    void Init(InitComplete onInitComplete, HideGame onHideGame) override;
    void ActivateApp() override;
};

}  // namespace Engine
