// Error line for exceptions caught at the engine's callback boundary.
#include "engine/CallbackGuard.h"

#include <stdexcept>

namespace Engine {

void LogEscapedException(std::string_view what, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error("ENGINE: {} threw: {}", what, e.what());
    } catch (...) {
        Log::Error("ENGINE: {} threw a non-standard exception", what);
    }
}

}  // namespace Engine
