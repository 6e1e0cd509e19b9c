// The outline the renderer draws around an image's shape or a text's glyphs.
#pragma once

#include <glm/vec4.hpp>

namespace Engine {

struct Outline {
    glm::vec4 color{0.f, 0.f, 0.f, 1.f};
    float width = 0.f;  // in the units of the thing outlined; 0: no outline

    bool IsVisible() const { return width > 0.f && color.a > 0.f; }
};

}  // namespace Engine
