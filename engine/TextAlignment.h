// Where a text sits in its box (a label's rectangle, or around a 3D text's origin).
#pragma once

namespace Engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextAlignment {
    HorizontalAlignment horizontal = HorizontalAlignment::Center;
    VerticalAlignment vertical = VerticalAlignment::Middle;

    friend bool operator==(TextAlignment, TextAlignment) = default;
};

}  // namespace Engine
