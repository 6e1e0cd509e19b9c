// Places rectangles on a texture page in shelves (rows of the height of their tallest
// rectangle), the way atlases of sprites and rendered texts are filled. Places only: the
// pixels belong to the caller. Everything is kept in fixed-size storage after the first
// shelves, so placing in a steady frame allocates nothing. Main thread only.
#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <vector>

namespace Platform {

class AtlasPacker {
public:
    // A page of `size` pixels; every placed rectangle starts on a multiple of `alignment`.
    explicit AtlasPacker(glm::ivec2 size, int alignment = 1);

    // Where a rectangle of `size` goes (its top left corner, rows from the top), or none
    // when the page has no room left for it (or the size is empty or larger than the page).
    std::optional<glm::ivec2> Place(glm::ivec2 size);
    // Forgets every placed rectangle: the whole page is free again.
    void Clear();

    glm::ivec2 GetSize() const { return size; }

private:
    struct Shelf {
        int top;
        int height;
        int used;  // width taken from the left
    };

    glm::ivec2 size;
    int alignment;
    std::vector<Shelf> shelves;
    int nextTop = 0;
};

}  // namespace Platform
