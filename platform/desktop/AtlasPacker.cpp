// Shelf placement: the first shelf with room and not too much wasted height, else a new one.
#include "platform/desktop/AtlasPacker.h"

#include <glm/common.hpp>

#include <algorithm>

namespace Platform {
namespace {

int AlignUp(int value, int alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

AtlasPacker::AtlasPacker(glm::ivec2 size, int alignment)
    : size(glm::max(size, glm::ivec2(0))), alignment(std::max(alignment, 1)) {
    shelves.reserve(64);
}

std::optional<glm::ivec2> AtlasPacker::Place(glm::ivec2 want) {
    if (want.x <= 0 || want.y <= 0 || want.x > size.x || want.y > size.y) return std::nullopt;
    const glm::ivec2 aligned(AlignUp(want.x, alignment), AlignUp(want.y, alignment));
    for (Shelf& shelf : shelves) {
        // A shelf much taller than the rectangle would waste its height.
        if (aligned.y > shelf.height || aligned.y * 2 < shelf.height) continue;
        if (shelf.used + want.x > size.x) continue;
        const glm::ivec2 at(shelf.used, shelf.top);
        shelf.used = std::min(size.x, shelf.used + aligned.x);
        return at;
    }
    if (nextTop + want.y > size.y) return std::nullopt;
    shelves.push_back({nextTop, aligned.y, std::min(size.x, aligned.x)});
    const glm::ivec2 at(0, nextTop);
    nextTop = std::min(size.y, nextTop + aligned.y);
    return at;
}

void AtlasPacker::Clear() {
    shelves.clear();
    nextTop = 0;
}

}  // namespace Platform
