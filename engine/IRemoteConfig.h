// The remote-configuration service: the narrow interface each platform's service (a JSON
// document from a file or an HTTP(S) URL on the desktop, the phone's library, a scripted
// double in tests) implements. The SDK reaches it through World::GetRemoteConfig().
//
// The asynchronous steps return at once and report through their continuation, which runs
// exactly once, on a worker thread of the service (never inside the call that started the
// step, never on the main thread), whether the step succeeded or failed. A continuation
// must not touch the world; it posts main-thread work through the main-thread queue. The
// service may be destroyed with steps still running: their continuations then run (as
// failures) before its destructor returns, or not at all.
#pragma once

#include "engine/RemoteConfigSettings.h"
#include "engine/ServiceDependencyStatus.h"
#include "engine/ServiceTaskResult.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class IRemoteConfig {
public:
    using Continuation = std::function<void(const ServiceTaskResult&)>;

    virtual ~IRemoteConfig() = default;

    // Main thread. Checks that the service can run on this device.
    virtual void CheckDependencies(std::function<void(ServiceDependencyStatus)> then) = 0;
    // Any thread (continuations chain the steps). Sets the fetch settings.
    virtual void SetConfigSettings(const RemoteConfigSettings& settings, Continuation then) = 0;
    // Any thread. Sets the in-app defaults, answered for keys without an active value.
    virtual void SetDefaults(std::map<std::string, std::string> defaults, Continuation then) = 0;
    // Any thread. Fetches the remote document and, when it arrived and was valid, makes its
    // values the active ones. On failure the values active before stay active.
    virtual void FetchAndActivate(Continuation then) = 0;

    // Any thread. The keys with an active value, and the active value's text (the default
    // when only a default is set; none for an unknown key).
    virtual std::vector<std::string> GetKeys() const = 0;
    virtual std::optional<std::string> GetValue(const std::string& key) const = 0;
};

}  // namespace Engine
