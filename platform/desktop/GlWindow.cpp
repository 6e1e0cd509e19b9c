// SDL window and GL ES context creation, multisampling chosen by renderer.
#include "platform/desktop/GlWindow.h"

#include "engine/Log.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace Platform {
namespace {

// These must be set before the window is made, because SDL chooses the window's pixel format from
// them. The reset clears what an earlier attempt asked for.
void SetContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

}  // namespace

bool GlWindow::IsSoftwareRenderer(std::string_view renderer) {
    // Looks for the name anywhere in the string, since drivers add details: "llvmpipe (LLVM, 256
    // bits)" matches. The comparison is case-sensitive.
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(name) != std::string_view::npos) return true;
    return false;
}

// Expects no window or context to be held, as both members are overwritten. On success the new
// context is current.
bool GlWindow::Open(const Options& options, int sampleCount, std::string& error) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    SetContextAttributes(sampleCount);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, flags);
    if (window) context = SDL_GL_CreateContext(window);
    if (context) return true;
    // Keeps the first message, so a retry with the same string does not hide why the first attempt
    // failed.
    if (error.empty()) error = SDL_GetError();
    // Drops a window that was made without a context, so the next attempt starts from nothing.
    Close();
    return false;
}

void GlWindow::Close() {
    // The context goes before its window, and the null values afterwards let Close run again
    // without deleting twice.
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
}

GlWindow::GlWindow(const Options& options) {
    // The same GL ES path through EGL that a phone takes.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(
            std::string("DESKTOP: cannot start SDL's video (") + SDL_GetError() +
            "); a display is needed: set DISPLAY, or run under xvfb-run (package xvfb)");
    // The renderer is known only once a context exists: a window without multisampling
    // first, made again with samples when they are wanted (forced, or a hardware GPU).
    std::string firstError;
    const bool forced = options.samples != AUTO_SAMPLES;
    // A negative forced count becomes 0, which means no multisampling.
    const int firstSamples = forced ? std::max(options.samples, 0) : 0;
    // A forced count of 4 that fails is tried again with 0, while an automatic start already uses
    // 0 and gets no second try.
    if (!Open(options, firstSamples, firstError) && firstSamples > 0) Open(options, 0, firstError);
    if (!context) {
        // A constructor that throws does not get its destructor run, so the subsystems are
        // released here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(
            "DESKTOP: cannot make an OpenGL ES 3.0 context (" + firstError +
            "); install Mesa's drivers (packages libgl1-mesa-dri and libegl-mesa0), or run "
            "with LIBGL_ALWAYS_SOFTWARE=1 for the software renderer");
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    glVersion = version ? version : "";
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glRenderer = renderer ? renderer : "";
    // rfind from position 0 is a prefix test: "OpenGL ES 3.2 Mesa" passes and "OpenGL ES 2.0" does
    // not.
    if (glVersion.rfind("OpenGL ES 3", 0) != 0) {
        Close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(
            "DESKTOP: the GL context is '" + glVersion +
            "', not OpenGL ES 3; install Mesa's drivers (packages libgl1-mesa-dri and "
            "libegl-mesa0)");
    }
    const bool software = IsSoftwareRenderer(glRenderer);
    // The sample count is fixed when the window is made, so a hardware renderer needs a new
    // window. A forced count was already tried above and a software renderer stays without
    // samples.
    if (!forced && !software) {
        Close();
        std::string ignored;
        // If the multisampled window fails, a plain one is opened instead; its error is kept apart
        // because that failure is not fatal.
        if (!Open(options, HARDWARE_SAMPLES, ignored) && !Open(options, 0, firstError))
            throw std::runtime_error("DESKTOP: the window cannot be opened again (" + firstError +
                                     ")");
    }
    // The swap interval belongs to the current context, so it is set after the last reopening.
    // vsync ends up true only when it was asked for and SDL accepted it.
    vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (options.vsync && !vsync)
        Engine::Log::Info(
            "DESKTOP: vsync is not available ({}); frames are paced by the target frame rate",
            SDL_GetError());
    GLint sampleBuffers = 0;
    GLint sampleCount = 0;
    // Asks the context what it really has, since the driver may grant a count other than the
    // requested one.
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    glGetIntegerv(GL_SAMPLES, &sampleCount);
    samples = sampleBuffers > 0 ? sampleCount : 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    Engine::Log::Info("DESKTOP: window {} x {} (video driver {}), {}, renderer {}", options.width,
                      options.height, driver ? driver : "unknown", glVersion, glRenderer);
    const char* why = forced     ? "as --samples asks"
                      : software ? "a software renderer; --samples N forces a count"
                                 : "a hardware GPU";
    if (samples > 0)
        Engine::Log::Info("RENDER: {}x multisampling on '{}' ({})", samples, glRenderer, why);
    else
        Engine::Log::Info("RENDER: multisampling off on '{}' ({})", glRenderer, why);
    // SDL can choose these drivers by itself, and everything then seems to work, so the log has to
    // say why no picture appears.
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy"))
        Engine::Log::Warning(
            "DESKTOP: no display was found, so SDL draws off screen: nothing is shown and no input "
            "arrives. Set DISPLAY, or run under xvfb-run (package xvfb)");
}

GlWindow::~GlWindow() {
    // The context and window must go while SDL's video is still running.
    Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last user of SDL also lets go of what SDL keeps beside its subsystems.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

glm::ivec2 GlWindow::GetWindowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

// In pixels, where GetWindowSize is in screen units: at a scale of 2, a window of 800 x 600 can
// have a drawable of 1600 x 1200.
glm::ivec2 GlWindow::GetDrawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return size;
}

// Takes over a context made current elsewhere, which Close will then delete; with none current,
// the held one stays.
void GlWindow::AdoptCurrentContext() {
    if (SDL_GLContext current = SDL_GL_GetCurrentContext()) context = current;
}

// Can wait for the display when vsync is in force, so time measured across it is not all work.
void GlWindow::Swap() {
    SDL_GL_SwapWindow(window);
}

}  // namespace Platform
