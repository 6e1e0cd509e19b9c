// A 2D shape given by its signed distance (negative inside) in the unit square the sprite
// painter draws in (origin bottom left, y up), with a bounding box that limits the pixels
// a fill has to visit. Shapes combine by union, subtraction and growing.
#pragma once

#include "engine/Rect.h"

#include <glm/vec2.hpp>

#include <functional>
#include <vector>

namespace Engine {

class Shape {
public:
    using DistanceFunction = std::function<float(glm::vec2)>;

    Shape(DistanceFunction distance, Rect bounds) : distance(std::move(distance)), bounds(bounds) {}

    static Shape Circle(glm::vec2 centre, float radius);
    // A rectangle of half extents `half` around `centre`, corners rounded by `radius`,
    // turned by `angle` radians counter-clockwise.
    static Shape Box(glm::vec2 centre, glm::vec2 half, float radius = 0.f, float angle = 0.f);
    // A stroke from a to b with round ends.
    static Shape Segment(glm::vec2 a, glm::vec2 b, float radius);
    // A closed polygon (any winding, simple or not: the even-odd rule decides inside).
    static Shape Polygon(std::vector<glm::vec2> points);

    // The signed distance at `p`: negative inside, 0 on the edge.
    float Distance(glm::vec2 p) const { return distance(p); }
    const Rect& GetBounds() const { return bounds; }

    Shape Union(const Shape& other) const;
    Shape Subtract(const Shape& other) const;
    // The shape grown outwards by `amount` (shrunk for a negative amount).
    Shape Grow(float amount) const;
    // A band of `width` just outside the edge, for outlines drawn over a fill.
    Shape Border(float width) const;

private:
    DistanceFunction distance;
    Rect bounds;
};

}  // namespace Engine
