// Where a rectangle went among an atlas's pages, and the one search that finds it: the
// sprite and the text atlases of the UI pass differ only in how they make room.
#pragma once

#include <glm/vec2.hpp>

#include <cstddef>
#include <optional>

namespace Platform {

struct AtlasPlacement {
    int page = 0;      // index into the pages searched
    glm::ivec2 at{0};  // the rectangle's top left corner on that page, in pixels
};

// Places `cell` on the first of `pages` (each with an AtlasPacker `packer`) with room for
// it. When none has, calls `makeRoom` once: it readies a page (adds one, or empties one)
// and returns that page's index, and the cell goes there. None when the cell does not fit
// even there; whatever `makeRoom` did stays done.
template <typename Pages, typename MakeRoom>
std::optional<AtlasPlacement> PlaceOnPages(Pages& pages, glm::ivec2 cell, MakeRoom&& makeRoom) {
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (const std::optional<glm::ivec2> at = pages[i].packer.Place(cell))
            return AtlasPlacement{static_cast<int>(i), *at};
    const std::size_t ready = makeRoom();
    if (const std::optional<glm::ivec2> at = pages[ready].packer.Place(cell))
        return AtlasPlacement{static_cast<int>(ready), *at};
    return std::nullopt;
}

}  // namespace Platform
