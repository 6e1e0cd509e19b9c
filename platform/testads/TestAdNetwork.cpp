// The test network: loads, shows, banners and the queue of callbacks.
#include "platform/testads/TestAdNetwork.h"

#include "engine/AdServiceName.h"
#include "engine/CallbackGuard.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <cmath>

namespace Platform {

namespace {

// Simulates an ad service around one queue of callbacks: loads, shows and banners Post closures,
// and the world's poller delivers those that are due. A load fills the slot of its format, ShowAd
// uses the slot up and sets onScreen, Tick advances the countdown and reward, and EndAd clears
// onScreen and queues the closing callbacks. Game time is held while onScreen is set, so delays
// and ad lengths are measured in real time. Initialize must have been answered before a load's
// answer falls due, or that load fails.
constexpr double INITIALIZE_SECONDS = 0.1;
constexpr int NOT_READY = -24;
constexpr int ALREADY_SHOWING = -23;

Engine::AdError ErrorOf(int code) {
    return Engine::AdError{code, TestAdErrorName(code)};
}

}  // namespace

// The poller and the overlay's close callback capture this object, so it must stay at one address.
// The seed makes the sequence of fill draws repeatable.
TestAdNetwork::TestAdNetwork(Engine::World& world, TestAdSettings settings)
    : world(world),
      settings(settings),
      overlay(world, [this] { Close(); }),
      fillDraws(settings.seed) {
    pollerId = world.AddPoller([this] { Poll(); });
}

// An ad still on screen would leave game time held for good, so the hold is released here.
// Callbacks still queued are dropped undelivered.
TestAdNetwork::~TestAdNetwork() {
    world.RemovePoller(pollerId);
    if (onScreen) world.GetClock().SetGameTimeHeld(false);
}

double TestAdNetwork::Now() const {
    return world.GetClock().GetRealtimeSinceStartup();
}

void TestAdNetwork::Post(double delay, std::function<void()> deliver) {
    pending.push_back({Now() + delay, std::move(deliver)});
}

void TestAdNetwork::Poll() {
    // Runs before the queue is sorted out, so a reward or close that Tick posts with no delay goes
    // out in this same poll.
    Tick();
    if (pending.empty()) return;
    const double now = Now();
    std::vector<Pending> due;
    std::vector<Pending> later;
    // Deliveries may Post again, so the queue is split first and not walked while it grows. Both
    // lists keep posting order, which puts an ad's displayed callback before its hidden one even
    // if the ad is skipped at once. The small tolerance accepts a due time that rounding left just
    // above now.
    for (Pending& p : pending) (p.due <= now + 1e-9 ? due : later).push_back(std::move(p));
    pending = std::move(later);  // what the deliveries post waits for the next frame
    for (Pending& p : due)
        Engine::Guard(p.deliver, [] { return std::string("a test ad network callback"); });
}

// --- start-up

void TestAdNetwork::SetCallbacks(Engine::AdMediationCallbacks c) {
    // Queued closures read this member when they are delivered, so a replacement set also receives
    // the answers already under way.
    callbacks = std::move(c);
}

void TestAdNetwork::SetSdkKey(const std::string& sdkKey) {
    // The test network takes any key; a real one would check it.
    if (sdkKey.empty()) Engine::Log::Debug("ADS: test network started without an SDK key");
}

void TestAdNetwork::Initialize() {
    // The initializing flag is never cleared, so a second call is refused both during start-up and
    // after it.
    if (initializing || initialized) {
        Engine::Log::Warning("ADS: test network was initialised already; ignored");
        return;
    }
    initializing = true;
    Engine::Log::Info("ADS: test network starting (mode {}, fill {}, load delay {} s)",
                      ToString(settings.mode), settings.fillRate, settings.loadDelay);
    Post(INITIALIZE_SECONDS, [this] {
        initialized = true;
        if (callbacks.onSdkInitialized) callbacks.onSdkInitialized();
    });
}

// --- full-screen ads

TestAdNetwork::FullScreenSlot& TestAdNetwork::SlotOf(Engine::AdFormat format) {
    // Everything but Rewarded lands in the interstitial slot, so LoadAd, IsAdReady and ShowAd turn
    // other formats away first.
    return format == Engine::AdFormat::Rewarded ? rewarded : interstitial;
}

const TestAdNetwork::FullScreenSlot& TestAdNetwork::SlotOf(Engine::AdFormat format) const {
    return format == Engine::AdFormat::Rewarded ? rewarded : interstitial;
}

Engine::AdInfo TestAdNetwork::InfoFor(Engine::AdFormat format, const std::string& adUnitId,
                                      const std::string& placement) const {
    Engine::AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.format = Engine::ToServiceName(format);
    info.networkName = NETWORK_NAME;
    info.placement = placement;
    info.revenue = settings.revenue;
    return info;
}

bool TestAdNetwork::DrawFill() {
    // A random number is drawn only when the rate decides. With a rate of 0.7, a draw of 0.65
    // fills and 0.7 does not; draws lie from 0 up to but not including 1, so a rate of 0 never
    // fills.
    if (settings.mode == TestAdMode::NoFill) return false;
    if (settings.fillRate >= 1.0) return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(fillDraws) < settings.fillRate;
}

void TestAdNetwork::LoadAd(Engine::AdFormat format, const std::string& adUnitId) {
    if (format != Engine::AdFormat::Interstitial && format != Engine::AdFormat::Rewarded) {
        Engine::Log::Warning(
            "ADS: test network loads only interstitials and rewarded ads here; a {} "
            "load is ignored",
            ToString(format));
        return;
    }
    FullScreenSlot& slot = SlotOf(format);
    // Only a warning: the outcome is decided at delivery, so with a load delay of 0.5 s an early
    // load can still fill once the 0.1 s start-up has finished.
    if (!initialized)
        Engine::Log::Warning("ADS: {} load before the test network is initialised",
                             ToString(format));
    // There is one slot per format, so a new load discards an ad that was ready, even one of the
    // same unit.
    slot.adUnitId = adUnitId;
    slot.loaded = false;
    slot.loading = true;
    Post(settings.loadDelay, [this, format, adUnitId] {
        FullScreenSlot& s = SlotOf(format);
        // After loads of A and then B, A's answer finds B in the slot and ends without a callback.
        // Two overlapping loads of one unit give one answer, because the first clears the loading
        // flag.
        if (s.adUnitId != adUnitId || !s.loading) return;  // superseded
        s.loading = false;
        // The draw comes last, so a load that fails for another reason uses up no random number.
        const bool fills = initialized && !adUnitId.empty() && DrawFill();
        if (fills) {
            s.loaded = true;
            if (callbacks.onAdLoaded) callbacks.onAdLoaded(format, InfoFor(format, adUnitId, {}));
        } else if (callbacks.onAdLoadFailed) {
            callbacks.onAdLoadFailed(format, adUnitId, ErrorOf(settings.loadErrorCode));
        }
    });
}

bool TestAdNetwork::IsAdReady(Engine::AdFormat format, const std::string& adUnitId) {
    if (format != Engine::AdFormat::Interstitial && format != Engine::AdFormat::Rewarded)
        return false;
    const FullScreenSlot& slot = SlotOf(format);
    // Nothing counts as ready while an ad is up, because ShowAd would refuse it.
    return !onScreen && slot.loaded && slot.adUnitId == adUnitId;
}

bool TestAdNetwork::IsLoaded(Engine::AdFormat format) const {
    return SlotOf(format).loaded;
}

void TestAdNetwork::ShowAd(Engine::AdFormat format, const std::string& adUnitId,
                           const std::string& placement, const std::string&) {
    const Engine::AdInfo info = InfoFor(format, adUnitId, placement);
    // Failures are queued too, so the caller never gets a callback from inside its own ShowAd
    // call.
    auto failDisplay = [this, format, info](int code) {
        Post(0.0, [this, format, info, code] {
            if (callbacks.onAdDisplayFailed)
                callbacks.onAdDisplayFailed(format, info, ErrorOf(code));
        });
    };
    if (format != Engine::AdFormat::Interstitial && format != Engine::AdFormat::Rewarded) return;
    if (onScreen) return failDisplay(ALREADY_SHOWING);
    FullScreenSlot& slot = SlotOf(format);
    if (!slot.loaded || slot.adUnitId != adUnitId) return failDisplay(NOT_READY);
    // Cleared before the mode is tested, so a failed display also needs a fresh load. The two
    // refusals above leave the slot as it was.
    slot.loaded = false;  // a shown ad is used up
    if (settings.mode == TestAdMode::DisplayFail) return failDisplay(settings.displayErrorCode);

    // Holds its own copy of unit and placement, so the next ad can load into the slot while this
    // one is showing.
    onScreen = AdOnScreen{format, adUnitId, placement, Now(), false};
    world.GetClock().SetGameTimeHeld(true);
    overlay.ShowFullScreen(format, placement);
    // Forces the first write: the key of the previous ad could otherwise match and leave the
    // countdown unset.
    lastCountdown.clear();
    UpdateCountdown();
    Engine::Log::Info("ADS: test {} on screen{}", ToString(format),
                      placement.empty() ? std::string() : " for '" + placement + "'");
    // One closure for both callbacks fixes their order: displayed, then paid.
    Post(0.0, [this, format, info] {
        if (callbacks.onAdDisplayed) callbacks.onAdDisplayed(format, info);
        if (callbacks.onAdRevenuePaid) callbacks.onAdRevenuePaid(format, info);
    });
}

void TestAdNetwork::Tick() {
    if (!onScreen) return;
    const double shownFor = Now() - onScreen->shownAt;
    if (onScreen->format == Engine::AdFormat::Rewarded) {
        // Tested before the reward, so when both times are reached in one frame the ad closes
        // without it.
        if (settings.mode == TestAdMode::Close && shownFor + 1e-9 >= settings.closeAfterSeconds) {
            EndAd(false);
            return;
        }
        // The flag keeps the reward to one grant. The ad then stays up until Close or Skip ends
        // it.
        if (!onScreen->rewardGiven && shownFor + 1e-9 >= settings.rewardedSeconds) {
            onScreen->rewardGiven = true;
            const Engine::AdInfo info =
                InfoFor(Engine::AdFormat::Rewarded, onScreen->adUnitId, onScreen->placement);
            Post(0.0, [this, info] {
                if (callbacks.onAdReceivedReward) callbacks.onAdReceivedReward(info);
            });
        }
    } else if (settings.mode == TestAdMode::Close &&
               shownFor + 1e-9 >= settings.interstitialSeconds) {
        EndAd(false);
        return;
    }
    UpdateCountdown();
}

void TestAdNetwork::UpdateCountdown() {
    if (!onScreen) return;
    const double shownFor = Now() - onScreen->shownAt;
    std::string text;
    bool closeVisible = false;
    std::string caption = "Close";
    if (onScreen->format == Engine::AdFormat::Rewarded) {
        if (onScreen->rewardGiven) {
            text = "Reward earned";
            closeVisible = true;
        } else {
            // Rounds up, so 2.8 s left reads 3. The tiny subtraction keeps a remainder of exactly
            // 2 s, blurred by rounding, from reading 3.
            text = "Reward in " +
                   std::to_string(
                       static_cast<int>(std::ceil(settings.rewardedSeconds - shownFor - 1e-9))) +
                   " s";
            closeVisible = shownFor + 1e-9 >= settings.closeAfterSeconds;
            caption = "Close, no reward";
        }
    } else {
        const double left = settings.interstitialSeconds - shownFor;
        closeVisible = left <= 1e-9;
        text = closeVisible
                   ? "Thanks for watching"
                   : "Close in " + std::to_string(static_cast<int>(std::ceil(left - 1e-9))) + " s";
    }
    // Visibility belongs in the key because the button can appear while the text stands: with a
    // reward at 5 s and closing from 1.5 s, both 1.4 s and 1.6 s read "Reward in 4 s".
    const std::string key = text + (closeVisible ? "|" : "") + caption;
    if (key == lastCountdown) return;  // rewritten only when it changes
    lastCountdown = key;
    overlay.SetCountdown(text, closeVisible, caption);
}

void TestAdNetwork::EndAd(bool withReward) {
    if (!onScreen) return;
    // Copied because the reset below destroys the original, and the closing callbacks still need
    // its unit and placement.
    const AdOnScreen ad = *onScreen;
    onScreen.reset();
    overlay.HideFullScreen();
    world.GetClock().SetGameTimeHeld(false);
    const Engine::AdInfo info = InfoFor(ad.format, ad.adUnitId, ad.placement);
    // A reward that Tick has already queued is not granted again.
    const bool grant = withReward && ad.format == Engine::AdFormat::Rewarded && !ad.rewardGiven;
    Engine::Log::Info("ADS: test {} closed{}", ToString(ad.format),
                      ad.format == Engine::AdFormat::Rewarded && !(grant || ad.rewardGiven)
                          ? " before its reward"
                          : "");
    // The reward goes out before the hidden callback, so a listener that settles the result on
    // hiding already knows of it.
    Post(0.0, [this, format = ad.format, info, grant] {
        if (grant && callbacks.onAdReceivedReward) callbacks.onAdReceivedReward(info);
        if (callbacks.onAdHidden) callbacks.onAdHidden(format, info);
    });
}

bool TestAdNetwork::Skip() {
    if (!onScreen) return false;
    // Interstitials ignore the flag. A reward given earlier stands even in the close mode.
    EndAd(settings.mode != TestAdMode::Close);
    return true;
}

void TestAdNetwork::Close() {
    if (!onScreen) return;
    const double shownFor = Now() - onScreen->shownAt;
    // These limits match the ones UpdateCountdown uses to show the button, so change them
    // together. They are checked again here because Close can be called without the button.
    const bool allowed =
        onScreen->format == Engine::AdFormat::Rewarded
            ? onScreen->rewardGiven || shownFor + 1e-9 >= settings.closeAfterSeconds
            : shownFor + 1e-9 >= settings.interstitialSeconds;
    if (!allowed) {
        Engine::Log::Debug("ADS: the test ad cannot be closed yet");
        return;
    }
    // False is right even after a full run, since Tick has queued the reward by then.
    EndAd(false);
}

// --- banners

void TestAdNetwork::CreateBanner(const std::string& adUnitId, Engine::BannerPosition position) {
    if (adUnitId.empty()) {
        Engine::Log::Warning("ADS: a banner without an ad unit is not created");
        return;
    }
    // Creating a unit again keeps its background and its shown flag, so a banner already asked for
    // is drawn again when the new load fills.
    Banner& b = banners[adUnitId];
    b.position = position;
    b.loaded = false;
    // Unlike full-screen loads, nothing is superseded: two creates of one unit bring two answers.
    Post(settings.loadDelay, [this, adUnitId] {
        auto it = banners.find(adUnitId);
        if (it == banners.end()) return;
        if (initialized && DrawFill()) {
            it->second.loaded = true;
            if (callbacks.onAdLoaded)
                callbacks.onAdLoaded(Engine::AdFormat::Banner,
                                     InfoFor(Engine::AdFormat::Banner, adUnitId, {}));
            // Serves a ShowBanner call that came before the load had filled.
            if (it->second.shown) ShowBannerStrip();
        } else if (callbacks.onAdLoadFailed) {
            callbacks.onAdLoadFailed(Engine::AdFormat::Banner, adUnitId,
                                     ErrorOf(settings.loadErrorCode));
        }
    });
}

void TestAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b,
                                             float a) {
    auto it = banners.find(adUnitId);
    if (it == banners.end()) return;
    // Only stored; the strip takes the colour when it is next drawn, so set it before ShowBanner.
    it->second.background = {r, g, b, a};
}

void TestAdNetwork::ShowBanner(const std::string& adUnitId) {
    auto it = banners.find(adUnitId);
    if (it == banners.end()) {
        Engine::Log::Warning("ADS: no banner '{}' was created; nothing to show", adUnitId);
        return;
    }
    if (it->second.shown && bannerShown == adUnitId) return;  // already up: no new impression
    // One strip serves all units, so showing one clears the flag of the others. The flags and
    // bannerShown must agree, as ShowBannerStrip checks both.
    for (auto& [unit, banner] : banners) banner.shown = unit == adUnitId;
    bannerShown = adUnitId;
    if (it->second.loaded) ShowBannerStrip();
}

// Each successful call queues one revenue callback, so it must not serve as a mere refresh.
void TestAdNetwork::ShowBannerStrip() {
    auto it = banners.find(bannerShown);
    if (it == banners.end() || !it->second.loaded || !it->second.shown) return;
    overlay.ShowBanner(it->second.position == Engine::BannerPosition::TopCenter,
                       it->second.background);
    const Engine::AdInfo info = InfoFor(Engine::AdFormat::Banner, bannerShown, {});
    Post(0.0, [this, info] {
        if (callbacks.onAdRevenuePaid) callbacks.onAdRevenuePaid(Engine::AdFormat::Banner, info);
    });
}

void TestAdNetwork::HideBanner(const std::string& adUnitId) {
    auto it = banners.find(adUnitId);
    if (it == banners.end()) return;
    it->second.shown = false;
    // Hiding a unit that is not the current one leaves the strip alone.
    if (bannerShown == adUnitId) {
        bannerShown.clear();
        overlay.HideBanner();
    }
}

std::string TestAdNetwork::GetBannerOnScreen() const {
    // bannerShown is set even while the load is pending, so the overlay decides whether anything
    // is visible.
    return overlay.IsBannerShown() ? bannerShown : std::string();
}

std::optional<Engine::BannerPosition> TestAdNetwork::GetBannerPosition(
    const std::string& adUnitId) const {
    auto it = banners.find(adUnitId);
    if (it == banners.end()) return std::nullopt;
    return it->second.position;
}

}  // namespace Platform
