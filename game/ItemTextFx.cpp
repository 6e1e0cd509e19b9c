// Showing one floating text.
#include "game/ItemTextFx.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/TweenManager.h"
#include "engine/World.h"

#include <glm/vec3.hpp>

namespace Game {

// Restarts the label's object at a random offset around its parent and hands the rise to the
// world's tween manager, whose completion callback hides it again.
void ItemTextFx::Show(const std::string& text) {
    Engine::Label& label = *textValue;
    label.SetText(text);
    Engine::GameObject& object = label.GetGameObject();
    object.SetActive(true);

    Engine::Transform& transform = object.GetTransform();
    const glm::vec3 start{Engine::Random::Range(-SPREAD_X, SPREAD_X),
                          Engine::Random::Range(-SPREAD_Y, SPREAD_Y), 0.f};
    transform.SetLocalPosition(start);
    // The end is computed from start, so a text placed at y 120 stops at 170. The callback holds a
    // handle because the object may be gone when the movement ends.
    GetWorld().GetTweens().MoveLocal(
        transform, start + glm::vec3(0.f, RISE, 0.f), SHOW_SECONDS,
        {.onComplete = [handle = Engine::Handle<Engine::GameObject>(&object)] {
            if (handle) handle->SetActive(false);
        }});
}

void ItemTextFx::SetText(const std::string& text) {
    textValue->SetText(text);
}

}  // namespace Game
