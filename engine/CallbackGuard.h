// The engine's exception boundary: every callback the engine makes into game code runs
// through Guard, which catches what escapes, logs it at error level with its message, and
// lets the frame go on.
#pragma once

#include "engine/Log.h"

#include <exception>
#include <string_view>
#include <utility>

namespace Engine {

// Writes the error line for an exception that escaped `what`.
void LogEscapedException(std::string_view what, std::exception_ptr error);

// Runs `callback`; returns false when it threw (the exception is logged, not rethrown).
// `describe` is called only on failure and returns the text that names the callback.
template <typename Callback, typename Describe>
bool Guard(Callback&& callback, Describe&& describe) {
    try {
        std::forward<Callback>(callback)();
        return true;
    } catch (...) {
        LogEscapedException(describe(), std::current_exception());
        return false;
    }
}

}  // namespace Engine
