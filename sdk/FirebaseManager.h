// Starts the analytics and remote-configuration services once per app start, logs the
// sign-in event, fetches the remote configuration and turns its active values into a new
// RemoteConfig::CONFIG. Also the analytics call the fan-out uses and typed readings of
// single remote values.
//
// Threads: Init and the getters run on the main thread. The dependency check's
// continuation and the first steps of the fetch chain run on the service's worker thread;
// the apply step (LoadRemoteConfig) is posted to the main-thread queue, so CONFIG is only
// replaced between frames. firebaseInitialized is the only state both sides touch.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

namespace Tessel {

class FirebaseManager {
public:
    // Fetch settings of the chain.
    static constexpr int FETCH_TIMEOUT_MS = 10000;
    static constexpr int MINIMUM_FETCH_INTERVAL_MS = 1000;

    // The dependency check answered available; false until then and for the whole run when
    // it answered otherwise.
    static inline std::atomic<bool> firebaseInitialized{false};
    // Set when the start-up's chain has ended: the apply step ran (whether the values
    // converted or not) or the services are unavailable. Tools wait for it.
    static inline std::atomic<bool> remoteConfigSettled{false};
    // Set when Init started the chain. False for the whole run when the services were never
    // started (a tool's world without them, a missing attribution configuration): then
    // nothing will ever settle, and tools must not wait for it.
    static inline std::atomic<bool> remoteConfigStarted{false};
    // Set (on the service's thread) once the values kept from the last run are posted to the
    // main thread, or it is known that there are none, or the chain ended before that
    // point. Posted first, they apply in the first frame after this is seen set.
    static inline std::atomic<bool> keptValuesPosted{false};
    // How long AwaitKeptValues waits at most: only a hang of the service reaches it.
    static constexpr int KEPT_VALUES_WAIT_CAP_MS = 5000;

    // Main thread: blocks (without running frames, so no game time passes) until
    // keptValuesPosted is set, or at once when the chain was never started; the values then
    // apply in the next frame. The kept values come from local storage, so the wait is
    // short; a slow fetch does not lengthen it. Gives up after `cap` with a log line and
    // answers false.
    static bool AwaitKeptValues(
        std::chrono::milliseconds cap = std::chrono::milliseconds(KEPT_VALUES_WAIT_CAP_MS));

    // Main thread: why the start-up's chain ended without fetched values (the fetch failed,
    // no source, the services unavailable); empty while it runs and when the fetch succeeded.
    // It is in place at the latest in the first frame after remoteConfigSettled is seen set.
    static inline std::string remoteConfigFailure;

    // Main thread: starts the dependency check (_InitFirebase); returns at once.
    static void Init();
    static void _InitFirebase();
    // The analytics service's predefined sign-in event, without parameters.
    static void EventLogin();
    // When firebaseInitialized: the analytics event `key` with "success" = 1 (a whole
    // number). Otherwise nothing.
    static void Log(const std::string& key);
    // Logs "InitRemoteConfig" and runs FetchDataAsync.
    static void InitRemoteConfig();
    // Settings, empty defaults, fetch and activate, each step going on whatever the one
    // before gave; then LoadRemoteConfig on the main thread. When the service already holds
    // values as the fetch starts (its cache of the last run's), they are applied on the main
    // thread at once, without waiting for the fetch.
    static void FetchDataAsync();
    // Main thread: builds a RemoteConfig from the built-in defaults and every active key
    // that names one of its fields (any letter case) and makes it CONFIG, then logs
    // "LoadRemoteConfig Complete: " with the record as compact JSON. A value that does not
    // convert to its field's type leaves that field as it was in CONFIG (one error line
    // names the key); the values that convert apply all the same.
    static void LoadRemoteConfig();

    // Main thread, typed readings of one active value; `def` when the key has no value or
    // the value does not read as the type.
    static std::string GetStringValueConfig(const std::string& key, const std::string& def);
    // Read as a 64-bit integer, then cut to its low 32 bits.
    static int GetIntValueConfig(const std::string& key, int def);
    // "true"/"1"/"yes"/"y"/"on" or "false"/"0"/"no"/"n"/"off"/empty, any letter case.
    static bool GetBoolValueConfig(const std::string& key, bool def);
    // Read as a 64-bit float, then narrowed.
    static float GetFloatValueConfig(const std::string& key, float def);
};

}  // namespace Tessel
