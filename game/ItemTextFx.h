// One floating text of the game screen: shows a text at a random place and lets it drift
// upward for a second, then hides it. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Label.h"

#include <string>

namespace Game {

class ItemTextFx : public Engine::Component {
public:
    // Half the spread of the start place around the text's parent, in its local units.
    static constexpr float SPREAD_X = 200.f;
    static constexpr float SPREAD_Y = 300.f;
    static constexpr float RISE = 50.f;
    static constexpr float SHOW_SECONDS = 1.f;

    // --- set in the scene
    Engine::Handle<Engine::Label> textValue;

    // Writes `text` to textValue, makes its object active at a random local position (x
    // within +-SPREAD_X, y within +-SPREAD_Y, z 0) and moves it RISE units up over one
    // second of game time (default ease), then makes it inactive. Showing again while it
    // moves starts the new movement at once; the earlier one is not stopped. Throws
    // Engine::MissingObjectError when textValue is absent.
    void Show(const std::string& text);
    // Only writes `text` to textValue. Throws Engine::MissingObjectError when it is absent.
    void SetText(const std::string& text);
};

}  // namespace Game
