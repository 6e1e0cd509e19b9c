// The ad-mediation service through a Java bridge: each operation calls the Java class's
// method of the same name (lift/bridge/AdMediationBridge; on the desktop a stand-in of the
// phone's library), and every event it answers with, from whichever Java thread, reaches
// the callbacks on the main thread in a later frame. A call that throws in Java is logged
// and answered as the failure a real one would report (a load or display failure with the
// code JAVA_EXCEPTION); an event for a destroyed back end is dropped. Main thread only.
#pragma once

#include "engine/IAdMediation.h"
#include "platform/jni/BridgeInbox.h"
#include "platform/jni/JavaBridgeObject.h"

#include <jni.h>

#include <memory>
#include <string>

namespace Engine {
class World;
}  // namespace Engine

namespace Platform {

class JniAdMediation final : public Engine::IAdMediation {
public:
    static constexpr const char* CLASS_NAME = "lift/bridge/AdMediationBridge";
    // The error a call that threw in Java is answered with.
    static constexpr int JAVA_EXCEPTION = -1;
    static constexpr const char* JAVA_EXCEPTION_NAME = "JAVA_EXCEPTION";

    // `className`: the Java class of the bridge (a test gives one that misbehaves).
    JniAdMediation(JavaVM* vm, Engine::World& world, const std::string& className = CLASS_NAME);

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
    bool IsTablet() override;

private:
    void Deliver(const BridgeEvent& event);
    // Answers a call that failed as the event `name` would, in a later frame.
    void AnswerFailure(const char* name, Engine::AdFormat format, const std::string& adUnitId,
                       const std::string& placement);

    Engine::AdMediationCallbacks callbacks;
    // Made first: the object is made with its id. It goes after the object's dispose(), and
    // what Java answers until then is dropped when its frame comes.
    BridgeInbox inbox;
    JavaBridgeObject bridge;
};

}  // namespace Platform
