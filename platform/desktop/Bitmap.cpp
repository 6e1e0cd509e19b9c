// Pixel access and the two whole-picture conversions of an RGBA bitmap.
#include "platform/desktop/Bitmap.h"

#include <algorithm>

namespace Platform {

// Stores the picture as one byte vector in which pixel (x, y) starts at (y * width + x) * 4,
// channels in the order r, g, b, a. Pixel access and both conversions rely on that layout and on
// the vector keeping width * height * 4 bytes.
Bitmap::Bitmap(int w, int h, glm::u8vec4 color) : width(std::max(w, 0)), height(std::max(h, 0)) {
    data.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < data.size(); i += 4) {
        data[i] = color.r;
        data[i + 1] = color.g;
        data[i + 2] = color.b;
        data[i + 3] = color.a;
    }
}

glm::u8vec4 Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {data[i], data[i + 1], data[i + 2], data[i + 3]};
}

void Bitmap::SetPixel(int x, int y, glm::u8vec4 color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    data[i] = color.r;
    data[i + 1] = color.g;
    data[i + 2] = color.b;
    data[i + 3] = color.a;
}

Bitmap Bitmap::Premultiplied() const {
    Bitmap out = *this;
    for (size_t i = 0; i < out.data.size(); i += 4) {
        const unsigned a = out.data[i + 3];
        // Adding 127 rounds to the nearest value: a channel of 200 at alpha 127 gives 25527 / 255
        // = 100, where plain division would give 99. Alpha 255 leaves the channel unchanged.
        for (size_t c = 0; c < 3; ++c)
            out.data[i + c] = static_cast<std::uint8_t>((out.data[i + c] * a + 127) / 255);
    }
    return out;
}

void Bitmap::FlipRows() {
    const size_t stride = static_cast<size_t>(width) * 4;
    // The two rows close in from both ends, so the middle row of an odd height stays put.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(data.begin() + top * stride, data.begin() + (top + 1) * stride,
                         data.begin() + bottom * stride);
}

}  // namespace Platform
