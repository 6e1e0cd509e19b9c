// Something that reacts to a finger going down on its object, before the tap's click (a
// button's press sound, a hold-to-charge control). A component inherits it beside
// Component; the UI finds it by walking up from the graphic under the finger.
#pragma once

namespace Engine {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    // Called on the main thread during the frame's input phase, before any click of the
    // same tap. An exception escaping it is logged; the tap goes on to its click.
    virtual void OnPointerDown() = 0;
};

}  // namespace Engine
