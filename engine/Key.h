// The keys of a keyboard the game listens for: the few that development aids use (the
// debug console opens on the backquote key or F1 and closes on Escape as well). The
// platform layer maps its own key codes to these; other keys are not delivered.
#pragma once

namespace Engine {

enum class Key { Backquote, F1, Escape };

// "backquote", "f1", "escape".
const char* ToString(Key key);

}  // namespace Engine
