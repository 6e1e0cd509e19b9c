// Checks on 3D text settings.
#include "engine/Text3D.h"

#include "engine/Log.h"

#include <cmath>

namespace Engine {

// Filters 3D text settings before they are stored: a bad character size leaves the old one in
// place.
void Text3D::SetCharacterSize(float size) {
    if (!(size > 0.f) || !std::isfinite(size)) {
        Log::Warning("UI: 3D text '{}' character size {} is not a positive number; keeping {}",
                     GetName(), size, characterSize);
        return;
    }
    characterSize = size;
}

void Text3D::SetOutline(Outline o) {
    // NaN fails the comparison too and becomes 0.
    o.width = o.width > 0.f ? o.width : 0.f;
    outline = o;
}

}  // namespace Engine
