// The desktop renderer: draws the world at the end of each frame with OpenGL ES 3 into the
// current context's back buffer, the 3D scene through the main camera, then the texts
// placed in the scene, then the UI canvases. Uses vertex array objects where the driver has
// them; without them (logged once) every draw sets its vertex attributes. While a popup's veil
// covers the window, the scene, the UI under the veil and the veil are a still picture copied
// back onto the window, and what keeps changing under the veil waits (PopupPicture). Counts its
// draw and GL calls. Every GL object can be made again after the context is lost (OnContextLost),
// from data it keeps. Needs its GL context current whenever it is called, including at destruction;
// main thread only.
#pragma once

#include "engine/IRenderer.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/MeshPass.h"
#include "platform/desktop/PictureLibrary.h"
#include "platform/desktop/PopupPicture.h"
#include "platform/desktop/UiDrawList.h"
#include "platform/desktop/UiPass.h"

#include <glm/vec4.hpp>

#include <filesystem>
#include <vector>

namespace Platform {

class Renderer final : public Engine::IRenderer {
public:
    // The clear colour when the scene has no main camera: the game's deep blue-violet.
    static constexpr glm::vec4 DEFAULT_BACKGROUND{0.2f, 0.16f, 0.45f, 1.f};

    explicit Renderer(
        std::vector<std::filesystem::path> fontFolders = FontLibrary::DefaultFolders());
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws `world` over the whole UI screen size (the drawable's size in pixels).
    void Render(Engine::World& world) override;

    // Draw calls made by the last Render.
    int GetDrawCalls() const { return drawCalls; }
    // GL calls of every kind made by the last Render, and their mean over every Render.
    int GetGlCalls() const { return glCalls; }
    double GetMeanGlCalls() const {
        return renders == 0 ? 0.0 : static_cast<double>(glCallSum) / static_cast<double>(renders);
    }
    // The main thread's CPU seconds in the last Render: all of it, and the part spent
    // working out what to draw (the scene walk, the UI list and its batches; no GL calls).
    double GetRenderCpuSeconds() const { return renderCpuSeconds; }
    double GetPlanCpuSeconds() const { return planCpuSeconds; }
    const MeshPass& GetMeshPass() const { return meshPass; }
    MeshPass& GetMeshPass() { return meshPass; }
    const UiPass& GetUiPass() const { return uiPass; }
    // Whether vertex array objects may be used (on by default, where the driver has them);
    // off, every draw sets its vertex attributes, as on a driver without them. Makes the GL
    // objects again; the context must be current.
    void SetVertexArraysAllowed(bool allowed);
    bool UsesVertexArrays() const { return vertexArrays; }
    // Whether the scene under a popup may be kept as a still picture (on by default), and
    // whether the last Render laid it over the window.
    void SetPopupPictureAllowed(bool allowed);
    bool UsedPopupPicture() const { return usedPopupPicture; }
    const PopupPicture& GetPopupPicture() const { return popupPicture; }

    // The GL context was lost (the phone went to the background): forget every GL object
    // without deleting it; the next Render makes them again.
    void OnContextLost();

    FontLibrary& GetFonts() { return fonts; }
    const UiDrawList& GetUiDrawList() const { return uiList; }

private:
    // The scene (or the clear without a camera) in the UI's frame.
    // Whether the context has vertex array objects (and they are allowed), told to the
    // passes; logged when they are not used.
    void DetectFeatures();
    void DrawScene(const Engine::Camera* camera, glm::vec2 size, const Engine::Rect& frame);

    FontLibrary fonts;
    PictureLibrary pictures;
    UiDrawList uiList{pictures, &fonts};
    MeshPass meshPass;
    UiPass uiPass{fonts};
    bool programsBuilt = false;  // every program built and the shader compiler let go
    PopupPicture popupPicture;
    bool popupPictureAllowed = true;
    bool vertexArraysAllowed = true;
    bool vertexArrays = true;
    bool featuresKnown = false;  // for this context
    // Frames drawn at the window's size, up to SETTLE_FRAMES: the popup picture is copied
    // only once a resized window has settled.
    static constexpr int SETTLE_FRAMES = 8;
    glm::ivec2 lastPixels{0};
    int framesAtSize = 0;
    bool usedPopupPicture = false;
    int drawCalls = 0;
    int glCalls = 0;
    long long glCallSum = 0;
    long long renders = 0;
    double renderCpuSeconds = 0.0;
    double planCpuSeconds = 0.0;
};

}  // namespace Platform
