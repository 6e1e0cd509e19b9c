// A remote configuration that is never available.
#include "engine/NullRemoteConfig.h"

namespace Engine {

void NullRemoteConfig::CheckDependencies(std::function<void(ServiceDependencyStatus)> then) {
    worker.Post([then = std::move(then)] { then(ServiceDependencyStatus::UnavailableOther); });
}

void NullRemoteConfig::SetConfigSettings(const RemoteConfigSettings&, Continuation then) {
    worker.Post([then = std::move(then)] { then(ServiceTaskResult::Failed("no remote configuration service")); });
}

void NullRemoteConfig::SetDefaults(std::map<std::string, std::string>, Continuation then) {
    worker.Post([then = std::move(then)] { then(ServiceTaskResult::Failed("no remote configuration service")); });
}

void NullRemoteConfig::FetchAndActivate(Continuation then) {
    worker.Post([then = std::move(then)] { then(ServiceTaskResult::Failed("no remote configuration service")); });
}

}  // namespace Engine
