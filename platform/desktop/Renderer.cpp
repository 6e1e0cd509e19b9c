// One frame of drawing: clear, scene, UI.
#include "platform/desktop/Renderer.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/GlCallCounter.h"

#include <GLES3/gl3.h>

#include <optional>
#include <span>

namespace Platform {

Renderer::Renderer(std::vector<std::filesystem::path> fontFolders)
    : fonts(std::move(fontFolders)) {}

Renderer::~Renderer() {
    popupPicture.Release();
    uiPass.Release();
    meshPass.Release();
}

void Renderer::Render(Engine::World& world) {
    const double start = FrameStats::GetThreadCpuSeconds();
    drawCalls = 0;
    usedPopupPicture = false;
    const std::uint64_t callsBefore = GlCallCounter::GetCalls();
    if (!featuresKnown) DetectFeatures();
    const glm::vec2 size = world.GetUI().GetScreenSize();
    const glm::ivec2 pixels(size);
    const Engine::Rect frame = world.GetUI().GetFrame();
    const Engine::Camera* camera = Engine::Camera::GetMain(world);
    if (!programsBuilt) {
        // Every program at once, then the shader compiler is let go: the driver keeps the
        // GLSL built-in functions it compiled them with (6 MB with Mesa) until told so, and
        // nothing is compiled after this frame.
        uiPass.Prepare();
        meshPass.Prepare();
        if (popupPictureAllowed) popupPicture.Prepare();
        glReleaseShaderCompiler();
        programsBuilt = true;
    }
    if (pixels != lastPixels) framesAtSize = 0;
    lastPixels = pixels;
    if (framesAtSize < SETTLE_FRAMES) ++framesAtSize;
    // What to draw, then the GL calls for it.
    if (camera) meshPass.Plan(world, *camera, frame.GetSize());
    uiList.Collect(world, camera);
    const std::span<const UiDrawCommand> commands = uiList.GetCommands();
    const std::optional<size_t> veil = popupPictureAllowed && !popupPicture.IsUnavailable()
                                           ? PopupPicture::FindVeil(commands, frame)
                                           : std::nullopt;
    if (!veil) {
        popupPicture.Invalidate();
        uiPass.Plan(commands);
        planCpuSeconds = FrameStats::GetThreadCpuSeconds() - start;
        DrawScene(camera, size, frame);
        uiPass.Submit(size, drawCalls);
    } else {
        // The veil and what lies under it: the scene's plan, the window and the UI drawn
        // before it; then the popup over the veil.
        const std::span<const UiDrawCommand> under = commands.first(*veil + 1);
        const std::span<const UiDrawCommand> over = commands.subspan(*veil + 1);
        PopupPicture::Keys keys{};
        keys.veil = PopupPicture::HashCommands(commands.subspan(*veil, 1), 0);
        keys.under = PopupPicture::HashCommands(
            under,
            PopupPicture::HashWindow(camera ? meshPass.GetPlanKey(*camera) : 0, size, frame));
        keys.over = PopupPicture::HashCommands(over, 0);
        keys.whole = PopupPicture::Combine(keys.under, keys.over);
        const PopupPicture::Steady steady = popupPicture.Advance(keys);
        const bool showsWhole = popupPicture.Shows(keys.whole, true);
        const bool showsUnder = popupPicture.Shows(keys.under, false);
        const PopupPicture::Stale stale = showsWhole || showsUnder
                                              ? PopupPicture::Stale::No
                                              : popupPicture.MayLayStale(steady, keys);
        glViewport(0, 0, pixels.x, pixels.y);
        if (showsWhole || stale == PopupPicture::Stale::Whole) {
            // Nothing changed at all (or only what lies under the veil, still changing):
            // the window as it was.
            planCpuSeconds = FrameStats::GetThreadCpuSeconds() - start;
            popupPicture.Lay(pixels, drawCalls);
            usedPopupPicture = true;
        } else if (showsUnder || stale == PopupPicture::Stale::Under) {
            uiPass.Plan(over);
            planCpuSeconds = FrameStats::GetThreadCpuSeconds() - start;
            popupPicture.Lay(pixels, drawCalls);
            uiPass.Submit(size, drawCalls);
            usedPopupPicture = true;
            // The popup as it was the frame before: the whole window is kept from now on.
            if (steady.whole && showsUnder) popupPicture.Copy(pixels, keys, true);
        } else {
            // Drawn afresh and copied: up to the veil while the popup over it changes, else
            // the whole window. Not in the first frames after a resize: copied then, the
            // gym showed darker than drawn a few frames later.
            const bool copy = framesAtSize >= SETTLE_FRAMES;
            uiPass.Plan(under);
            planCpuSeconds = FrameStats::GetThreadCpuSeconds() - start;
            DrawScene(camera, size, frame);
            uiPass.Submit(size, drawCalls);
            if (copy && !steady.over) popupPicture.Copy(pixels, keys, false);
            uiPass.Plan(over);
            uiPass.Submit(size, drawCalls);
            if (copy && steady.over) popupPicture.Copy(pixels, keys, true);
        }
    }
    const double end = FrameStats::GetThreadCpuSeconds();
    glCalls = static_cast<int>(GlCallCounter::GetCalls() - callsBefore);
    glCallSum += glCalls;
    ++renders;
    renderCpuSeconds = end - start;
}

void Renderer::DrawScene(const Engine::Camera* camera, glm::vec2 size, const Engine::Rect& frame) {
    if (camera) {
        // The scene inside the UI's frame; its clear (not held to the viewport) fills the
        // bars beside a portrait frame with the camera's background.
        glViewport(static_cast<GLint>(frame.min.x), static_cast<GLint>(frame.min.y),
                   static_cast<GLsizei>(frame.GetSize().x),
                   static_cast<GLsizei>(frame.GetSize().y));
        meshPass.Submit(*camera, frame.GetSize(), drawCalls);  // clears as it draws
        glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    } else {
        glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
        glDepthMask(GL_TRUE);
        glClearColor(DEFAULT_BACKGROUND.r, DEFAULT_BACKGROUND.g, DEFAULT_BACKGROUND.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
}

void Renderer::DetectFeatures() {
    featuresKnown = true;
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);  // an OpenGL ES 2 context leaves it at 0
    bool available = false;
    if (major >= 3) {
        GLuint probe = 0;
        glGenVertexArrays(1, &probe);
        available = probe != 0;
        if (probe) glDeleteVertexArrays(1, &probe);
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    vertexArrays = available && vertexArraysAllowed;
    if (!vertexArrays)
        Engine::Log::Info(
            "RENDER: vertex array objects are not used ({}); every draw sets its vertex "
            "attributes",
            available ? "turned off" : "the GL driver has none");
    meshPass.SetVertexArrays(vertexArrays);
    uiPass.SetVertexArrays(vertexArrays);
}

void Renderer::SetVertexArraysAllowed(bool allowed) {
    if (allowed == vertexArraysAllowed) return;
    vertexArraysAllowed = allowed;
    popupPicture.Release();
    uiPass.Release();
    meshPass.Release();
    featuresKnown = false;
}

void Renderer::SetPopupPictureAllowed(bool allowed) {
    popupPictureAllowed = allowed;
    popupPicture.Invalidate();
}

void Renderer::OnContextLost() {
    programsBuilt = false;
    featuresKnown = false;
    GlProgram::ForgetCurrent();
    popupPicture.Forget();
    uiPass.Forget();
    meshPass.Forget();
}

}  // namespace Platform
