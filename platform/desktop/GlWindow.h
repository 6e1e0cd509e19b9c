// The desktop window and its OpenGL ES 3.0 context, made through SDL (as on a phone):
// resizable, high-DPI aware, 4x multisampled where the driver can, vsync where available.
// Main thread only.
#pragma once

#include <glm/vec2.hpp>

#include <string>

struct SDL_Window;

namespace Engine {

class GlWindow {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Lifting Game";
        bool vsync = true;
        bool visible = true;
    };

    // Starts SDL's video, opens the window and makes its GL ES 3.0 context current.
    // Throws std::runtime_error with a message saying what to install or set when there is
    // no display or no GL ES 3 context can be made. A missing vsync is logged once.
    explicit GlWindow(const Options& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // The size in window coordinates (what mouse positions use) and in pixels.
    glm::ivec2 GetWindowSize() const;
    glm::ivec2 GetDrawableSize() const;
    bool HasVsync() const { return vsync; }
    // "OpenGL ES 3.2 Mesa ...", for the log.
    const std::string& GetGlVersion() const { return glVersion; }

    // Shows the back buffer.
    void Swap();
    // After a device reset SDL may have made a new context for the window; holds on to the
    // current one, so the window deletes the live context when it closes.
    void AdoptCurrentContext();

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    bool vsync = false;
    std::string glVersion;
};

}  // namespace Engine
