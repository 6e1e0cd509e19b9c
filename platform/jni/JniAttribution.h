// The attribution service through a Java bridge (lift/bridge/AttributionBridge; on the
// desktop a stand-in of the phone's library): start, events and ad-revenue records are
// handed to Java and return at once; the library answers, on its own threads, with the
// device id once it knows it and with each record it has taken ("tracked"), and both
// reach this back end on the main thread. A call that throws in Java is logged and the
// record is lost (the service never throws to its caller). Main thread only.
#pragma once

#include "engine/IAttribution.h"
#include "platform/jni/BridgeInbox.h"
#include "platform/jni/JavaBridgeObject.h"

#include <jni.h>

#include <functional>
#include <string>

namespace Engine {
class World;
}  // namespace Engine

namespace Platform {

class JniAttribution final : public Engine::IAttribution {
public:
    static constexpr const char* CLASS_NAME = "lift/bridge/AttributionBridge";
    // Told of each record the library took: its kind ("event", "ad_revenue") and its token
    // or source. Main thread.
    using Tracked = std::function<void(const std::string& kind, const std::string& name)>;

    JniAttribution(JavaVM* vm, Engine::World& world, const std::string& className = CLASS_NAME);

    void Start(const Engine::AttributionConfig& config) override;
    void TrackEvent(const Engine::AttributionEvent& event) override;
    void TrackAdRevenue(const Engine::AttributionAdRevenue& record) override;
    // The id the library made known; empty until then.
    std::string GetDeviceId() override { return deviceId; }
    void Flush() override;

    void SetOnTracked(Tracked onTracked) { tracked = std::move(onTracked); }

private:
    void Deliver(const BridgeEvent& event);

    std::string deviceId;
    Tracked tracked;
    BridgeInbox inbox;
    JavaBridgeObject bridge;
};

}  // namespace Platform
