// A UI viewport whose content (a child rectangle hung from the viewport's top edge) moves
// up and down by drags and the mouse wheel. The viewport clips: what lies outside its
// rectangle is neither drawn (the renderer cuts it off) nor tapped (the hit test passes
// it by). Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Rect.h"

#include <glm/vec2.hpp>

namespace Engine {

class ScrollView : public Component {
public:
    // The moving rectangle; its height is what can be scrolled through.
    Handle<GameObject> content;

    // Hangs the content from the viewport's top edge at the current offset.
    void Awake() override;

    // Moves the content by `canvasDelta.y` canvas units (y up: a drag upwards shows what
    // lies further down), kept between the top and the bottom of the content.
    void ScrollBy(glm::vec2 canvasDelta);
    // How far the content is moved up from its top position, in canvas units.
    float GetScrollOffset() const { return offset; }
    // Clamped to 0..GetMaxScrollOffset().
    void SetScrollOffset(float value);
    // The content's height beyond the viewport's, 0 when it all fits.
    float GetMaxScrollOffset() const;

    // The viewport in canvas units: the clip rectangle of everything below it.
    Rect GetClipRect() const;

private:
    void Place();

    float offset = 0.f;
};

}  // namespace Engine
