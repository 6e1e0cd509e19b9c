// Small helpers for building the game's screens in code: rectangles placed by their centre
// in canvas units (origin bottom left), images, labels and buttons in the game's look.
// Used inside a World::BuildScope.
#pragma once

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/TextAlignment.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace Game {

class UiBuilder {
public:
    // --- the palette
    static constexpr glm::vec4 WHITE{1.f, 1.f, 1.f, 1.f};
    static constexpr glm::vec4 OUTLINE{0.08f, 0.05f, 0.2f, 1.f};
    static constexpr glm::vec4 PANEL{0.16f, 0.13f, 0.38f, 0.92f};
    static constexpr glm::vec4 PILL{0.09f, 0.06f, 0.24f, 0.9f};  // counters, darker than the wall
    static constexpr glm::vec4 ORANGE{1.f, 0.55f, 0.12f, 1.f};
    static constexpr glm::vec4 GREEN{0.3f, 0.78f, 0.33f, 1.f};
    static constexpr glm::vec4 PURPLE{0.58f, 0.32f, 0.9f, 1.f};
    static constexpr glm::vec4 GREY{0.5f, 0.5f, 0.56f, 1.f};
    static constexpr glm::vec4 GOLD{1.f, 0.8f, 0.2f, 1.f};
    static constexpr glm::vec4 RED{0.92f, 0.22f, 0.25f, 1.f};
    static constexpr glm::vec4 BLUE{0.22f, 0.5f, 0.95f, 1.f};

    // A rectangle of `size` whose centre is `centre` within the parent's rectangle, counted
    // from the parent's lower left corner.
    static Engine::GameObject& Rect(Engine::World& world, const std::string& name,
                                    Engine::Transform& parent, glm::vec2 centre, glm::vec2 size);
    // The same with an Image of `color` (and `sprite` when not empty), rounded by `radius`.
    static Engine::Image& Image(Engine::World& world, const std::string& name,
                                Engine::Transform& parent, glm::vec2 centre, glm::vec2 size,
                                glm::vec4 color, float radius = 0.f,
                                const std::string& sprite = {});
    // A label filling a rectangle: white, bold, with a dark outline unless told otherwise.
    static Engine::Label& Label(
        Engine::World& world, const std::string& name, Engine::Transform& parent, glm::vec2 centre,
        glm::vec2 size, const std::string& text, float fontSize,
        Engine::HorizontalAlignment align = Engine::HorizontalAlignment::Center);
    // A rounded button with an Image, a BtnSound (a click on press) and, when `caption` is
    // not empty, a label "caption" over it.
    static Engine::Button& Button(Engine::World& world, const std::string& name,
                                  Engine::Transform& parent, glm::vec2 centre, glm::vec2 size,
                                  glm::vec4 color, const std::string& caption,
                                  float fontSize = 56.f, const std::string& sprite = {});
};

}  // namespace Game
