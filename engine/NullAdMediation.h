// The mediation service of a world that has none: it never initialises, so nothing loads
// and no ad is ever ready. Says so once in the log.
#pragma once

#include "engine/IAdMediation.h"

namespace Engine {

class NullAdMediation final : public IAdMediation {
public:
    void SetCallbacks(AdMediationCallbacks) override {}
    void SetSdkKey(const std::string&) override {}
    void Initialize() override;
    void LoadAd(AdFormat, const std::string&) override {}
    bool IsAdReady(AdFormat, const std::string&) override { return false; }
    void ShowAd(AdFormat, const std::string&, const std::string&, const std::string&) override {}
    void CreateBanner(const std::string&, BannerPosition) override {}
    void SetBannerBackgroundColor(const std::string&, float, float, float, float) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    bool IsTablet() override { return false; }
};

}  // namespace Engine
