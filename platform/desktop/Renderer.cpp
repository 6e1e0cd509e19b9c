// One frame of drawing: clear, scene, UI.
#include "platform/desktop/Renderer.h"

#include "engine/Camera.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/GlCallCounter.h"

#include <GLES3/gl3.h>

namespace Platform {

Renderer::Renderer(std::vector<std::filesystem::path> fontFolders)
    : fonts(std::move(fontFolders)) {}

Renderer::~Renderer() {
    uiPass.Release();
    meshPass.Release();
}

void Renderer::Render(Engine::World& world) {
    const double start = FrameStats::GetThreadCpuSeconds();
    drawCalls = 0;
    const std::uint64_t callsBefore = GlCallCounter::GetCalls();
    const glm::vec2 size = world.GetUI().GetScreenSize();
    const Engine::Rect frame = world.GetUI().GetFrame();
    const Engine::Camera* camera = Engine::Camera::GetMain(world);
    // What to draw, then the GL calls for it.
    if (camera) meshPass.Plan(world, *camera);
    uiList.Collect(world, camera);
    uiPass.Plan(uiList.GetCommands());
    const double planned = FrameStats::GetThreadCpuSeconds();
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
    uiPass.Submit(size, drawCalls);
    const double end = FrameStats::GetThreadCpuSeconds();
    glCalls = static_cast<int>(GlCallCounter::GetCalls() - callsBefore);
    glCallSum += glCalls;
    ++renders;
    planCpuSeconds = planned - start;
    renderCpuSeconds = end - start;
}

void Renderer::OnContextLost() {
    uiPass.Forget();
    meshPass.Forget();
}

}  // namespace Platform
