// A remote configuration that is never available.
#include "engine/NullRemoteConfig.h"

namespace Engine {

// The lock covers finding or creating the worker, so simultaneous first callers share one thread.
// The raw pointer stays usable after unlocking because worker is never reset or replaced once set.
void NullRemoteConfig::Post(std::function<void()> work) {
    WorkerThread* thread;
    {
        std::lock_guard lock(mutex);
        if (!worker) worker = std::make_unique<WorkerThread>();
        thread = worker.get();
    }
    thread->Post(std::move(work));
}

// The callback is moved into the queued work instead of being called here, so a caller must not
// expect the answer before this returns.
void NullRemoteConfig::CheckDependencies(std::function<void(ServiceDependencyStatus)> then) {
    Post([then = std::move(then)] { then(ServiceDependencyStatus::UnavailableOther); });
}

void NullRemoteConfig::SetConfigSettings(const RemoteConfigSettings&, Continuation then) {
    Post([then = std::move(then)] {
        then(ServiceTaskResult::Failed("no remote configuration service"));
    });
}

void NullRemoteConfig::SetDefaults(std::map<std::string, std::string>, Continuation then) {
    Post([then = std::move(then)] {
        then(ServiceTaskResult::Failed("no remote configuration service"));
    });
}

void NullRemoteConfig::FetchAndActivate(Continuation then) {
    Post([then = std::move(then)] {
        then(ServiceTaskResult::Failed("no remote configuration service"));
    });
}

}  // namespace Engine
