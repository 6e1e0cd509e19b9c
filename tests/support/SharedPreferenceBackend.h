// A preference back end over one in-memory "disk" that outlives the worlds using it, so a
// test can save in one World and load in the next as a restarted process would.
#pragma once

#include "engine/IPreferenceBackend.h"
#include "engine/PreferenceSnapshot.h"

#include <memory>
#include <mutex>

namespace TesselCommon::Testing {

struct PreferenceDisk {
    std::mutex mutex;
    Engine::PreferenceSnapshot content;
    Engine::PreferenceSnapshot previous;  // the generation before content, as a backup
    int writes = 0;

    int Writes() {
        std::lock_guard lock(mutex);
        return writes;
    }
    Engine::PreferenceSnapshot Content() {
        std::lock_guard lock(mutex);
        return content;
    }
};

class SharedPreferenceBackend final : public Engine::IPreferenceBackend {
public:
    explicit SharedPreferenceBackend(std::shared_ptr<PreferenceDisk> disk)
        : disk(std::move(disk)) {}

    Engine::PreferenceSnapshot Load() override {
        std::lock_guard lock(disk->mutex);
        previousAtLoad = disk->previous;
        return disk->content;
    }

    bool Write(const Engine::PreferenceSnapshot& snapshot) override {
        std::lock_guard lock(disk->mutex);
        disk->previous = std::move(disk->content);
        disk->content = snapshot;
        ++disk->writes;
        return true;
    }

    std::optional<std::string> GetPreviousString(std::string_view key) const override {
        const Engine::PreferenceSnapshot::Entry* entry = previousAtLoad.Find(key);
        if (!entry || entry->type != Engine::PreferenceSnapshot::Type::String) return std::nullopt;
        return entry->text;
    }

private:
    std::shared_ptr<PreferenceDisk> disk;
    Engine::PreferenceSnapshot previousAtLoad;
};

}  // namespace TesselCommon::Testing
