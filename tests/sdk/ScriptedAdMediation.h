// A mediation service for adapter tests: records every call as a line ("load rewarded
// unit-r") and keeps the callbacks, so a test plays the service's answers itself.
#pragma once

#include "engine/IAdMediation.h"

#include <string>
#include <vector>

namespace Tessel {

class ScriptedAdMediation final : public Engine::IAdMediation {
public:
    void SetCallbacks(Engine::AdMediationCallbacks c) override { callbacks = std::move(c); }
    void SetSdkKey(const std::string& key) override { calls.push_back("key " + key); }
    void Initialize() override { calls.push_back("initialize"); }
    void LoadAd(Engine::AdFormat format, const std::string& unit) override {
        calls.push_back(std::string("load ") + Engine::ToString(format) + " " + unit);
    }
    bool IsAdReady(Engine::AdFormat, const std::string&) override { return ready; }
    void ShowAd(Engine::AdFormat format, const std::string& unit, const std::string& placement,
                const std::string&) override {
        calls.push_back(std::string("show ") + Engine::ToString(format) + " " + unit + " " +
                        placement);
    }
    void CreateBanner(const std::string& unit, Engine::BannerPosition position) override {
        calls.push_back("create " + unit +
                        (position == Engine::BannerPosition::TopCenter ? " top" : " bottom"));
    }
    void SetBannerBackgroundColor(const std::string& unit, float, float, float, float a) override {
        calls.push_back("colour " + unit + " alpha " + std::to_string(static_cast<int>(a)));
    }
    void ShowBanner(const std::string& unit) override { calls.push_back("show banner " + unit); }
    void HideBanner(const std::string& unit) override { calls.push_back("hide banner " + unit); }
    bool IsTablet() override { return tablet; }

    // What the adapter asked since the last call.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

    Engine::AdMediationCallbacks callbacks;
    std::vector<std::string> calls;
    bool ready = true;
    bool tablet = false;
};

}  // namespace Tessel
