// Names and descriptions of tap results.
#include "engine/TapResult.h"

#include "engine/Utf8.h"

#include <fmt/format.h>

namespace Engine {

// Turns the outcome of a tap into text: ToString gives the bare status name, Describe a full
// sentence built from the fields of the result. Both switch over the status and keep a fallback
// after the switch for values outside the enumerators.
const char* ToString(TapStatus status) {
    switch (status) {
        case TapStatus::Ok:
            return "Ok";
        case TapStatus::NotFound:
            return "NotFound";
        case TapStatus::NotOnCanvas:
            return "NotOnCanvas";
        case TapStatus::NoButton:
            return "NoButton";
        case TapStatus::OffScreen:
            return "OffScreen";
        case TapStatus::Clipped:
            return "Clipped";
        case TapStatus::NothingHit:
            return "NothingHit";
        case TapStatus::Covered:
            return "Covered";
        case TapStatus::NotInteractable:
            return "NotInteractable";
    }
    return "Unknown";
}

std::string TapResult::Describe() const {
    // The name may come from a script or a configuration: quoted as an excerpt.
    const std::string name = Utf8::Quote(target);
    // Which fields matter depends on the status: the position is used for Ok and OffScreen,
    // coveredBy for Covered alone, and the target name for all of them.
    switch (status) {
        case TapStatus::Ok:
            // Says queued rather than clicked, because the button reacts only in a later input
            // phase.
            return fmt::format("tap on {} queued at ({}, {})", name, screenPosition.x,
                               screenPosition.y);
        case TapStatus::NotFound:
            return fmt::format("tap on {} not delivered: it is hidden or absent", name);
        case TapStatus::NotOnCanvas:
            return fmt::format("tap on {} not delivered: it is not a UI rectangle under a canvas",
                               name);
        case TapStatus::NoButton:
            return fmt::format("tap on {} not delivered: neither it nor a parent has a Button",
                               name);
        case TapStatus::OffScreen:
            // The position is printed so that the reader can see how far outside the screen the
            // centre lies.
            return fmt::format("tap on {} not delivered: its centre ({}, {}) is off the screen",
                               name, screenPosition.x, screenPosition.y);
        case TapStatus::Clipped:
            return fmt::format(
                "tap on {} not delivered: it is scrolled out of its view (scroll first)", name);
        case TapStatus::NothingHit:
            return fmt::format(
                "tap on {} not delivered: nothing at its centre takes taps (give the button "
                "an Image with raycastTarget)",
                name);
        case TapStatus::Covered:
            // The covering object's name is quoted in the same way as the target's.
            return fmt::format("tap on {} not delivered: covered by {}", name,
                               Utf8::Quote(coveredBy));
        case TapStatus::NotInteractable:
            return fmt::format("tap on {} not delivered: the button is not interactable", name);
    }
    // Keeps the function returning a usable line even for a status without a case.
    return fmt::format("tap on {}: unknown result", name);
}

}  // namespace Engine
