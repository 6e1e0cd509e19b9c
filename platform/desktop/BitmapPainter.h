// Paints shapes into a bitmap with smooth (one pixel wide) edges, compositing each fill
// over what is there. The bitmap is addressed as the unit square, origin bottom left,
// y up, whatever its size in pixels.
#pragma once

#include "platform/desktop/Bitmap.h"
#include "platform/desktop/Shape.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace Engine {

class BitmapPainter {
public:
    // Colours are RGBA, 0..1, straight alpha.
    using ColorAt = std::function<glm::vec4(glm::vec2 unitPosition)>;

    // One part of a drawing: a shape in a colour, or in a vertical gradient up to `top`.
    struct Part {
        Shape shape;
        glm::vec4 color;
        std::optional<glm::vec4> top;
    };

    explicit BitmapPainter(Bitmap& target) : target(target) {}

    void Fill(const Shape& shape, glm::vec4 color);
    // A fill whose colour varies over the square (gradients, shading).
    void Fill(const Shape& shape, const ColorAt& color);
    // The shape with a band of `width` around it in `outline`, under the fill.
    void FillOutlined(const Shape& shape, glm::vec4 fill, glm::vec4 outline, float width);
    // A vertical gradient from `bottom` to `top` across the shape's bounds.
    void FillGradient(const Shape& shape, glm::vec4 bottom, glm::vec4 top);
    // A drawing of several parts with one outline of `width` around all of them (skipped
    // for a width of 0), then the parts in order.
    void FillParts(const std::vector<Part>& parts, glm::vec4 outline, float width);

private:
    Bitmap& target;
};

}  // namespace Engine
