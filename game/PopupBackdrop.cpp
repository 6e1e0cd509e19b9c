// The popup veil's fade.
#include "game/PopupBackdrop.h"

#include <algorithm>

namespace Game {

// Derives the veil's alpha from the panel's x scale: 0.5 gives 0.3, and an overshoot to 1.1 stays
// at 0.6.
void PopupBackdrop::Follow() {
    if (!veil || !panel) return;
    const float scale = panel->GetTransform().GetLocalScale().x;
    glm::vec4 color = veil->GetColor();
    color.a = OPACITY * std::clamp(scale, 0.f, 1.f);
    veil->SetColor(color);
}

}  // namespace Game
