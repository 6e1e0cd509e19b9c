// What a debug console command answers: whether it was done, the line that says what was
// done or why not, and the log lines the `log` command asked for.
#pragma once

#include "engine/LogHistory.h"

#include <string>
#include <vector>

namespace Game {

struct DebugConsoleAnswer {
    bool ok = true;
    std::string message;
    std::vector<Engine::LogHistory::Line> lines;
};

}  // namespace Game
