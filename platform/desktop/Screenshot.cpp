// Reading the back buffer and writing PNG files row by row.
#include "platform/desktop/Screenshot.h"

#include "engine/Log.h"
#include "platform/desktop/PngFileWriter.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Platform {
namespace {

// The window is opaque whatever alpha the blending left behind.
void MakeOpaque(std::uint8_t* rgba, size_t bytes) {
    // Alpha is the fourth byte of each RGBA pixel, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < bytes; i += 4) rgba[i] = 255;
}

bool Report(PngFileWriter& writer, const std::filesystem::path& path, int width, int height) {
    // The row loops merely stop when a write fails; the result of Finish decides what is logged
    // and returned for both ways of saving.
    if (writer.Finish()) {
        Engine::Log::Info("SCREENSHOT: saved {} ({} x {})", path.string(), width, height);
        return true;
    }
    Engine::Log::Error(
        "SCREENSHOT: cannot write {} ({}); check that its folder exists and is "
        "writable",
        path.string(), writer.GetError());
    return false;
}

}  // namespace

Bitmap Screenshot::Capture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    Bitmap image(width, height);
    // Rows are packed without padding, as the bitmap expects, whatever alignment was set before:
    // with 8, a picture 3 pixels wide would get 16 bytes per row instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.GetData().data());
    image.FlipRows();  // GL reads from the bottom row up
    MakeOpaque(image.GetData().data(), image.GetData().size());
    return image;
}

bool Screenshot::WritePng(const Bitmap& image, const std::filesystem::path& path) {
    if (image.IsEmpty()) {
        Engine::Log::Error("SCREENSHOT: nothing to write to {}: the picture is empty",
                           path.string());
        return false;
    }
    PngFileWriter writer(path, image.GetWidth(), image.GetHeight());
    // Widened before multiplying, so the offsets of a large picture are not computed in int.
    const size_t stride = static_cast<size_t>(image.GetWidth()) * 4;
    for (int y = 0; y < image.GetHeight() && !writer.HasFailed(); ++y)
        writer.WriteRow(image.GetData().data() + static_cast<size_t>(y) * stride);
    return Report(writer, path, image.GetWidth(), image.GetHeight());
}

bool Screenshot::SaveFramebuffer(int width, int height, const std::filesystem::path& path) {
    if (width <= 0 || height <= 0) {
        Engine::Log::Error("SCREENSHOT: nothing to write to {}: the picture is empty",
                           path.string());
        return false;
    }
    PngFileWriter writer(path, width, height);
    const size_t stride = static_cast<size_t>(width) * 4;
    // One buffer serves every band; a picture shorter than BAND_ROWS only allocates its own
    // height.
    std::vector<std::uint8_t> band(stride * static_cast<size_t>(std::min(height, BAND_ROWS)));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Bands from the top of the picture; GL counts rows from the bottom, so each band's
    // last row read is its top.
    for (int top = 0; top < height && !writer.HasFailed(); top += BAND_ROWS) {
        // The last band may be shorter. For a height of 70 the bands hold 32, 32 and 6 rows and
        // are read from GL rows 38, 6 and 0.
        const int rows = std::min(BAND_ROWS, height - top);
        glReadPixels(0, height - top - rows, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        MakeOpaque(band.data(), stride * static_cast<size_t>(rows));
        // Going backwards through the band does the work of Capture's FlipRows, giving the writer
        // its rows from the top down.
        for (int r = rows - 1; r >= 0 && !writer.HasFailed(); --r)
            writer.WriteRow(band.data() + static_cast<size_t>(r) * stride);
    }
    return Report(writer, path, width, height);
}

}  // namespace Platform
