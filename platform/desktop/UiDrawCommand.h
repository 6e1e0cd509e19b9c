// One thing the UI pass draws, worked out from the scene in screen pixels (origin bottom
// left, y up): a rounded shape, a sprite's picture or a text, optionally cut to a clip
// rectangle. Texts and paths are views of strings that outlive the frame's list (the
// scene's own, or the list's), so making the list copies no strings.
#pragma once

#include "engine/Image.h"
#include "engine/Outline.h"
#include "engine/Rect.h"
#include "engine/TextAlignment.h"
#include "platform/desktop/Bitmap.h"

#include <glm/vec4.hpp>

#include <string_view>

namespace Platform {

struct UiDrawCommand {
    enum class Kind { Shape, Sprite, Text };

    Kind kind = Kind::Shape;
    // Shape and Sprite: the area drawn. Text: the box the text is aligned in (a point for
    // texts placed in the 3D scene).
    Engine::Rect rect;
    glm::vec4 color{1.f};
    // Nothing outside `clip` is drawn when `clipped` (a scrolling list's viewport).
    bool clipped = false;
    Engine::Rect clip;

    // --- Shape
    float cornerRadius = 0.f;
    Engine::Outline outline;  // width in pixels

    // --- Shape and Sprite: partial fill, measured across fillRect (the image's rectangle)
    Engine::FillMethod fillMethod = Engine::FillMethod::None;
    Engine::FillOrigin fillOrigin = Engine::FillOrigin::Left;
    float fillAmount = 1.f;
    bool fillClockwise = true;
    Engine::Rect fillRect;

    // --- Sprite: the picture, multiplied by the colour, and an optional overlay drawn over
    // it in its own colours, faded with the colour's alpha. The pictures belong to the
    // picture library and outlive the command; their paths name them in texture caches.
    std::string_view spritePath;
    const Bitmap* picture = nullptr;
    std::string_view overlayPath;  // empty: no overlay
    const Bitmap* overlay = nullptr;

    // --- Text
    std::string_view text;
    float pixelSize = 0.f;  // pixels per em
    bool bold = false;
    Engine::TextAlignment alignment;
    Engine::Outline textOutline;  // width in pixels
};

}  // namespace Platform
