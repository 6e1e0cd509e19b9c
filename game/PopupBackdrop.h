// The dark veil behind a popup: it fades with the popup's panel as the panel scales in and
// out, up to its full opacity when the panel stands at its own size. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Image.h"

namespace Game {

class PopupBackdrop : public Engine::Component {
public:
    static constexpr float OPACITY = 0.6f;

    Engine::Handle<Engine::Image> veil;
    Engine::Handle<Engine::GameObject> panel;

    void Awake() override { Follow(); }
    void Update(float) override { Follow(); }

private:
    void Follow();
};

}  // namespace Game
