// A remote configuration for headless runs and tests: the test scripts the dependency
// status, the remote document and whether fetches succeed; every step runs its continuation
// on the double's own worker thread, as the real services do, and the settings, defaults
// and continuation threads are recorded. Setters are for the test's thread before or
// between steps; the readers are safe from any thread.
#pragma once

#include "engine/IRemoteConfig.h"
#include "engine/RemoteValueTable.h"
#include "engine/WorkerThread.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

class ScriptedRemoteConfig final : public Engine::IRemoteConfig {
public:
    using Values = std::map<std::string, std::string>;

    explicit ScriptedRemoteConfig(Values remote = {});

    void SetDependencyStatus(Engine::ServiceDependencyStatus status);
    // The document a successful fetch activates.
    void SetRemote(Values remote);
    // Makes later fetches fail (the active values stay), as without a network.
    void SetFetchFails(bool fails);
    // Values already active before any fetch (as a service with cached values).
    void SetActive(Values active);

    void CheckDependencies(std::function<void(Engine::ServiceDependencyStatus)> then) override;
    void SetConfigSettings(const Engine::RemoteConfigSettings& settings,
                           Continuation then) override;
    void SetDefaults(std::map<std::string, std::string> defaults, Continuation then) override;
    void FetchAndActivate(Continuation then) override;
    std::vector<std::string> GetKeys() const override;
    std::optional<std::string> GetValue(const std::string& key) const override;

    // Blocks until every step asked for so far has run its continuation.
    void WaitIdle() { worker.WaitIdle(); }
    std::optional<Engine::RemoteConfigSettings> GetSettings() const;
    std::optional<Values> GetDefaults() const;
    int GetFetchCount() const { return fetches; }
    // The threads the continuations ran on, in order.
    std::vector<std::thread::id> GetContinuationThreads() const;

private:
    void Record();

    mutable std::mutex mutex;
    Engine::ServiceDependencyStatus status = Engine::ServiceDependencyStatus::Available;
    Values remote;
    Engine::RemoteValueTable values;
    Values defaults;  // as last handed over
    bool defaultsSet = false;
    bool fetchFails = false;
    std::optional<Engine::RemoteConfigSettings> settings;
    std::vector<std::thread::id> continuationThreads;
    std::atomic<int> fetches{0};
    Engine::WorkerThread worker;  // last: joined before the state above goes
};

}  // namespace Platform
