// SIGINT (Ctrl+C) and SIGTERM ending the game as closing its window does: the handlers
// only raise a flag, which is all a signal handler may safely do, and the hosts' frame
// loops read it, so the quit notice and the final save run on the main thread as usual.
#pragma once

namespace Platform {

class QuitSignals {
public:
    // Installs the handlers for SIGINT and SIGTERM, whatever the inherited dispositions
    // were. A read blocked on the script's input is not resumed after them (no
    // SA_RESTART), so a driver waiting for its next command ends too. Main thread, once at
    // start, before any library (SDL) installs its own.
    static void Install();
    // Whether one of them arrived. Any thread.
    static bool IsRaised();
    // "SIGINT" or "SIGTERM" once one arrived, else "".
    static const char* GetName();
};

}  // namespace Platform
