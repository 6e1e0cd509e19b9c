// The start-up of the analytics and remote-configuration services, the fetch chain and the
// apply step.
#include "sdk/FirebaseManager.h"

#include "engine/IAnalytics.h"
#include "engine/IRemoteConfig.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/ProcessStatics.h"
#include "engine/World.h"
#include "sdk/RemoteConfig.h"
#include "sdk/RemoteConfigJson.h"
#include "sdk/TextParse.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Tessel {
namespace {

// Brings the remote tuning values into RemoteConfig::CONFIG in a chain that starts on the main
// thread, continues in the service's callbacks and returns to the main thread through its queue.
// Init checks the dependencies, logs the sign-in event and enters Fetch, which first posts the
// values the service already holds and then fetches new ones. Both rounds end in Apply, the one
// place here that writes CONFIG. AwaitKeptValues lets the main thread wait for the first post, and
// the typed getters read single values straight from the service, bypassing CONFIG. The registrar
// below returns the shared flags and the failure text to their start values.
const Engine::ProcessStatics::Registrar resetFirebaseManager([] {
    FirebaseManager::firebaseInitialized = false;
    FirebaseManager::remoteConfigSettled = false;
    FirebaseManager::remoteConfigStarted = false;
    FirebaseManager::remoteConfigFailure.clear();
    FirebaseManager::keptValuesPosted = false;
});

// Wakes AwaitKeptValues when the service's thread sets keptValuesPosted.
std::mutex keptValuesMutex;
std::condition_variable keptValuesChanged;

void MarkKeptValuesPosted() {
    {
        // The flag changes under the mutex although it is atomic: otherwise it could be set and
        // notified between a waiter's test of the flag and its going to sleep, and that waiter
        // would sleep on until its cap.
        std::lock_guard<std::mutex> hold(keptValuesMutex);
        FirebaseManager::keptValuesPosted = true;
    }
    keptValuesChanged.notify_all();
}

// What the worker-thread steps use, taken from the world on the main thread: they must not
// reach the world themselves.
struct Services {
    // The two service pointers do not own what they point to, so the services must outlive every
    // callback holding a copy of this struct. The queue is shared, so it can still be posted to,
    // and can refuse, after the world has let go of it.
    Engine::IRemoteConfig* remoteConfig;
    Engine::IAnalytics* analytics;
    std::shared_ptr<Engine::MainThreadQueue> mainThread;
};

Services FromCurrentWorld() {
    Engine::World& world = Engine::World::Current();
    return {&world.GetRemoteConfig(), &world.GetAnalytics(), world.ShareMainThreadQueue()};
}

void LogLogin(const Services& services) {
    services.analytics->LogEvent(Engine::IAnalytics::EVENT_LOGIN, {});
}

// Every active value of the service, by key. Any thread.
std::map<std::string, std::string> ActiveValues(const Engine::IRemoteConfig& remote) {
    // A key that the service lists but has no value for is kept with an empty text, so it still
    // reaches the conversion.
    std::map<std::string, std::string> values;
    for (const std::string& key : remote.GetKeys())
        values[key] = remote.GetValue(key).value_or(std::string());
    return values;
}

// Main thread: every value of `values` that suits its field goes into CONFIG (one error line
// for each that does not: its field keeps the value in force); answers CONFIG as JSON.
std::string Apply(const std::map<std::string, std::string>& values) {
    std::vector<std::string> badKeys;
    // CONFIG goes in as the fallback and is replaced only once the whole record is built. With
    // timeX2Speed at 120 and a remote text "abc", the key lands in badKeys, the field stays 120
    // and the other values still apply.
    const RemoteConfig config = RemoteConfigJson::FromValues(values, RemoteConfig::CONFIG, badKeys);
    for (const std::string& key : badKeys)
        Engine::Log::Error(
            "FIREBASE: remote value of '{}' does not suit its field; the field keeps the value "
            "in force (fix the remote document)",
            key);
    RemoteConfig::CONFIG = config;
    return RemoteConfigJson::ToJson(RemoteConfig::CONFIG);
}

// The values the service holds as the fetch starts (its cache of the last good document)
// apply on the main thread while the fetch runs, which may take its whole time-out. They
// are taken now: by the time the main thread runs, the fetch may have replaced them.
void ApplyValuesBeforeTheFetch(const Services& services) {
    std::map<std::string, std::string> kept = ActiveValues(*services.remoteConfig);
    if (!kept.empty())
        services.mainThread->Post([kept = std::move(kept)] {
            Engine::Log::Info(
                "FIREBASE: the remote values kept from the last run apply until the fetch ends: "
                "{}",
                Apply(kept));
        });
    // Marked after the post, so whoever sees the flag knows the values are already queued. It is
    // marked for an empty set too, or AwaitKeptValues would block for its full cap with nothing to
    // wait for.
    MarkKeptValuesPosted();
}

void Fetch(const Services& services) {
    Engine::Log::Info("Firebase Fetching Data...");
    Engine::RemoteConfigSettings settings{
        std::chrono::milliseconds(FirebaseManager::FETCH_TIMEOUT_MS),
        std::chrono::milliseconds(FirebaseManager::MINIMUM_FETCH_INTERVAL_MS)};
    // Each step starts inside the callback of the one before, which fixes their order, and
    // captures `services` by value because Fetch has returned by the time a later callback runs.
    services.remoteConfig->SetConfigSettings(settings, [services](
                                                           const Engine::ServiceTaskResult&) {
        services.remoteConfig->SetDefaults({}, [services](const Engine::ServiceTaskResult&) {
            ApplyValuesBeforeTheFetch(services);
            services.remoteConfig->FetchAndActivate([services](
                                                        const Engine::ServiceTaskResult& result) {
                if (!result.success)
                    Engine::Log::Warning(
                        "FIREBASE: remote configuration fetch failed ({}); applying the values "
                        "active before",
                        result.error);
                std::string failure = result.success ? std::string() : result.error;
                // The failure text is a plain string, so it is written on the main thread, and
                // before LoadRemoteConfig sets remoteConfigSettled. A success writes an empty
                // text, clearing an earlier failure. When the queue refuses the post, neither the
                // apply step nor the settled flag follows.
                if (!services.mainThread->Post([failure = std::move(failure)] {
                        FirebaseManager::remoteConfigFailure = failure;
                        FirebaseManager::LoadRemoteConfig();
                    }))
                    Engine::Log::Debug("FIREBASE: the game ended before the remote values arrived");
            });
        });
    });
}

void StartRemoteConfig(const Services& services) {
    Engine::Log::Info("InitRemoteConfig");
    Fetch(services);
}

}  // namespace

void FirebaseManager::Init() {
    _InitFirebase();
}

void FirebaseManager::_InitFirebase() {
    Engine::Log::Info("InitFirebase");
    // Set before anything can throw, so a start that fails at once still counts as started, and
    // the handler below then marks it settled.
    remoteConfigStarted = true;
    try {
        const Services services = FromCurrentWorld();
        services.remoteConfig->CheckDependencies(
            [services](Engine::ServiceDependencyStatus status) {
                Engine::Log::Info("InitFirebase Success: {}", Engine::ToString(status));
                if (status != Engine::ServiceDependencyStatus::Available) {
                    firebaseInitialized = false;
                    Engine::Log::Error("Could not resolve all Firebase dependencies: {}",
                                       Engine::ToString(status));
                    // The reason is read on the main thread; posted before settled is set, it
                    // arrives with the frame a tool runs after seeing settled.
                    services.mainThread->Post([status] {
                        remoteConfigFailure = std::string("the services are unavailable: ") +
                                              Engine::ToString(status);
                    });
                    remoteConfigSettled = true;
                    // No values will be posted on this path, so a main thread blocked in
                    // AwaitKeptValues is released here rather than by its cap.
                    MarkKeptValuesPosted();
                    return;
                }
                // Opens the gate that Log tests; events logged earlier are dropped, not queued.
                firebaseInitialized = true;
                LogLogin(services);
                StartRemoteConfig(services);
            });
    } catch (const std::exception& e) {
        Engine::Log::Error("{}", e.what());
        // Written directly rather than posted, as this handler runs on the caller's thread, which
        // is the main thread.
        remoteConfigFailure = e.what();
        remoteConfigSettled = true;
        MarkKeptValuesPosted();
    }
}

bool FirebaseManager::AwaitKeptValues(std::chrono::milliseconds cap) {
    if (!remoteConfigStarted) return true;
    // The lock is held from this test until wait_for releases it, so the flag cannot change
    // unnoticed in between. The predicate sends spurious wake-ups back to waiting. With a cap of
    // 5000 ms, a flag set after 300 ms gives true at about 300 ms.
    std::unique_lock<std::mutex> hold(keptValuesMutex);
    if (keptValuesPosted) return true;
    Engine::Log::Info("FIREBASE: waiting for the remote values kept from the last run");
    if (keptValuesChanged.wait_for(hold, cap, [] { return keptValuesPosted.load(); })) return true;
    Engine::Log::Warning(
        "FIREBASE: the remote values kept from the last run were not in place after {} ms; going "
        "on without waiting for them (they apply when they arrive)",
        cap.count());
    return false;
}

void FirebaseManager::EventLogin() {
    LogLogin(FromCurrentWorld());
}

void FirebaseManager::Log(const std::string& key) {
    if (!firebaseInitialized) return;
    Engine::World::Current().GetAnalytics().LogEvent(key, {{"success", std::int64_t{1}}});
}

void FirebaseManager::InitRemoteConfig() {
    // Enters the chain without the dependency check and leaves remoteConfigStarted as it was.
    StartRemoteConfig(FromCurrentWorld());
}

void FirebaseManager::FetchDataAsync() {
    Fetch(FromCurrentWorld());
}

void FirebaseManager::LoadRemoteConfig() {
    // Set first, so the chain counts as settled even if reading or applying the values throws.
    remoteConfigSettled = true;
    Engine::Log::Info("LoadRemoteConfig");
    const Engine::IRemoteConfig& remote = Engine::World::Current().GetRemoteConfig();
    Engine::Log::Info("LoadRemoteConfig Complete: {}", Apply(ActiveValues(remote)));
}

namespace {

// Turns an exception from the service into "no value", so the getters below fall back to `def`
// instead of throwing.
std::optional<std::string> Value(const std::string& key) {
    try {
        return Engine::World::Current().GetRemoteConfig().GetValue(key);
    } catch (const std::exception& e) {
        Engine::Log::Warning("FIREBASE: reading remote value '{}' failed: {}", key, e.what());
        return std::nullopt;
    }
}

}  // namespace

std::string FirebaseManager::GetStringValueConfig(const std::string& key, const std::string& def) {
    const std::optional<std::string> value = Value(key);
    // An empty text counts as missing here, whereas GetBoolValueConfig reads it as false.
    return value && !value->empty() ? *value : def;
}

int FirebaseManager::GetIntValueConfig(const std::string& key, int def) {
    const std::optional<std::string> value = Value(key);
    if (!value) return def;
    const std::optional<std::int64_t> number = TextParse::ParseInt64(TextParse::Trim(*value));
    return number
               ? static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number)))
               : def;
}

bool FirebaseManager::GetBoolValueConfig(const std::string& key, bool def) {
    const std::optional<std::string> value = Value(key);
    if (!value) return def;
    const std::string_view text = TextParse::Trim(*value);
    // The whole trimmed text must match: " Yes " gives true, while "2" is in neither list and
    // gives `def`.
    for (const char* yes : {"true", "1", "yes", "y", "on"})
        if (TextParse::EqualsIgnoreCase(text, yes)) return true;
    for (const char* no : {"false", "0", "no", "n", "off", ""})
        if (TextParse::EqualsIgnoreCase(text, no)) return false;
    return def;
}

float FirebaseManager::GetFloatValueConfig(const std::string& key, float def) {
    const std::optional<std::string> value = Value(key);
    if (!value) return def;
    const std::optional<double> number = TextParse::ParseDouble(TextParse::Trim(*value));
    // A missing value and an unreadable one both give `def`, so the caller cannot tell them apart.
    return number ? static_cast<float>(*number) : def;
}

}  // namespace Tessel
