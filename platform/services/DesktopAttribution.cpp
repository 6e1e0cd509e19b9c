// Attribution records as JSON lines, and the device id.
#include "platform/services/DesktopAttribution.h"

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "platform/services/ServiceTime.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>

namespace Platform {
namespace {

using Json = nlohmann::ordered_json;

Json Parameters(const std::vector<Engine::AttributionParameter>& parameters) {
    Json object = Json::object();
    for (const Engine::AttributionParameter& p : parameters) object[p.key] = p.value;
    return object;
}

Json Revenue(const Engine::AttributionRevenue& revenue) {
    return {{"amount", revenue.amount}, {"currency", revenue.currency}};
}

std::string Dump(const Json& line) {
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A version 4 UUID from the engine's seeds: the system's random source, or a test's seed.
std::string NewDeviceId() {
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t word = Engine::Random::NewSeed();
        for (std::size_t k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += fmt::format("{:02x}", bytes[i]);
    }
    return id;
}

}  // namespace

DesktopAttribution::DesktopAttribution(const std::filesystem::path& dataDir, int keepFiles)
    : log(std::make_shared<JsonLinesLog>(JsonLinesLogOptions{
          .folder = dataDir / FOLDER, .tag = "ATTRIBUTION", .keepFiles = keepFiles})) {}

bool DesktopAttribution::IsDeviceId(const std::string& id) {
    if (id.size() != 36 || id[14] != '4') return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return std::string_view("89ab").find(id[19]) != std::string_view::npos;
}

void DesktopAttribution::Record(std::function<std::optional<std::string>()> makeLine) {
    if (started) {
        log->Append(std::move(makeLine));
    } else if (waiting.size() < MAX_WAITING) {
        waiting.push_back(std::move(makeLine));
    } else if (!droppedWaiting) {
        droppedWaiting = true;
        Engine::Log::Warning(
            "ATTRIBUTION: the service is not started and {} records wait for it already; later "
            "ones are "
            "dropped until it starts",
            MAX_WAITING);
    }
}

void DesktopAttribution::Start(const Engine::AttributionConfig& config) {
    if (started) {
        Engine::Log::Warning(
            "ATTRIBUTION: the service was started already; the second start is ignored");
        return;
    }
    started = true;
    const std::int64_t now = ServiceTime::NowMilliseconds();
    log->Append([now, config]() -> std::optional<std::string> {
        return Dump({{"time", ServiceTime::IsoText(now)},
                     {"kind", "start"},
                     {"appToken", config.appToken},
                     {"environment", ToString(config.environment)}});
    });
    for (auto& makeLine : waiting) log->Append(std::move(makeLine));
    waiting.clear();
    waiting.shrink_to_fit();
}

void DesktopAttribution::TrackEvent(const Engine::AttributionEvent& event) {
    if (event.token.empty()) {
        Engine::Log::Warning(
            "ATTRIBUTION: an event without a token was refused (set its token in the SDK "
            "configuration)");
        return;
    }
    const std::int64_t now = ServiceTime::NowMilliseconds();
    Record([now, event]() -> std::optional<std::string> {
        Json line{{"time", ServiceTime::IsoText(now)}, {"kind", "event"}, {"token", event.token}};
        if (!event.callbackParameters.empty())
            line["callback"] = Parameters(event.callbackParameters);
        if (!event.partnerParameters.empty()) line["partner"] = Parameters(event.partnerParameters);
        if (event.revenue) line["revenue"] = Revenue(*event.revenue);
        return Dump(line);
    });
}

void DesktopAttribution::TrackAdRevenue(const Engine::AttributionAdRevenue& record) {
    const std::int64_t now = ServiceTime::NowMilliseconds();
    Record([now, record]() -> std::optional<std::string> {
        Json line{{"time", ServiceTime::IsoText(now)},
                  {"kind", "ad_revenue"},
                  {"source", record.source},
                  {"revenue", Revenue(record.revenue)}};
        if (!record.callbackParameters.empty())
            line["callback"] = Parameters(record.callbackParameters);
        return Dump(line);
    });
}

std::string DesktopAttribution::GetDeviceId() {
    if (!deviceId.empty()) return deviceId;
    Engine::World* world = Engine::World::TryCurrent();
    if (!world) return {};
    Engine::PreferenceStore& prefs = world->GetPreferences();
    std::string stored = prefs.GetString(PREF_DEVICE_ID, "");
    if (!stored.empty() && !IsDeviceId(stored)) {
        Engine::Log::Warning(
            "ATTRIBUTION: the stored device id is not one made here; kept it under '{}' and made a "
            "new one",
            PREF_DEVICE_ID_BAD);
        prefs.SetString(PREF_DEVICE_ID_BAD, stored);
        stored.clear();
    }
    if (stored.empty()) {
        stored = NewDeviceId();
        prefs.SetString(PREF_DEVICE_ID, stored);
        prefs.Save();
    }
    deviceId = stored;
    return deviceId;
}

}  // namespace Platform
