// Base of the UI components that draw in a canvas rectangle (Image, Label): a colour and
// whether the graphic takes taps. The hit test finds graphics, never bare rectangles, so a
// Button needs a graphic on its object or below it to be tapped. Main thread only.
#pragma once

#include "engine/Component.h"

#include <glm/vec4.hpp>

namespace Engine {

class Graphic : public Component {
public:
    // RGBA, each 0..1; multiplies the sprite or the glyphs.
    glm::vec4 GetColor() const { return color; }
    void SetColor(glm::vec4 c) { color = c; }

    // Whether taps on this graphic's rectangle stop here (and go to the button above it).
    bool IsRaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool target) { raycastTarget = target; }

    // Makes the object's transform a UI rectangle: graphics are laid out by anchors and
    // pivot, whatever the builder set first. Subclasses that override Awake call this.
    void Awake() override;

protected:
    explicit Graphic(bool raycastTargetByDefault) : raycastTarget(raycastTargetByDefault) {}

private:
    glm::vec4 color{1.f};
    bool raycastTarget;
};

}  // namespace Engine
