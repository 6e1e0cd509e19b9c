// Signed distances of the basic shapes and their combinations.
#include "platform/desktop/Shape.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

Rect Around(glm::vec2 centre, glm::vec2 half) {
    return {centre - half, centre + half};
}

Rect Merge(const Rect& a, const Rect& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

}  // namespace

Shape Shape::Circle(glm::vec2 centre, float radius) {
    return Shape([=](glm::vec2 p) { return glm::length(p - centre) - radius; },
                 Around(centre, glm::vec2(radius)));
}

Shape Shape::Box(glm::vec2 centre, glm::vec2 half, float radius, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // A radius above the shorter half extent would turn the corners inside out. The half extents
    // must not be negative, as std::clamp needs its upper limit to be no less than 0.
    radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
    auto distance = [=](glm::vec2 p) {
        glm::vec2 d = p - centre;
        d = {c * d.x + s * d.y, -s * d.x + c * d.y};  // into the box's own frame
        // Measures from an inner box shrunk by the radius, which is taken off again at the end to
        // round the corners. With half {0.3, 0.2}, radius 0.05 and a point 0.4 right of the
        // centre, q is {0.15, -0.15}, so the distance is 0.15 - 0.05 = 0.1.
        const glm::vec2 q = glm::abs(d) - half + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) -
               radius;
    };
    // Half the diagonal reaches the corners at any angle, so the bounds hold without turning them,
    // though they are looser than needed.
    const float reach = glm::length(half);
    return Shape(distance, Around(centre, glm::vec2(reach)));
}

Shape Shape::Segment(glm::vec2 a, glm::vec2 b, float radius) {
    auto distance = [=](glm::vec2 p) {
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // The nearest place on the stroke, 0 at a and 1 at b; clamping gives the round ends. When
        // a and b coincide it stays 0, which avoids dividing by zero and leaves a circle.
        const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        return glm::length(p - (a + ab * t)) - radius;
    };
    return Shape(distance,
                 {glm::min(a, b) - glm::vec2(radius), glm::max(a, b) + glm::vec2(radius)});
}

Shape Shape::Polygon(std::vector<glm::vec2> points) {
    Rect bounds{glm::vec2(std::numeric_limits<float>::max()),
                glm::vec2(std::numeric_limits<float>::lowest())};
    for (glm::vec2 p : points) bounds = {glm::min(bounds.min, p), glm::max(bounds.max, p)};
    // Without points the loop leaves the minimum above the maximum, so an empty rectangle replaces
    // it.
    if (points.empty()) bounds = {};
    auto distance = [points = std::move(points)](glm::vec2 p) {
        // Fewer than three points enclose nothing: every place is far outside, so a union with
        // this shape changes nothing.
        if (points.size() < 3) return std::numeric_limits<float>::max();
        float nearest = std::numeric_limits<float>::max();
        bool inside = false;
        // j trails i by one and starts at the last point, so the closing edge is covered too.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const glm::vec2 a = points[j], b = points[i];
            const glm::vec2 ab = b - a;
            // The floor under the squared length keeps repeated points from dividing zero by zero.
            const float t =
                std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.f, 1.f);
            nearest = std::min(nearest, glm::length(p - (a + ab * t)));
            // Counts the edges crossed by a ray to the right; an odd count is inside. Comparing
            // both ends with the same strict test counts a shared corner once and skips level
            // edges, so ab.y is never 0 in the division.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ab.x / ab.y)
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
    return Shape(std::move(distance), bounds);
}

Shape Shape::Union(const Shape& other) const {
    // Both functions are captured by value, so the result does not depend on either source shape
    // living on.
    return Shape([a = distance, b = other.distance](glm::vec2 p) { return std::min(a(p), b(p)); },
                 Merge(bounds, other.bounds));
}

Shape Shape::Subtract(const Shape& other) const {
    // Negating b swaps its inside and outside, and the larger distance keeps what is in a but not
    // in b. Cutting cannot extend a shape, so a's bounds still hold.
    return Shape([a = distance, b = other.distance](glm::vec2 p) { return std::max(a(p), -b(p)); },
                 bounds);
}

Shape Shape::Grow(float amount) const {
    return Shape([a = distance, amount](glm::vec2 p) { return a(p) - amount; },
                 {bounds.min - glm::vec2(amount), bounds.max + glm::vec2(amount)});
}

Shape Shape::Border(float width) const {
    const float half = width * 0.5f;
    // Negative only where the source distance lies between 0 and the width. For a width of 0.04, a
    // distance of 0.01 gives -0.01 (in the band), while 0.05 and -0.01 both give 0.01 (outside
    // it).
    return Shape([a = distance, half](glm::vec2 p) { return std::abs(a(p) - half) - half; },
                 {bounds.min - glm::vec2(width), bounds.max + glm::vec2(width)});
}

}  // namespace Engine
