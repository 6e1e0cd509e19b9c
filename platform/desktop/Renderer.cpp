// One frame of drawing: clear, scene, UI.
#include "platform/desktop/Renderer.h"

#include "engine/Camera.h"
#include "engine/UISystem.h"
#include "engine/World.h"

#include <GLES3/gl3.h>

namespace Engine {

Renderer::Renderer(std::vector<std::filesystem::path> fontFolders)
    : fonts(std::move(fontFolders)) {}

Renderer::~Renderer() {
    uiPass.Release();
    meshPass.Release();
}

void Renderer::Render(World& world) {
    drawCalls = 0;
    const glm::vec2 size = world.GetUI().GetScreenSize();
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    const Camera* camera = Camera::GetMain(world);
    const glm::vec4 background = DEFAULT_BACKGROUND;
    if (camera) {
        meshPass.Draw(world, *camera, size, drawCalls);  // clears as it draws
    } else {
        glDepthMask(GL_TRUE);
        glClearColor(background.r, background.g, background.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    uiList.Collect(world, camera);
    uiPass.Draw(uiList.GetCommands(), size, drawCalls);
}

void Renderer::OnContextLost() {
    uiPass.Forget();
    meshPass.Forget();
}

}  // namespace Engine
