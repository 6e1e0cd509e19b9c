// A picture the UI can show: its resource path, its own size in pixels and how the renderer
// lays it on its image. The pixels themselves belong to the renderer, which loads them
// from the picture file at the path ("UI/coin" is drawn from "UI/coin.png").
#pragma once

#include <string>

namespace Engine {

// How a sprite sits on its image.
enum class SpriteStyle {
    // The picture fills the image's rectangle, multiplied by the image's colour.
    Picture,
    // An icon over the image's own shape (a button's rounded rectangle in the image's
    // colour), kept square and drawn in its own colours.
    Badge,
};

struct Sprite {
    std::string path;
    int width = 0;
    int height = 0;
    SpriteStyle style = SpriteStyle::Picture;
    // A second picture drawn over the first in its own colours, only faded with the
    // image's alpha (the dark outline of a tinted picture); empty: none.
    std::string overlay;
};

}  // namespace Engine
