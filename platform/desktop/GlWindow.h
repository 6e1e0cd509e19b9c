// The desktop window and its OpenGL ES 3.0 context, made through SDL (as on a phone):
// resizable, high-DPI aware, vsync where available. Multisampling is chosen by renderer:
// 4x on a hardware GPU, off on a software rasteriser (where every sample costs CPU time),
// unless the options force a count; the choice is logged once. Main thread only.
#pragma once

#include <glm/vec2.hpp>

#include <string>
#include <string_view>

struct SDL_Window;

namespace Platform {

class GlWindow {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Lifting Game";
        bool vsync = true;
        bool visible = true;
        // Samples per pixel; AUTO_SAMPLES: chosen by renderer.
        int samples = AUTO_SAMPLES;
    };
    static constexpr int AUTO_SAMPLES = -1;
    static constexpr int HARDWARE_SAMPLES = 4;

    // Whether a GL_RENDERER string names one of Mesa's software rasterisers
    // ("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "swrast").
    static bool IsSoftwareRenderer(std::string_view renderer);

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
    // "llvmpipe (LLVM ...)", the GL_RENDERER string.
    const std::string& GetGlRenderer() const { return glRenderer; }
    // Samples per pixel of the window's framebuffer (0: not multisampled).
    int GetSamples() const { return samples; }

    // Shows the back buffer.
    void Swap();
    // After a device reset SDL may have made a new context for the window; holds on to the
    // current one, so the window deletes the live context when it closes.
    void AdoptCurrentContext();

private:
    bool Open(const Options& options, int sampleCount, std::string& error);
    void Close();

    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    bool vsync = false;
    int samples = 0;
    std::string glVersion;
    std::string glRenderer;
};

}  // namespace Platform
