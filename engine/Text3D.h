// A text placed in the 3D scene on an ordinary transform (a height marker over the
// character's head), drawn facing the camera by the renderer. It never takes taps.
// Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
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

    // A screen object (a rectangle of a canvas) the text is kept under: where the
    // projection would draw the text's top above that rectangle's bottom edge less `gap`
    // canvas units, the renderer draws the text lower, just under it, in the same frame.
    // An empty handle (the default), or an object that is not active, keeps none.
    void KeepUnder(Handle<GameObject> object, float gap) {
        keepUnder = object;
        keepUnderGap = gap;
    }
    const Handle<GameObject>& GetKeepUnder() const { return keepUnder; }
    float GetKeepUnderGap() const { return keepUnderGap; }

private:
    std::string text;
    float characterSize = DEFAULT_CHARACTER_SIZE;
    glm::vec4 color{1.f};
    TextAlignment alignment;
    Outline outline;
    Handle<GameObject> keepUnder;
    float keepUnderGap = 0.f;
};

}  // namespace Engine
