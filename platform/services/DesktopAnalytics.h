// The desktop's analytics service: each event, checked against the service's limits, is
// one JSON line {"time":..., "event":..., "params":{...}} in this run's file under
// <data folder>/analytics/, written on the log's own thread. An event the real service
// would drop or cut gets a warning and is written as the service would keep it.
#pragma once

#include "engine/IAnalytics.h"
#include "platform/services/JsonLinesLog.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace Platform {

class DesktopAnalytics final : public Engine::IAnalytics {
public:
    static constexpr const char* FOLDER = "analytics";

    // Logs go to `dataDir`/analytics; `keepFiles` runs are kept, this one included.
    DesktopAnalytics(const std::filesystem::path& dataDir, int keepFiles);

    // Any thread: stamps the time and queues the event; the check and the write happen on
    // the writer thread.
    void LogEvent(std::string name, std::vector<Engine::AnalyticsParameter> parameters) override;
    void Flush() override { log.Flush(); }

    // Events written to the file in this run, by name (Flush first to count all logged so
    // far).
    std::map<std::string, int> GetWrittenCounts() const;
    // Events the check kept but the file did not take (a folder that cannot be written, a
    // full disk), by name: lost.
    std::map<std::string, int> GetUnwrittenCounts() const;
    std::filesystem::path GetPath() const { return log.GetPath(); }

private:
    std::optional<std::string> MakeLine(std::int64_t unixMilliseconds, const std::string& name,
                                        std::vector<Engine::AnalyticsParameter>& parameters);

    mutable std::mutex countMutex;
    std::map<std::string, int> written;
    std::map<std::string, int> unwritten;
    JsonLinesLog log;  // last: its writer stops before the counts go
};

}  // namespace Platform
