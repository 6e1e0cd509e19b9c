// The remote configuration of a world given none: its dependency check answers
// UnavailableOther (on a worker thread, as a real service would), so nothing is fetched and
// the built-in defaults stay. Every other step fails at once.
#pragma once

#include "engine/IRemoteConfig.h"
#include "engine/WorkerThread.h"

#include <memory>
#include <mutex>

namespace Engine {

class NullRemoteConfig final : public IRemoteConfig {
public:
    void CheckDependencies(std::function<void(ServiceDependencyStatus)> then) override;
    void SetConfigSettings(const RemoteConfigSettings& settings, Continuation then) override;
    void SetDefaults(std::map<std::string, std::string> defaults, Continuation then) override;
    void FetchAndActivate(Continuation then) override;
    std::vector<std::string> GetKeys() const override { return {}; }
    std::optional<std::string> GetValue(const std::string&) const override { return std::nullopt; }

private:
    void Post(std::function<void()> work);

    // Made on first use: a world that never asks costs no thread.
    std::mutex mutex;
    std::unique_ptr<WorkerThread> worker;
};

}  // namespace Engine
