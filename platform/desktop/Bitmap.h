// An RGBA picture in memory, 8 bits a channel, straight (not premultiplied) alpha, rows
// from the top down: loaded pictures, rendered text and screenshots.
#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace Platform {

class Bitmap {
public:
    Bitmap() = default;
    // A picture of `width` x `height` (negative sizes count as 0) filled with `color`.
    Bitmap(int width, int height, glm::u8vec4 color = {0, 0, 0, 0});

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    bool IsEmpty() const { return width == 0 || height == 0; }

    // The pixel at column x, row y (0 is the top row). Coordinates outside answer a
    // transparent black pixel; writes outside are ignored.
    glm::u8vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, glm::u8vec4 color);

    // width * height * 4 bytes, row after row from the top.
    const std::vector<std::uint8_t>& GetData() const { return data; }
    std::vector<std::uint8_t>& GetData() { return data; }

    // A copy with every colour multiplied by its alpha, as GL blending of filtered
    // textures wants it.
    Bitmap Premultiplied() const;
    // Turns rows bottom-up into top-down (GL reads pixels from the bottom row).
    void FlipRows();

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> data;
};

}  // namespace Platform
