// Screenshots: the back buffer read into a bitmap, and bitmaps written as PNG files.
// Capture needs the GL context current; main thread only.
#pragma once

#include "platform/desktop/Bitmap.h"

#include <filesystem>

namespace Platform {

class Screenshot {
public:
    // The bound framebuffer's pixels of `width` x `height` from the lower left corner, as
    // a bitmap whose first row is the top of the picture. Empty for a size without area.
    static Bitmap Capture(int width, int height);

    // Writes `image` as a PNG file at `path` (its folder must exist); false, with the
    // reason logged ("SCREENSHOT: ..."), when it cannot be written or the image is empty.
    static bool WritePng(const Bitmap& image, const std::filesystem::path& path);
};

}  // namespace Platform
