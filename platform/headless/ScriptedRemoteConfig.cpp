// The scripted remote configuration's steps, each finished on its worker thread.
#include "platform/headless/ScriptedRemoteConfig.h"

namespace Platform {

// Acts out a configuration service: each step posts a task to the worker, which reads the script
// or stores what it was handed, notes its thread through Record and then calls the continuation.
// The mutex guards the scripted and recorded state shared with the test's thread, while key and
// value lookups go to the value table outside that lock. A task reads the script when it runs, not
// when it is asked for, so a setter called in between still changes the answer of a queued step.
ScriptedRemoteConfig::ScriptedRemoteConfig(Values remote) : remote(std::move(remote)) {}

void ScriptedRemoteConfig::SetDependencyStatus(Engine::ServiceDependencyStatus s) {
    std::lock_guard lock(mutex);
    status = s;
}

void ScriptedRemoteConfig::SetRemote(Values document) {
    std::lock_guard lock(mutex);
    remote = std::move(document);
}

void ScriptedRemoteConfig::SetFetchFails(bool fails) {
    std::lock_guard lock(mutex);
    fetchFails = fails;
}

void ScriptedRemoteConfig::SetActive(Values active) {
    values.SetActive(std::move(active));
}

void ScriptedRemoteConfig::Record() {
    std::lock_guard lock(mutex);
    continuationThreads.push_back(std::this_thread::get_id());
}

void ScriptedRemoteConfig::CheckDependencies(
    std::function<void(Engine::ServiceDependencyStatus)> then) {
    worker.Post([this, then = std::move(then)] {
        // Recorded before the continuation runs, so a continuation that reads the list already
        // finds its own thread there.
        Record();
        Engine::ServiceDependencyStatus answer;
        {
            // The lock ends before the continuation is called. A continuation may use a setter or
            // reader that takes this same non-recursive mutex, and would deadlock if it were still
            // held.
            std::lock_guard lock(mutex);
            answer = status;
        }
        then(answer);
    });
}

void ScriptedRemoteConfig::SetConfigSettings(const Engine::RemoteConfigSettings& s,
                                             Continuation then) {
    worker.Post([this, s, then = std::move(then)] {
        {
            std::lock_guard lock(mutex);
            settings = s;
        }
        Record();
        then(Engine::ServiceTaskResult::Done());
    });
}

void ScriptedRemoteConfig::SetDefaults(std::map<std::string, std::string> values,
                                       Continuation then) {
    // Without mutable the captured map would be const and could not be moved into the table.
    worker.Post([this, values = std::move(values), then = std::move(then)]() mutable {
        {
            std::lock_guard lock(mutex);
            // A copy, because the map itself is moved away below.
            defaults = values;
            defaultsSet = true;
        }
        this->values.SetDefaults(std::move(values));
        Record();
        then(Engine::ServiceTaskResult::Done());
    });
}

void ScriptedRemoteConfig::FetchAndActivate(Continuation then) {
    worker.Post([this, then = std::move(then)] {
        // Counts attempts, so a fetch scripted to fail is counted too.
        ++fetches;
        bool failed;
        Values fetched;
        {
            // Both are read under one lock, and the document is copied so that the script stays in
            // place for the next fetch.
            std::lock_guard lock(mutex);
            failed = fetchFails;
            fetched = remote;
        }
        if (!failed) values.SetActive(std::move(fetched));
        Record();
        then(failed ? Engine::ServiceTaskResult::Failed("scripted fetch failure")
                    : Engine::ServiceTaskResult::Done());
    });
}

std::vector<std::string> ScriptedRemoteConfig::GetKeys() const {
    return values.GetKeys();
}

std::optional<std::string> ScriptedRemoteConfig::GetValue(const std::string& key) const {
    return values.GetValue(key);
}

std::optional<Engine::RemoteConfigSettings> ScriptedRemoteConfig::GetSettings() const {
    std::lock_guard lock(mutex);
    return settings;
}

std::optional<ScriptedRemoteConfig::Values> ScriptedRemoteConfig::GetDefaults() const {
    std::lock_guard lock(mutex);
    // Tells defaults never set from an empty map that was handed over, which is answered as an
    // empty map.
    if (!defaultsSet) return std::nullopt;
    return defaults;
}

std::vector<std::thread::id> ScriptedRemoteConfig::GetContinuationThreads() const {
    std::lock_guard lock(mutex);
    return continuationThreads;
}

}  // namespace Platform
