// The render pass's CPU side on the game scene, without GL: the scene walk and ground
// shadows of the mesh pass, the UI draw list (with text fitting), the popup picture's veil
// and hash of it with what lies under it, and the batches, on the game screen or with the item bag
// open over it. For the allocation tests and the render
// benchmark; the program links the desktop platform library.
#pragma once

#include "apps/GameDriver.h"
#include "engine/Camera.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/MeshPass.h"
#include "platform/desktop/PictureLibrary.h"
#include "platform/desktop/PopupPicture.h"
#include "platform/desktop/UiBatcher.h"
#include "platform/desktop/UiDrawList.h"
#include "platform/local/FileResourceReader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace Testing {

class GameRenderPlan {
public:
    // Two seconds into the game, with the bag's show animation ended when `bagOpen`, and
    // planned twice so pictures are loaded, texts measured and buffers grown. Throws
    // std::runtime_error when the scene cannot be set up so.
    explicit GameRenderPlan(bool bagOpen) {
        Engine::WorldOptions options;
        options.screenSize = {540.f, 960.f};
        options.resourceReader = std::make_unique<Platform::FileResourceReader>(
            std::vector<std::filesystem::path>{LIFT_RESOURCE_DIR, LIFT_BUILT_RESOURCE_DIR});
        world = std::make_unique<Engine::World>(std::move(options));
        if (auto error = Apps::GameDriver::StartGame(*world, {.scene = "Game"}))
            throw std::runtime_error(*error);
        for (int i = 0; i < 120; ++i) world->Step(1.f / 60.f);
        if (bagOpen) {
            Apps::GameDriver game(*world);
            if (auto error = game.GetHooks().tap("GameController.btnBag"))
                throw std::runtime_error(*error);
            for (int i = 0; i < 60; ++i) world->Step(1.f / 60.f);
        }
        camera = Engine::Camera::GetMain(*world);
        if (!camera) throw std::runtime_error("the game scene has no main camera");
        list = std::make_unique<Platform::UiDrawList>(pictures, &fonts);
        Plan();
        Plan();
    }

    // One frame's plan: meshes, the UI list, the popup's veil and what lies under it (as
    // the renderer works it out), the batches of what is drawn.
    void Plan() {
        meshes.Plan(*world, *camera, world->GetUI().GetFrame().GetSize());
        list->Collect(*world, camera);
        const std::span<const Platform::UiDrawCommand> commands = list->GetCommands();
        veil = Platform::PopupPicture::FindVeil(commands, world->GetUI().GetFrame());
        if (!veil) {
            batcher.Build(commands, images);
            return;
        }
        underVeil = Platform::PopupPicture::HashCommands(
            commands.first(*veil + 1),
            Platform::PopupPicture::HashWindow(meshes.GetPlanKey(*camera),
                                               world->GetUI().GetScreenSize(),
                                               world->GetUI().GetFrame()));
        batcher.Build(commands.subspan(*veil + 1), images);
    }
    // Whether the last Plan found a popup's veil, and the hash of it with what lies under it.
    bool FoundVeil() const { return veil.has_value(); }
    std::uint64_t GetUnderVeil() const { return underVeil; }

    const Platform::MeshPass& GetMeshes() const { return meshes; }
    const Platform::UiDrawList& GetList() const { return *list; }
    const Platform::UiBatcher& GetBatcher() const { return batcher; }

private:
    // Atlas places as the UI pass answers them once every picture is in its atlas.
    class PlacedImages final : public Platform::UiBatcher::ImageSource {
    public:
        bool FindSprite(const Platform::UiDrawCommand& c,
                        Platform::UiBatcher::Region& out) override {
            out = {};
            out.uv = {{0.f, 0.f}, {0.125f, 0.125f}};
            out.uv1 = out.uv;
            out.width = out.height = c.picture ? c.picture->GetWidth() : 0;
            return c.picture != nullptr;
        }
        bool FindText(std::string_view text, int pixelSize, int, bool,
                      Platform::UiBatcher::Region& out) override {
            out = {};
            out.uv = {{0.f, 0.f}, {0.1f, 0.05f}};
            out.width = static_cast<int>(text.size()) * pixelSize / 2;
            out.height = pixelSize;
            out.padding = 2;
            return true;
        }
    };

    std::unique_ptr<Engine::World> world;
    const Engine::Camera* camera = nullptr;
    Platform::FontLibrary fonts;
    Platform::PictureLibrary pictures;
    std::unique_ptr<Platform::UiDrawList> list;
    Platform::MeshPass meshes;
    Platform::UiBatcher batcher;
    PlacedImages images;
    std::optional<size_t> veil;
    std::uint64_t underVeil = 0;
};

}  // namespace Testing
