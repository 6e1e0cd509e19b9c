// The SDK's process-wide state: when the game was first started on this device and
// whether the SDK services were started. Main thread only.
#pragma once

namespace Tessel {

class TesselSdk {
public:
    // The plain preference holding the install time.
    static constexpr const char* PREF_TIME_INSTALL = "pref_time_install";
    // Where an unusable stored install time is kept when it is replaced.
    static constexpr const char* PREF_TIME_INSTALL_BAD = "pref_time_install_bad";

    // Unix time in whole seconds of the first start on this device, as a 32-bit float (so
    // at present-day times a multiple of 128 s). 0 until RecordInstallTime runs.
    static float timeInstall;
    // Whether the SDK services were started; while false, logging does nothing and the
    // leaderboard and user-info requests answer at once with no result.
    static bool isInitialized;

    // The install-time rule, the first work of the SDK start-up: reads the float preference
    // PREF_TIME_INSTALL of the current world's plain store; when it is 0 or absent, stores
    // the current Unix time in whole seconds (truncated, then made a float) there. Sets
    // timeInstall to the value. A stored value that cannot be a time (negative, infinite or
    // NaN) is logged, kept aside under PREF_TIME_INSTALL_BAD and replaced like an absent
    // one. Throws MissingObjectError when no world is running.
    static void RecordInstallTime();
};

}  // namespace Tessel
