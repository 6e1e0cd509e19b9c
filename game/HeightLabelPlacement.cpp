// Placing the height label over the head.
#include "game/HeightLabelPlacement.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "game/Character.h"

namespace Game {

// Derives the label's local height and scale from the Character on its parent, keeps its x and z,
// and does nothing without a parent, Character or body.
void HeightLabelPlacement::Update(float /*dt*/) {
    Engine::Transform& label = GetTransform();
    Engine::Transform* parent = label.GetParent();
    const Character* character =
        parent ? parent->GetGameObject().GetComponent<Character>() : nullptr;
    if (!character || !character->body) return;
    const glm::vec3 bodyScale = character->body->GetTransform().GetLocalScale();
    glm::vec3 p = label.GetLocalPosition();
    // At a body scale of 1.5 the lift is 0.8 * 1.5 = 1.2.
    p.y = character->GetHeight() + LIFT * bodyScale.y;
    label.SetLocalPosition(p);
    label.SetLocalScale(bodyScale);
}

}  // namespace Game
