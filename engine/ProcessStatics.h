// Process-wide state (single instances in static fields, once-only flags) registers how to
// return to its first-start value here. A World resets all of it when it is constructed,
// so each test, and each world a tool builds, starts as a fresh process would.
#pragma once

#include <functional>

namespace Engine {

class ProcessStatics {
public:
    // Keep one of these as a static object beside the state it resets.
    class Registrar {
    public:
        explicit Registrar(std::function<void()> reset);
    };

    static void ResetAll();
};

}  // namespace Engine
