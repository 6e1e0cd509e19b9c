// The desktop's ad-mediation service: a test network that behaves like a real one. Loads
// answer after a delay of real time, filled by the fill rate or failed with the set error
// code; a show puts a full-screen test ad over the game (TestAdOverlay) and holds game time
// until it is closed; a rewarded ad grants its reward only once it ran to its end; banners
// draw a test strip at the top or bottom edge; each impression pays a small test revenue.
// Every callback is queued and delivered in the network phase of a later frame, on the main
// thread. Main thread only.
#pragma once

#include "engine/IAdMediation.h"
#include "platform/testads/TestAdOverlay.h"
#include "platform/testads/TestAdSettings.h"

#include <glm/vec4.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Engine {
class World;
}  // namespace Engine

namespace Platform {

class TestAdNetwork final : public Engine::IAdMediation {
public:
    // The ad on screen, for the driver's state.
    struct AdOnScreen {
        Engine::AdFormat format = Engine::AdFormat::Interstitial;
        std::string adUnitId;
        std::string placement;
        double shownAt = 0.0;  // real time
        bool rewardGiven = false;
    };

    TestAdNetwork(Engine::World& world, TestAdSettings settings);
    ~TestAdNetwork() override;
    TestAdNetwork(const TestAdNetwork&) = delete;
    TestAdNetwork& operator=(const TestAdNetwork&) = delete;

    // --- the service
    void SetCallbacks(Engine::AdMediationCallbacks callbacks) override;
    void SetSdkKey(const std::string& sdkKey) override;
    void Initialize() override;
    void LoadAd(Engine::AdFormat format, const std::string& adUnitId) override;
    bool IsAdReady(Engine::AdFormat format, const std::string& adUnitId) override;
    void ShowAd(Engine::AdFormat format, const std::string& adUnitId, const std::string& placement,
                const std::string& customData) override;
    void CreateBanner(const std::string& adUnitId, Engine::BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b,
                                  float a) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    bool IsTablet() override { return settings.tablet; }

    // --- for the driver, tests and tools
    TestAdSettings& GetSettings() { return settings; }
    void SetMode(TestAdMode mode) { settings.mode = mode; }
    // Ends the full-screen ad on screen at once as the mode says: in the close mode before
    // its reward, else (rewarded ads) with it. False when no ad is on screen.
    bool Skip();
    // Closes the ad on screen as the player's close button does (early: without reward).
    void Close();
    const std::optional<AdOnScreen>& GetAdOnScreen() const { return onScreen; }
    bool IsLoaded(Engine::AdFormat format) const;
    // The unit of the banner on screen, or empty.
    std::string GetBannerOnScreen() const;
    std::optional<Engine::BannerPosition> GetBannerPosition(const std::string& adUnitId) const;
    const TestAdOverlay& GetOverlay() const { return overlay; }

    // The test network's name in its ad information.
    static constexpr const char* NETWORK_NAME = "TestNetwork";

private:
    struct FullScreenSlot {
        std::string adUnitId;
        bool loading = false;
        bool loaded = false;
    };
    struct Banner {
        Engine::BannerPosition position = Engine::BannerPosition::BottomCenter;
        glm::vec4 background{0.f};
        bool loaded = false;
        bool shown = false;
    };
    struct Pending {
        double due = 0.0;
        std::function<void()> deliver;
    };

    // Queues `deliver` for the first poll at least `delay` real seconds from now.
    void Post(double delay, std::function<void()> deliver);
    void Poll();
    void Tick();
    void EndAd(bool withReward);
    void UpdateCountdown();
    Engine::AdInfo InfoFor(Engine::AdFormat format, const std::string& adUnitId,
                           const std::string& placement) const;
    FullScreenSlot& SlotOf(Engine::AdFormat format);
    const FullScreenSlot& SlotOf(Engine::AdFormat format) const;
    double Now() const;
    void ShowBannerStrip();
    bool DrawFill();

    Engine::World& world;
    TestAdSettings settings;
    Engine::AdMediationCallbacks callbacks;
    TestAdOverlay overlay;
    int pollerId = 0;
    bool initializing = false;
    bool initialized = false;
    FullScreenSlot interstitial;
    FullScreenSlot rewarded;
    std::map<std::string, Banner> banners;
    std::string bannerShown;
    std::optional<AdOnScreen> onScreen;
    std::vector<Pending> pending;
    std::mt19937_64 fillDraws;
    std::string lastCountdown;
};

}  // namespace Platform
