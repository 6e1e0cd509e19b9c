// Building screen elements in code.
#include "game/UiBuilder.h"

#include "engine/World.h"
#include "framework/BtnSound.h"

namespace Game {

// Builds screen elements in layers: Rect makes the placed object, Image and Label each add one
// component to a Rect, and Button adds its click parts to an Image and, given a caption, a child
// Label. A change to Rect therefore moves everything built here.
Engine::GameObject& UiBuilder::Rect(Engine::World& world, const std::string& name,
                                    Engine::Transform& parent, glm::vec2 centre, glm::vec2 size) {
    Engine::GameObject& o = world.CreateObject(name, &parent);
    Engine::Transform& t = o.GetTransform();
    t.MakeRect();
    // With both anchors on the parent's lower left corner the size delta is the full size, and
    // with the middle pivot the position is the centre: centre (100, 50) and size (80, 40) cover x
    // 60 to 140 and y 30 to 70.
    t.SetAnchors({0.f, 0.f}, {0.f, 0.f});
    t.SetPivot({0.5f, 0.5f});
    t.SetSizeDelta(size);
    t.SetAnchoredPosition(centre);
    return o;
}

Engine::Image& UiBuilder::Image(Engine::World& world, const std::string& name,
                                Engine::Transform& parent, glm::vec2 centre, glm::vec2 size,
                                glm::vec4 color, float radius, const std::string& sprite) {
    Engine::Image& image = *Rect(world, name, parent, centre, size).AddComponent<Engine::Image>();
    image.SetColor(color);
    image.SetCornerRadius(radius);
    if (!sprite.empty()) image.SetSprite(sprite);
    return image;
}

Engine::Label& UiBuilder::Label(Engine::World& world, const std::string& name,
                                Engine::Transform& parent, glm::vec2 centre, glm::vec2 size,
                                const std::string& text, float fontSize,
                                Engine::HorizontalAlignment align) {
    Engine::Label& label = *Rect(world, name, parent, centre, size).AddComponent<Engine::Label>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetBold(true);
    label.SetColor(WHITE);
    label.SetAlignment(align, Engine::VerticalAlignment::Middle);
    // The outline grows with the text: font size 50 gets a width of 4.
    label.SetOutline(Engine::Outline{OUTLINE, fontSize * 0.08f});
    return label;
}

Engine::Button& UiBuilder::Button(Engine::World& world, const std::string& name,
                                  Engine::Transform& parent, glm::vec2 centre, glm::vec2 size,
                                  glm::vec4 color, const std::string& caption, float fontSize,
                                  const std::string& sprite) {
    Engine::Image& image =
        Image(world, name, parent, centre, size, color, std::min(size.x, size.y) * 0.3f, sprite);
    image.SetOutline(Engine::Outline{OUTLINE, 6.f});
    Engine::GameObject& o = image.GetGameObject();
    Engine::Button& button = *o.AddComponent<Engine::Button>();
    o.AddComponent<TesselCommon::BtnSound>();
    // The caption's parent is the button itself, so its centre is half the button's size: (150,
    // 50) on a 300 by 100 button.
    if (!caption.empty())
        Label(world, "caption", o.GetTransform(), size * 0.5f, size, caption, fontSize);
    return button;
}

}  // namespace Game
