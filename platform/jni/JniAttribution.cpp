// The attribution bridge: records into Java, the device id and "tracked" answers back.
#include "platform/jni/JniAttribution.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "platform/jni/JniStrings.h"

#include <vector>

namespace Platform {
namespace {

// Keys and values in turn, as the Java side takes them.
std::vector<std::string> Flatten(const std::vector<Engine::AttributionParameter>& parameters) {
    std::vector<std::string> flat;
    // Each parameter becomes two neighbouring entries, so {a,1},{b,2} goes over as a,1,b,2. The
    // pairing rests on position alone: an entry skipped or added here would shift every later key
    // onto a value.
    flat.reserve(parameters.size() * 2);
    for (const Engine::AttributionParameter& p : parameters) {
        flat.push_back(p.key);
        flat.push_back(p.value);
    }
    return flat;
}

}  // namespace

// Members are built in the order the header declares them, not the order of this list. inbox has
// to stay declared before bridge, because bridge is constructed with the inbox's id. The lambda
// holds a bare `this`, so the object must stay at one address while events can arrive.
JniAttribution::JniAttribution(JavaVM* vm, Engine::World& world, const std::string& className)
    : inbox(world.ShareMainThreadQueue(), "ATTRIBUTION",
            [this](const BridgeEvent& e) { Deliver(e); }),
      bridge(vm, "ATTRIBUTION", className, inbox.GetId()) {}

void JniAttribution::Start(const Engine::AttributionConfig& config) {
    JNIEnv* env = bridge.Env();
    // The string conversions below use env directly, so without one the call ends before any of
    // them runs.
    if (!env) return;
    // The signature must match the arguments in number, type and order: two strings, then a
    // boolean. The converted strings are temporaries that live until the end of this statement, so
    // the raw references from Get() stay valid throughout the call.
    bridge.CallVoid("start", "(Ljava/lang/String;Ljava/lang/String;Z)V",
                    "the service does not start", JniStrings::ToJava(env, config.appToken).Get(),
                    JniStrings::ToJava(env, ToString(config.environment)).Get(),
                    static_cast<jboolean>(config.suppressLog ? JNI_TRUE : JNI_FALSE));
}

void JniAttribution::TrackEvent(const Engine::AttributionEvent& event) {
    JNIEnv* env = bridge.Env();
    if (!env) return;
    const bool hasRevenue = event.revenue.has_value();
    // A Java double cannot be absent, so a missing revenue travels as hasRevenue false with a
    // default-made amount and currency filling the two slots.
    const Engine::AttributionRevenue revenue = event.revenue.value_or(Engine::AttributionRevenue{});
    bridge.CallVoid("trackEvent",
                    "(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;ZDLjava/lang/"
                    "String;)V",
                    "the event is lost", JniStrings::ToJava(env, event.token).Get(),
                    JniStrings::ToJavaArray(env, Flatten(event.callbackParameters)).Get(),
                    JniStrings::ToJavaArray(env, Flatten(event.partnerParameters)).Get(),
                    static_cast<jboolean>(hasRevenue ? JNI_TRUE : JNI_FALSE),
                    static_cast<jdouble>(revenue.amount),
                    JniStrings::ToJava(env, revenue.currency).Get());
}

void JniAttribution::TrackAdRevenue(const Engine::AttributionAdRevenue& record) {
    JNIEnv* env = bridge.Env();
    if (!env) return;
    // If one conversion fails, its exception stays pending and the conversions evaluated after it
    // return empty at once.
    bridge.CallVoid("trackAdRevenue", "(Ljava/lang/String;DLjava/lang/String;[Ljava/lang/String;)V",
                    "the record is lost", JniStrings::ToJava(env, record.source).Get(),
                    static_cast<jdouble>(record.revenue.amount),
                    JniStrings::ToJava(env, record.revenue.currency).Get(),
                    JniStrings::ToJavaArray(env, Flatten(record.callbackParameters)).Get());
}

void JniAttribution::Flush() {
    bridge.CallVoid("flush", "()V", "what it holds may be sent later");
}

void JniAttribution::Deliver(const BridgeEvent& event) {
    // A later deviceId event replaces the earlier id, and GetDeviceId() answers whatever is stored
    // at that moment.
    if (event.name == "deviceId") {
        deviceId = event.Text(0);
    } else if (event.name == "tracked") {
        Engine::Log::Debug("ATTRIBUTION: the Java bridge took {} '{}'", event.Text(0),
                           event.Text(1));
        // The listener is optional, and calling an empty std::function would throw.
        if (tracked) tracked(event.Text(0), event.Text(1));
    } else {
        Engine::Log::Warning("ATTRIBUTION: the Java bridge sent an unknown event '{}'; dropped",
                             event.name);
    }
}

}  // namespace Platform
