// A UI text in a canvas rectangle: the text, its size, colour, alignment in the rectangle,
// weight and outline. Labels do not take taps by default, so counters and floating texts
// never block the buttons under them. Main thread only.
#pragma once

#include "engine/Graphic.h"
#include "engine/Outline.h"
#include "engine/TextAlignment.h"

#include <string>
#include <utility>

namespace Engine {

class Label : public Graphic {
public:
    static constexpr float DEFAULT_FONT_SIZE = 40.f;

    Label() : Graphic(false) {}

    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }

    // Height of a line in canvas units. A size that is not a positive number is logged
    // and the old size kept.
    float GetFontSize() const { return fontSize; }
    void SetFontSize(float size);

    TextAlignment GetAlignment() const { return alignment; }
    void SetAlignment(TextAlignment a) { alignment = a; }
    void SetAlignment(HorizontalAlignment h, VerticalAlignment v) { alignment = {h, v}; }

    bool IsBold() const { return bold; }
    void SetBold(bool b) { bold = b; }

    // The width is in canvas units; a negative width counts as 0 (no outline).
    const Outline& GetOutline() const { return outline; }
    void SetOutline(Outline o);

private:
    std::string text;
    float fontSize = DEFAULT_FONT_SIZE;
    TextAlignment alignment;
    bool bold = false;
    Outline outline;
};

}  // namespace Engine
