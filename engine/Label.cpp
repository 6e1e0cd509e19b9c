// Checks on label settings.
#include "engine/Label.h"

#include "engine/Log.h"

#include <cmath>

namespace Engine {

// Refuses a bad font size by keeping the old one, but turns a bad outline width into 0.
void Label::SetFontSize(float size) {
    // The negated comparison also catches NaN; infinity needs isfinite.
    if (!(size > 0.f) || !std::isfinite(size)) {
        Log::Warning("UI: label '{}' font size {} is not a positive number; keeping {}", GetName(),
                     size, fontSize);
        return;
    }
    fontSize = size;
}

void Label::SetOutline(Outline o) {
    o.width = o.width > 0.f ? o.width : 0.f;
    outline = o;
}

}  // namespace Engine
