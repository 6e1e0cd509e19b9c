// The frame every popup template starts from: the popup's root stretched over the canvas
// and dimmed by a veil that takes every tap, a centred rounded panel (the body that the
// show and close animations scale) with a light rim, its title on a ribbon at the top and
// a round close button at its top right. Used inside a World::BuildScope.
#pragma once

#include "engine/Button.h"
#include "engine/GameObject.h"

#include <glm/vec2.hpp>

#include <string>

namespace Game {

class PopupFrame {
public:
    static constexpr float CLOSE_SIZE = 130.f;

    Engine::GameObject& body;
    Engine::Button& close;

    // Builds the frame on `root` (left inactive: the popup shows itself). `size` is the
    // panel's, `centreY` its centre's height above the canvas's middle.
    static PopupFrame Build(Engine::GameObject& root, const std::string& title, glm::vec2 size,
                            float centreY = 0.f);
};

}  // namespace Game
