// The ad-mediation bridge: calls into Java, and its events back to the callbacks.
#include "platform/jni/JniAdMediation.h"

#include "engine/AdServiceName.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/jni/JniStrings.h"

#include <optional>

namespace Platform {
namespace {

// The texts of an ad event: format, unit, network, placement, error name.
enum Text : std::size_t { FORMAT, UNIT, NETWORK, PLACEMENT, ERROR_NAME };

}  // namespace

// The bridge's Java object is made with the inbox's id and hands it back with its events, which is
// how they reach Deliver. The inbox therefore has to be declared before the bridge in the class,
// since members are built in declaration order, not in the order written here. The callback
// captures this, so the object must stay at its address.
JniAdMediation::JniAdMediation(JavaVM* vm, Engine::World& world, const std::string& className)
    : inbox(world.ShareMainThreadQueue(), "ADS", [this](const BridgeEvent& e) { Deliver(e); }),
      bridge(vm, "ADS", className, inbox.GetId()) {}

// Replaces the whole set at once; Deliver skips a callback that is not set.
void JniAdMediation::SetCallbacks(Engine::AdMediationCallbacks c) {
    callbacks = std::move(c);
}

void JniAdMediation::SetSdkKey(const std::string& sdkKey) {
    JNIEnv* env = bridge.Env();
    if (!env) return;
    // The converted string is a temporary that lives to the end of this statement, so its
    // reference is still valid while Java runs. If the conversion itself throws, the bridge finds
    // that exception pending and skips the call.
    bridge.CallVoid("setSdkKey", "(Ljava/lang/String;)V", "the key is not set",
                    JniStrings::ToJava(env, sdkKey).Get());
}

void JniAdMediation::Initialize() {
    // A failure here is only logged. No event is made up for it, so onSdkInitialized is not
    // called.
    if (!bridge.CallVoid("initialize", "()V", "the service does not start"))
        Engine::Log::Warning("ADS: the Java bridge did not start; no ad will load");
}

void JniAdMediation::LoadAd(Engine::AdFormat format, const std::string& adUnitId) {
    JNIEnv* env = bridge.Env();
    // True means only that Java took the call without throwing; whether the ad loaded comes later
    // as an event. With no environment the && skips the conversions and the call, and ends in the
    // same failure answer.
    const bool called =
        env && bridge.CallVoid("loadAd", "(Ljava/lang/String;Ljava/lang/String;)V",
                               "answered as a load failure",
                               JniStrings::ToJava(env, Engine::ToServiceName(format)).Get(),
                               JniStrings::ToJava(env, adUnitId).Get());
    // Goes through the inbox like an answer from Java, so onAdLoadFailed is called from the
    // main-thread queue and the caller needs no second path for errors.
    if (!called) AnswerFailure("loadFailed", format, adUnitId, {});
}

bool JniAdMediation::IsAdReady(Engine::AdFormat format, const std::string& adUnitId) {
    JNIEnv* env = bridge.Env();
    if (!env) return false;
    // The optional is empty when the call failed, which is folded into the same answer as a plain
    // "not ready".
    return bridge
        .CallBoolean("isAdReady", "(Ljava/lang/String;Ljava/lang/String;)Z",
                     "answered as not ready",
                     JniStrings::ToJava(env, Engine::ToServiceName(format)).Get(),
                     JniStrings::ToJava(env, adUnitId).Get())
        .value_or(false);
}

void JniAdMediation::ShowAd(Engine::AdFormat format, const std::string& adUnitId,
                            const std::string& placement, const std::string& customData) {
    JNIEnv* env = bridge.Env();
    const bool called =
        env &&
        bridge.CallVoid(
            "showAd", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            "answered as a display failure",
            JniStrings::ToJava(env, Engine::ToServiceName(format)).Get(),
            JniStrings::ToJava(env, adUnitId).Get(), JniStrings::ToJava(env, placement).Get(),
            JniStrings::ToJava(env, customData).Get());
    // The placement goes along so that the AdInfo given to onAdDisplayFailed names it; the custom
    // data is passed to Java only.
    if (!called) AnswerFailure("displayFailed", format, adUnitId, placement);
}

void JniAdMediation::CreateBanner(const std::string& adUnitId, Engine::BannerPosition position) {
    JNIEnv* env = bridge.Env();
    // Every position other than TopCenter is sent as bottom_center.
    const char* where =
        position == Engine::BannerPosition::TopCenter ? "top_center" : "bottom_center";
    const bool called =
        env &&
        bridge.CallVoid("createBanner", "(Ljava/lang/String;Ljava/lang/String;)V",
                        "answered as a load failure", JniStrings::ToJava(env, adUnitId).Get(),
                        JniStrings::ToJava(env, where).Get());
    // Deliver knows no event for a failed creation, so this is reported as a failed load of the
    // Banner format.
    if (!called) AnswerFailure("loadFailed", Engine::AdFormat::Banner, adUnitId, {});
}

void JniAdMediation::SetBannerBackgroundColor(const std::string& adUnitId, float r, float g,
                                              float b, float a) {
    JNIEnv* env = bridge.Env();
    if (!env) return;
    // CallVoidMethod is variadic, so nothing checks the arguments against the signature; the casts
    // keep the four components in step with its DDDD. They are passed on unscaled.
    bridge.CallVoid("setBannerBackgroundColor", "(Ljava/lang/String;DDDD)V",
                    "the colour is not set", JniStrings::ToJava(env, adUnitId).Get(),
                    static_cast<jdouble>(r), static_cast<jdouble>(g), static_cast<jdouble>(b),
                    static_cast<jdouble>(a));
}

void JniAdMediation::ShowBanner(const std::string& adUnitId) {
    JNIEnv* env = bridge.Env();
    if (!env) return;
    bridge.CallVoid("showBanner", "(Ljava/lang/String;)V", "the banner stays hidden",
                    JniStrings::ToJava(env, adUnitId).Get());
}

void JniAdMediation::HideBanner(const std::string& adUnitId) {
    JNIEnv* env = bridge.Env();
    if (!env) return;
    bridge.CallVoid("hideBanner", "(Ljava/lang/String;)V", "the banner may stay up",
                    JniStrings::ToJava(env, adUnitId).Get());
}

bool JniAdMediation::IsTablet() {
    // Takes no string, so no environment is needed here; the bridge gets its own.
    return bridge.CallBoolean("isTablet", "()Z", "answered as a phone").value_or(false);
}

void JniAdMediation::AnswerFailure(const char* name, Engine::AdFormat format,
                                   const std::string& adUnitId, const std::string& placement) {
    // The order of the texts must follow the Text enum, as Deliver reads them by index. A failed
    // LoadAd gives the format's service name at 0, the unit at 1, empty network and placement at 2
    // and 3, and the error name at 4, with 0.0 as the number. Deliver parses the format name back
    // into the enum.
    BridgeInbox::Receive(inbox.GetId(), BridgeEvent{name,
                                                    {Engine::ToServiceName(format), adUnitId, "",
                                                     placement, JAVA_EXCEPTION_NAME},
                                                    0.0,
                                                    JAVA_EXCEPTION});
}

void JniAdMediation::Deliver(const BridgeEvent& event) {
    // Handled before the format is parsed, because this event needs none and would otherwise be
    // dropped as having no known format.
    if (event.name == "initialized") {
        if (callbacks.onSdkInitialized) callbacks.onSdkInitialized();
        return;
    }
    const std::optional<Engine::AdFormat> format = Engine::ParseServiceName(event.Text(FORMAT));
    if (!format) {
        Engine::Log::Warning(
            "ADS: the Java bridge's event '{}' names no known format ('{}'); dropped", event.name,
            event.Text(FORMAT));
        return;
    }
    // Texts the event does not carry read as empty, so a short event still gives a complete
    // AdInfo.
    const Engine::AdInfo info{event.Text(UNIT), event.Text(FORMAT), event.Text(NETWORK),
                              event.Text(PLACEMENT), event.number};
    // Built for every ad event, but passed on only by the two failure branches.
    const Engine::AdError error{event.code, event.Text(ERROR_NAME)};
    const Engine::AdMediationCallbacks& c = callbacks;
    if (event.name == "loaded") {
        if (c.onAdLoaded) c.onAdLoaded(*format, info);
    } else if (event.name == "loadFailed") {
        if (c.onAdLoadFailed) c.onAdLoadFailed(*format, info.adUnitIdentifier, error);
    } else if (event.name == "displayed") {
        if (c.onAdDisplayed) c.onAdDisplayed(*format, info);
    } else if (event.name == "displayFailed") {
        if (c.onAdDisplayFailed) c.onAdDisplayFailed(*format, info, error);
    } else if (event.name == "clicked") {
        if (c.onAdClicked) c.onAdClicked(*format, info);
    } else if (event.name == "hidden") {
        if (c.onAdHidden) c.onAdHidden(*format, info);
    } else if (event.name == "reward") {
        // The one ad callback here that gets no format of its own; a reward event still has to
        // name a known one to get this far.
        if (c.onAdReceivedReward) c.onAdReceivedReward(info);
    } else if (event.name == "revenuePaid") {
        if (c.onAdRevenuePaid) c.onAdRevenuePaid(*format, info);
    } else {
        // Reached only for names not listed above. A known event whose callback is not set ends in
        // its own branch without a log line.
        Engine::Log::Warning("ADS: the Java bridge sent an unknown event '{}'; dropped",
                             event.name);
    }
}

}  // namespace Platform
