// Building a popup's veil, panel, title ribbon and close button.
#include "game/PopupFrame.h"

#include "engine/World.h"
#include "game/PopupBackdrop.h"
#include "game/UiBuilder.h"

namespace Game {

// Assembles a popup's skeleton under `root`: a full-area veil on the root itself, a centred panel
// with ribbon and close button, and a backdrop component tying the veil's fade to the panel's
// scale. The root is inactive on return, and the caller gets the panel to fill and the button to
// bind.
PopupFrame PopupFrame::Build(Engine::GameObject& root, const std::string& title, glm::vec2 size,
                             float centreY) {
    using UI = UiBuilder;
    Engine::World& world = root.GetWorld();
    root.SetActive(false);
    Engine::Transform& r = root.GetTransform();
    r.MakeRect();
    // Anchors in opposite corners with zero offsets stretch the root over its parent's whole area.
    r.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    r.SetPivot({0.5f, 0.5f});
    r.SetOffsets({0.f, 0.f}, {0.f, 0.f});
    Engine::Image& veil = *root.AddComponent<Engine::Image>();
    veil.SetColor({0.f, 0.f, 0.f, PopupBackdrop::OPACITY});

    Engine::GameObject& body = world.CreateObject("body", &r);
    body.GetTransform().SetRect({0.5f, 0.5f}, {0.f, centreY}, size);
    Engine::Image& panel = *body.AddComponent<Engine::Image>();
    panel.SetColor({0.24f, 0.18f, 0.52f, 1.f});
    panel.SetCornerRadius(56.f);
    panel.SetOutline(Engine::Outline{{0.85f, 0.8f, 1.f, 0.7f}, 8.f});
    Engine::Transform& b = body.GetTransform();

    Engine::Image& ribbon = UI::Image(world, "ribbon", b, {size.x * 0.5f, size.y - 10.f},
                                      {size.x * 0.62f, 120.f}, UI::ORANGE, 36.f);
    ribbon.SetOutline(Engine::Outline{UI::OUTLINE, 6.f});
    ribbon.SetRaycastTarget(false);
    // Half the ribbon's 0.62 width and 120 height, which puts the title in its middle.
    UI::Label(world, "title", ribbon.GetTransform(), {size.x * 0.31f, 60.f}, {size.x * 0.6f, 110.f},
              title, 64.f);

    Engine::Button& close = UI::Button(world, "btnClose", b, {size.x - 40.f, size.y - 40.f},
                                       {CLOSE_SIZE, CLOSE_SIZE}, UI::RED, "X", 60.f);
    // A radius of half the side makes the square button round.
    close.GetGameObject().GetComponent<Engine::Image>()->SetCornerRadius(CLOSE_SIZE * 0.5f);

    PopupBackdrop& backdrop = *root.AddComponent<PopupBackdrop>();
    // PopupBackdrop does nothing until both handles are set.
    backdrop.veil = &veil;
    backdrop.panel = &body;
    return PopupFrame{body, close};
}

}  // namespace Game
