// A text placed in the 3D scene on an ordinary transform (a height marker over the
// character's head), drawn facing the camera by the renderer. It never takes taps.
// Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Outline.h"
#include "engine/TextAlignment.h"

#include <glm/vec4.hpp>

#include <string>
#include <utility>

namespace Engine {

class Text3D : public Component {
public:
    static constexpr float DEFAULT_CHARACTER_SIZE = 0.25f;

    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }

    // Height of a line in scene units, before the transform's scale. A size that is not
    // a positive number is logged and the old size kept.
    float GetCharacterSize() const { return characterSize; }
    void SetCharacterSize(float size);

    glm::vec4 GetColor() const { return color; }
    void SetColor(glm::vec4 c) { color = c; }

    // Placement of the text block around the transform's position.
    TextAlignment GetAlignment() const { return alignment; }
    void SetAlignment(TextAlignment a) { alignment = a; }

    // The width is in scene units; a negative width counts as 0 (no outline).
    const Outline& GetOutline() const { return outline; }
    void SetOutline(Outline o);

private:
    std::string text;
    float characterSize = DEFAULT_CHARACTER_SIZE;
    glm::vec4 color{1.f};
    TextAlignment alignment;
    Outline outline;
};

}  // namespace Engine
