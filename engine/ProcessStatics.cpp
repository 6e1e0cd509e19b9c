// Registry of reset functions.
#include "engine/ProcessStatics.h"

#include <vector>

namespace Engine {
namespace {

// Keeps the registered reset functions and runs them in registration order; the function-local
// list is made on first use, before any registrar needs it.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

ProcessStatics::Registrar::Registrar(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void ProcessStatics::ResetAll() {
    for (auto& reset : Resets()) reset();
}

}  // namespace Engine
