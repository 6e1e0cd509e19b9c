// Analytics events as JSON lines.
#include "platform/services/DesktopAnalytics.h"

#include "engine/Log.h"
#include "platform/services/AnalyticsEventCheck.h"
#include "platform/services/ServiceTime.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace Platform {

DesktopAnalytics::DesktopAnalytics(const std::filesystem::path& dataDir, int keepFiles)
    : log({.folder = dataDir / FOLDER, .tag = "ANALYTICS", .keepFiles = keepFiles}) {}

void DesktopAnalytics::LogEvent(std::string name,
                                std::vector<Engine::AnalyticsParameter> parameters) {
    const std::int64_t now = ServiceTime::NowMilliseconds();
    auto shared = std::make_shared<std::string>(std::move(name));
    log.Append(
        [this, now, shared, parameters = std::move(parameters)]() mutable {
            return MakeLine(now, *shared, parameters);
        },
        [this, shared](bool ok) {
            std::lock_guard lock(countMutex);
            ++(ok ? written : unwritten)[*shared];
        });
}

std::optional<std::string> DesktopAnalytics::MakeLine(
    std::int64_t unixMilliseconds, const std::string& name,
    std::vector<Engine::AnalyticsParameter>& parameters) {
    AnalyticsEventCheck::Result checked = AnalyticsEventCheck::Check(name, std::move(parameters));
    if (!checked.problems.empty()) {
        std::string problems;
        for (const std::string& p : checked.problems)
            problems += (problems.empty() ? "" : "; ") + p;
        Engine::Log::Warning("ANALYTICS: event '{}' breaks the service's limits: {}", name,
                             problems);
    }
    if (!checked.kept) return std::nullopt;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const Engine::AnalyticsParameter& p : checked.parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    nlohmann::ordered_json line{
        {"time", ServiceTime::IsoText(unixMilliseconds)}, {"event", name}, {"params", params}};
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::map<std::string, int> DesktopAnalytics::GetWrittenCounts() const {
    std::lock_guard lock(countMutex);
    return written;
}

std::map<std::string, int> DesktopAnalytics::GetUnwrittenCounts() const {
    std::lock_guard lock(countMutex);
    return unwritten;
}

}  // namespace Platform
