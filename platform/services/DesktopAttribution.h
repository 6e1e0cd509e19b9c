// The desktop's attribution service: its start, events (purchases are events with a
// revenue) and ad-revenue records as JSON lines in this run's file under
// <data folder>/attribution/, written on the log's own thread; records tracked before the
// start wait for it (at most MAX_WAITING), as the real service keeps them. The device id is a
// random UUID made once and kept in the preference store, so it is stable across runs and says
// nothing about the machine. The run's log is shared with the desktop social login, which
// writes its app activations into the same file (ShareLog).
#pragma once

#include "engine/IAttribution.h"
#include "platform/services/JsonLinesLog.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class DesktopAttribution final : public Engine::IAttribution {
public:
    static constexpr const char* FOLDER = "attribution";
    // The plain preference holding the device id, and where an unusable one is kept.
    static constexpr const char* PREF_DEVICE_ID = "attribution_device_id";
    static constexpr const char* PREF_DEVICE_ID_BAD = "attribution_device_id_bad";
    // Records kept while the service is not started; later ones are dropped (one warning).
    static constexpr std::size_t MAX_WAITING = 1000;

    DesktopAttribution(const std::filesystem::path& dataDir, int keepFiles);

    void Start(const Engine::AttributionConfig& config) override;
    // An event without a token is refused with a warning, as the real service refuses it.
    void TrackEvent(const Engine::AttributionEvent& event) override;
    void TrackAdRevenue(const Engine::AttributionAdRevenue& record) override;
    // Main thread: read from (or made once into) the current world's preference store.
    // Empty without a running world.
    std::string GetDeviceId() override;
    void Flush() override { log->Flush(); }

    std::filesystem::path GetPath() const { return log->GetPath(); }
    // This run's log, for another service's records in the same file; it stays open until
    // its last holder lets it go.
    std::shared_ptr<JsonLinesLog> ShareLog() const { return log; }
    // Whether `id` has the form of the ids made here (a version 4 UUID, lower case).
    static bool IsDeviceId(const std::string& id);
    // Records tracked before the start, waiting for it.
    std::size_t GetWaitingCount() const { return waiting.size(); }

private:
    // Main thread; the line is built on the writer thread.
    void Record(std::function<std::optional<std::string>()> makeLine);

    bool started = false;
    std::vector<std::function<std::optional<std::string>()>> waiting;  // tracked before Start
    bool droppedWaiting = false;
    std::string deviceId;
    std::shared_ptr<JsonLinesLog> log;
};

}  // namespace Platform
