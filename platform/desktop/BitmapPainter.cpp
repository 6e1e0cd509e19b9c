// Coverage from signed distance, and "over" compositing of straight-alpha colours.
#include "platform/desktop/BitmapPainter.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

// Every fill ends in the overload taking a colour function, which turns the shape's distance at
// each pixel centre into coverage and blends the colour over the bitmap. Since each fill
// composites over the earlier ones, the order of calls decides what lies on top.
void BitmapPainter::Fill(const Shape& shape, glm::vec4 color) {
    Fill(shape, [color](glm::vec2) { return color; });
}

void BitmapPainter::Fill(const Shape& shape, const ColorAt& colorAt) {
    const int w = target.GetWidth(), h = target.GetHeight();
    if (w == 0 || h == 0) return;
    const float pixel = 1.f / static_cast<float>(std::min(w, h));
    // Visit only the pixels under the bounds (one pixel of slack for the soft edge).
    const Rect& b = shape.GetBounds();
    const int x0 = std::max(0, static_cast<int>(std::floor(b.min.x * w)) - 1);
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(b.max.x * w)) + 1);
    // Rows count down while the unit square's y goes up, so the upper bound gives the first row:
    // at h = 100, a max.y of 0.75 gives 25 - 1 = 24.
    const int y0 = std::max(0, static_cast<int>(std::floor((1.f - b.max.y) * h)) - 1);
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil((1.f - b.min.y) * h)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p{(x + 0.5f) / w, 1.f - (y + 0.5f) / h};
            // Coverage is 0.5 on the edge itself, 1 from half a pixel inside and 0 from half a
            // pixel outside.
            const float coverage = std::clamp(0.5f - shape.Distance(p) / pixel, 0.f, 1.f);
            if (coverage <= 0.f) continue;
            glm::vec4 src = glm::clamp(colorAt(p), glm::vec4(0.f), glm::vec4(1.f));
            src.a *= coverage;
            const glm::vec4 dst = glm::vec4(target.GetPixel(x, y)) / 255.f;
            // Straight alpha needs the weighted colours divided by the resulting alpha; over a
            // transparent pixel this gives back the source colour undimmed. The test for a > 0
            // avoids dividing by zero.
            const float a = src.a + dst.a * (1.f - src.a);
            const glm::vec3 rgb =
                a > 0.f ? (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1.f - src.a)) / a
                        : glm::vec3(0.f);
            target.SetPixel(x, y, glm::u8vec4(glm::round(glm::vec4(rgb, a) * 255.f)));
        }
    }
}

void BitmapPainter::FillOutlined(const Shape& shape, glm::vec4 fill, glm::vec4 outline,
                                 float width) {
    // The grown shape is painted whole, not as a ring, so a translucent fill shows the outline
    // colour through it.
    Fill(shape.Grow(width), outline);
    Fill(shape, fill);
}

void BitmapPainter::FillGradient(const Shape& shape, glm::vec4 bottom, glm::vec4 top) {
    const Rect b = shape.GetBounds();
    // The lower limit keeps the division below defined for a shape of no height.
    const float span = std::max(b.max.y - b.min.y, 1e-6f);
    Fill(shape, [=](glm::vec2 p) {
        return glm::mix(bottom, top, std::clamp((p.y - b.min.y) / span, 0.f, 1.f));
    });
}

void BitmapPainter::FillParts(const std::vector<Part>& parts, glm::vec4 outline, float width) {
    if (parts.empty()) return;
    if (width > 0.f) {
        Shape all = parts.front().shape;
        // One union is outlined once; separate outlines would blend twice where they overlap if
        // translucent.
        for (size_t i = 1; i < parts.size(); ++i) all = all.Union(parts[i].shape);
        Fill(all.Grow(width), outline);
    }
    for (const Part& part : parts) {
        if (part.top)
            FillGradient(part.shape, part.color, *part.top);
        else
            Fill(part.shape, part.color);
    }
}

}  // namespace Engine
