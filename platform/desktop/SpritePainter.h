// Paints the pictures of sprites by their path: the UI sprites ("UI/coin", "UI/gear", ...)
// and the item icons ("Icons/<Name>"), as simple vector drawings. A sprite's pixels belong
// to the renderer, so this is where they are made. Pictures are painted on first use and
// kept, so textures can be made again after the GL context is lost. Main thread only.
#pragma once

#include "platform/desktop/Bitmap.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class SpritePainter {
public:
    // Side of the square bitmaps, in pixels.
    static constexpr int SIZE = 128;

    enum class Style {
        // The picture fills the image's rectangle in place of its shape.
        Picture,
        // An icon over the image's own shape (a button's rounded rectangle), kept square.
        Badge,
    };

    struct Painted {
        Style style = Style::Picture;
        // Multiplied by the image's colour (white stays the image's colour).
        Bitmap tinted;
        // Drawn over the tinted layer as it is, only faded with the image's alpha.
        Bitmap fixed;
    };

    // The painting for `path`, or nullptr when there is no drawing for it (the renderer
    // then draws a plain shape in the image's colour). The pointer stays valid for the
    // painter's life.
    const Painted* Find(std::string_view path);

    // Every painting made so far, by path.
    const std::map<std::string, std::unique_ptr<Painted>, std::less<>>& GetPainted() const {
        return painted;
    }

private:
    std::map<std::string, std::unique_ptr<Painted>, std::less<>>
        painted;  // null: none for the path
};

}  // namespace Engine
