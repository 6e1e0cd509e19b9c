// The game controller's phase.
#pragma once

#include <cstdint>

namespace Game {

enum class GameState : std::int32_t { NON = 0, LOADING = 1, PLAYING = 2 };

}  // namespace Game
