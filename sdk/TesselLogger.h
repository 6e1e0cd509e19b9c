// The analytics fan-out: a long-lived component that hands each named event to every sink
// (ILogger) it holds, in order. It collects the sinks that sit beside it on its object when
// it is created; AddLogger appends more. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "sdk/ILogger.h"

#include <string>
#include <vector>

namespace Tessel {

class TesselLogger final : public Engine::Component, public ILogger {
public:
    static inline Engine::Handle<TesselLogger> Instance;

    // Becomes Instance, makes its object survive scene changes and appends every ILogger
    // component of its object, in component order.
    void Awake() override;

    // Logs "TesselLogger: eventName=<name>, params=<the list as compact JSON>", then calls
    // each sink. A sink's error is not caught: it ends the fan-out of that event.
    void Log(const std::string& eventName, const KeyValueList& parameters) override;
    // Each sink in order, without a log line.
    void LogAdRevenue(const std::string& source, double revenue, const std::string& currencyCode,
                      const KeyValueList& otherParameters) override;
    void LogIAP(const std::string& productId, double revenue, const std::string& currencyCode,
                const std::string& receipt, const KeyValueList& otherParameters) override;

    // Appends a sink (a sink added twice gets every event twice). A sink that is a
    // component is skipped once it is destroyed; any other must outlive this component.
    void AddLogger(ILogger& logger);
    // The live sinks, in order.
    std::vector<ILogger*> GetLoggers() const;

private:
    struct Sink {
        ILogger* logger;
        Engine::Handle<Engine::Component> component;  // absent for a sink that is no component
        bool isComponent;
    };

    template <typename Call>
    void ForEachSink(Call call);

    std::vector<Sink> loggers;
};

}  // namespace Tessel
