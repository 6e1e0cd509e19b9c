// The SDK's state and the install-time rule.
#include "sdk/TesselSdk.h"

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/ProcessStatics.h"
#include "engine/World.h"
#include "sdk/AppUtils.h"

#include <cmath>

namespace Tessel {

float TesselSdk::timeInstall = 0.f;
bool TesselSdk::isInitialized = false;

namespace {

const Engine::ProcessStatics::Registrar resetState([] {
    TesselSdk::timeInstall = 0.f;
    TesselSdk::isInitialized = false;
});

}  // namespace

void TesselSdk::RecordInstallTime() {
    Engine::PreferenceStore& prefs = Engine::World::Current().GetPreferences();
    float installTime = prefs.GetFloat(PREF_TIME_INSTALL, 0.f);
    if (!std::isfinite(installTime) || installTime < 0.f) {
        Engine::Log::Warning(
            "SDK: stored install time {} under '{}' is not a time; kept it under '{}' and "
            "counting from now",
            installTime, PREF_TIME_INSTALL, PREF_TIME_INSTALL_BAD);
        prefs.SetFloat(PREF_TIME_INSTALL_BAD, installTime);
        installTime = 0.f;
    }
    if (installTime == 0.f) {
        installTime = static_cast<float>(AppUtils::CurrentTimeMiliseconds() / 1000);
        prefs.SetFloat(PREF_TIME_INSTALL, installTime);
    }
    timeInstall = installTime;
}

}  // namespace Tessel
