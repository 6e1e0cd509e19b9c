// The fan-out of analytics events to the sinks.
#include "sdk/TesselLogger.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Tessel {

// Delivers analytics events to a list of sinks filled by Awake and AddLogger. The event methods go
// through ForEachSink, which calls the live sinks that GetLoggers gathers afresh for each event.
// This component is itself an ILogger, so Awake leaves it out of its own list; otherwise each
// event would call back into it without end.
void TesselLogger::Awake() {
    Instance = this;
    GetGameObject().SetSurvivesSceneChange(true);
    std::vector<ILogger*> sinks;
    GetGameObject().GetComponents(sinks);
    for (ILogger* sink : sinks)
        if (sink != this) AddLogger(*sink);
}

void TesselLogger::AddLogger(ILogger& logger) {
    // The cast gives nullptr for a sink that is no component; isComponent keeps that fact, so
    // GetLoggers does not ask the empty handle whether such a sink is alive.
    auto* component = dynamic_cast<Engine::Component*>(&logger);
    loggers.push_back(
        {&logger, Engine::Handle<Engine::Component>(component), component != nullptr});
}

std::vector<ILogger*> TesselLogger::GetLoggers() const {
    std::vector<ILogger*> live;
    // A destroyed sink is passed over but keeps its entry in loggers, so the order of the others
    // stays the same.
    for (const Sink& sink : loggers)
        if (!sink.isComponent || sink.component.IsAlive()) live.push_back(sink.logger);
    return live;
}

template <typename Call>
void TesselLogger::ForEachSink(Call call) {
    // A sink may add sinks while it is called; those get the next event.
    for (ILogger* sink : GetLoggers()) call(*sink);
}

void TesselLogger::Log(const std::string& eventName, const KeyValueList& parameters) {
    Engine::Log::Info("TesselLogger: eventName={}, params={}", eventName, ToJson(parameters));
    ForEachSink([&](ILogger& sink) { sink.Log(eventName, parameters); });
}

void TesselLogger::LogAdRevenue(const std::string& source, double revenue,
                                const std::string& currencyCode,
                                const KeyValueList& otherParameters) {
    ForEachSink(
        [&](ILogger& sink) { sink.LogAdRevenue(source, revenue, currencyCode, otherParameters); });
}

void TesselLogger::LogIAP(const std::string& productId, double revenue,
                          const std::string& currencyCode, const std::string& receipt,
                          const KeyValueList& otherParameters) {
    ForEachSink([&](ILogger& sink) {
        sink.LogIAP(productId, revenue, currencyCode, receipt, otherParameters);
    });
}

}  // namespace Tessel
