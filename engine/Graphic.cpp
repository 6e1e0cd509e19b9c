// Shared set-up of UI graphics.
#include "engine/Graphic.h"

#include "engine/Transform.h"

namespace Engine {

void Graphic::Awake() {
    GetTransform().MakeRect();
}

}  // namespace Engine
