// Reading the back buffer and writing PNG files through stb_image_write.
#include "platform/desktop/Screenshot.h"

#include "engine/Log.h"

#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

namespace Platform {

Bitmap Screenshot::Capture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    Bitmap image(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.GetData().data());
    image.FlipRows();  // GL reads from the bottom row up
    // The window is opaque whatever alpha the blending left behind.
    for (size_t i = 3; i < image.GetData().size(); i += 4) image.GetData()[i] = 255;
    return image;
}

bool Screenshot::WritePng(const Bitmap& image, const std::filesystem::path& path) {
    if (image.IsEmpty()) {
        Engine::Log::Error("SCREENSHOT: nothing to write to {}: the picture is empty",
                           path.string());
        return false;
    }
    if (!stbi_write_png(path.string().c_str(), image.GetWidth(), image.GetHeight(), 4,
                        image.GetData().data(), image.GetWidth() * 4)) {
        Engine::Log::Error(
            "SCREENSHOT: cannot write {}; check that its folder exists and is writable",
            path.string());
        return false;
    }
    Engine::Log::Info("SCREENSHOT: saved {} ({} x {})", path.string(), image.GetWidth(),
                      image.GetHeight());
    return true;
}

}  // namespace Platform
