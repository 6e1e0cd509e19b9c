// What became of a tap aimed at a named object (UISystem::TapObject): whether the hit test
// would carry it to that object's button, and if not, why.
#pragma once

#include <glm/vec2.hpp>

#include <string>

namespace Engine {

enum class TapStatus {
    Ok,           // queued; the button clicks in the next frame's input phase
    NotFound,     // no active object of that name (or the object is hidden)
    NotOnCanvas,  // the object is not a UI rectangle under a canvas
    NoButton,     // neither the object nor any parent has a Button
    OffScreen,    // the centre of the object's rectangle is outside the screen
    Clipped,      // the centre lies outside the viewport of a scroll view above it
    NothingHit,   // no graphic at the centre takes taps (the button has no raycast graphic there)
    Covered,      // another object's graphic takes the tap
    NotInteractable,  // the tap reaches the button, but the button is disabled
};

// The status's name ("Covered").
const char* ToString(TapStatus status);

struct TapResult {
    TapStatus status = TapStatus::NotFound;
    std::string target;             // the name asked for
    glm::vec2 screenPosition{0.f};  // centre of the object's rectangle in pixels, once known
    std::string coveredBy;          // Covered: the name of the object whose graphic takes the tap

    bool IsOk() const { return status == TapStatus::Ok; }
    // One line for logs and drivers: "tap on 'btnSell' not delivered: covered by 'veil'".
    std::string Describe() const;
};

}  // namespace Engine
