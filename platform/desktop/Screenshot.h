// Screenshots: the back buffer read into a bitmap or streamed straight to a PNG file, and
// bitmaps written as PNG files. Capture and SaveFramebuffer need the GL context current;
// main thread only.
#pragma once

#include "platform/desktop/Bitmap.h"

#include <filesystem>

namespace Platform {

class Screenshot {
public:
    // Rows the framebuffer is read in when it goes straight to a file.
    static constexpr int BAND_ROWS = 32;

    // The bound framebuffer's pixels of `width` x `height` from the lower left corner, as
    // a bitmap whose first row is the top of the picture. Empty for a size without area.
    static Bitmap Capture(int width, int height);

    // Writes `image` as a PNG file at `path` (its folder must exist); false, with the
    // reason logged ("SCREENSHOT: ..."), when it cannot be written or the image is empty.
    static bool WritePng(const Bitmap& image, const std::filesystem::path& path);

    // The same picture as WritePng(Capture(width, height), path), read BAND_ROWS rows at a
    // time so that no copy of the whole framebuffer is held.
    static bool SaveFramebuffer(int width, int height, const std::filesystem::path& path);
};

}  // namespace Platform
