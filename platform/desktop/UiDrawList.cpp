// Walking the canvases and the scene's texts into draw commands.
#include "platform/desktop/UiDrawList.h"

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Resources.h"
#include "engine/ScrollView.h"
#include "engine/Text3D.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace Platform {
namespace {

// A colour darkened by `shade` (1 leaves it), its alpha kept.
glm::vec4 Shaded(glm::vec4 color, float shade) {
    return {color.r * shade, color.g * shade, color.b * shade, color.a};
}

bool HasCaption(const Engine::GameObject& object) {
    for (const Engine::Transform* child : object.GetTransform().GetChildren()) {
        const Engine::GameObject& c = child->GetGameObject();
        if (!c.IsActiveInHierarchy()) continue;
        if (const Engine::Label* label = c.GetComponent<Engine::Label>();
            label && !label->GetText().empty())
            return true;
    }
    return false;
}

// `text` without its last character (a whole UTF-8 sequence) and the spaces before it.
void DropLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

constexpr const char* ELLIPSIS = "\u2026";

// A badge icon's side as a share of its image's shorter side, alone on the image.
constexpr float BADGE_ICON_SHARE = 0.66f;
// An image at least this many times as wide as high has room for the icon beside its
// caption, at its left end: a side of this share of the image's height, centred this share
// of the height from the left edge.
constexpr float BADGE_WIDE_ASPECT = 1.5f;
constexpr float BADGE_BESIDE_CAPTION_SHARE = 0.62f;
constexpr float BADGE_BESIDE_CAPTION_CENTRE = 0.42f;
// Behind the caption of a squarish image: large, and faint enough for the caption to read.
constexpr float BADGE_BEHIND_CAPTION_SHARE = 0.8f;
constexpr float BADGE_BEHIND_CAPTION_OPACITY = 0.4f;

}  // namespace

UiDrawList::BadgeIcon UiDrawList::PlaceBadgeIcon(const Engine::Rect& r, bool hasCaption) {
    const glm::vec2 size = r.GetSize();
    const float shortSide = std::min(size.x, size.y);
    glm::vec2 centre = r.GetCenter();
    float side = shortSide * BADGE_ICON_SHARE;
    float opacity = 1.f;
    if (hasCaption && size.x >= BADGE_WIDE_ASPECT * size.y) {
        side = size.y * BADGE_BESIDE_CAPTION_SHARE;
        centre.x = r.min.x + size.y * BADGE_BESIDE_CAPTION_CENTRE;
    } else if (hasCaption) {
        // No room beside the caption: a large faint icon behind it.
        side = shortSide * BADGE_BEHIND_CAPTION_SHARE;
        opacity = BADGE_BEHIND_CAPTION_OPACITY;
    }
    return {{centre - glm::vec2(side * 0.5f), centre + glm::vec2(side * 0.5f)}, opacity};
}

float UiDrawList::SceneTextTop(float centreY, float pixelSize, float outlinePixels) {
    // A line's box stands a little over half its size above its middle.
    return centreY + SCENE_TEXT_HALF_LINE * pixelSize + outlinePixels;
}

void UiDrawList::Collect(Engine::World& world, const Engine::Camera* camera) {
    commands.clear();
    shortenedUsed = 0;
    if (camera) CollectSceneTexts(world, *camera);
    world.GetUI().GetCanvases(canvases);
    for (Engine::Canvas* canvas : canvases)
        Visit(canvas->GetTransform(), *canvas, Press{}, world.GetResources());
    DropCovered();
}

void UiDrawList::DropCovered() {
    // Walking from the top down: an opaque plain shape hides, inside its rounded corners,
    // everything drawn before it, as a popup's panel hides the screen under it. The two
    // buffers keep their room from frame to frame.
    covers.clear();
    hidden.assign(commands.size(), 0);
    for (size_t i = commands.size(); i-- > 0;) {
        const UiDrawCommand& c = commands[i];
        const bool point = c.rect.min == c.rect.max;  // a scene text, of unknown extent
        float margin = c.outline.width + 2.f;
        if (c.kind == UiDrawCommand::Kind::Text) margin = c.pixelSize + c.textOutline.width;
        const Engine::Rect extent{c.rect.min - glm::vec2(margin), c.rect.max + glm::vec2(margin)};
        if (!point && std::any_of(covers.begin(), covers.end(), [&](const Engine::Rect& cover) {
                return cover.Contains(extent.min) && cover.Contains(extent.max);
            })) {
            hidden[i] = 1;
            continue;
        }
        if (c.kind == UiDrawCommand::Kind::Shape && c.color.a >= 1.f &&
            c.fillMethod == Engine::FillMethod::None) {
            // Inside the rounded corners: the largest square-cornered rectangle, and the two
            // bands between opposite corners (a wide panel's sides), within the clip when
            // clipped.
            const float radius =
                std::min(c.cornerRadius, 0.5f * std::min(c.rect.GetSize().x, c.rect.GetSize().y));
            const float inset = radius * 0.3f;
            const Engine::Rect inside[3] = {
                {c.rect.min + glm::vec2(inset), c.rect.max - glm::vec2(inset)},
                {c.rect.min + glm::vec2(0.f, radius), c.rect.max - glm::vec2(0.f, radius)},
                {c.rect.min + glm::vec2(radius, 0.f), c.rect.max - glm::vec2(radius, 0.f)}};
            for (Engine::Rect inner : inside) {
                if (c.clipped)
                    inner = {glm::max(inner.min, c.clip.min), glm::min(inner.max, c.clip.max)};
                if (inner.min.x < inner.max.x && inner.min.y < inner.max.y) covers.push_back(inner);
                if (radius <= 0.f) break;  // all three the same
            }
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (hidden[i]) continue;
        if (kept != i) commands[kept] = std::move(commands[i]);
        ++kept;
    }
    commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(kept), commands.end());
}

void UiDrawList::CollectSceneTexts(Engine::World& world, const Engine::Camera& camera) {
    const float screenHeight = world.GetUI().GetFrame().GetSize().y;
    world.ForEachObject([&](Engine::GameObject& object) {
        const Engine::Text3D* text = object.GetComponent<Engine::Text3D>();
        if (!text || text->GetText().empty()) return true;
        const Engine::Transform& t = object.GetTransform();
        const glm::vec3 screen = camera.WorldToScreenPoint(t.GetPosition());
        if (screen.z <= camera.GetNearClipPlane()) return true;  // behind or too close
        const float pixelsPerUnit =
            camera.IsOrthographic()
                ? screenHeight / (2.f * camera.GetOrthographicSize())
                : screenHeight /
                      (2.f * screen.z * std::tan(glm::radians(camera.GetFieldOfView()) * 0.5f));
        const float unitsToPixels = pixelsPerUnit * std::abs(t.GetLossyScale().y);
        UiDrawCommand c;
        c.kind = UiDrawCommand::Kind::Text;
        c.rect = {glm::vec2(screen), glm::vec2(screen)};
        c.color = text->GetColor();
        c.text = text->GetText();
        c.pixelSize = text->GetCharacterSize() * unitsToPixels;
        c.bold = true;
        c.alignment = text->GetAlignment();
        c.textOutline = text->GetOutline();
        c.textOutline.width *= unitsToPixels;
        if (const Engine::GameObject* above = text->GetKeepUnder().Get();
            above && above->IsActiveInHierarchy() && above->GetTransform().IsRect()) {
            if (const Engine::Canvas* canvas = Engine::Canvas::Of(*above)) {
                const float limit =
                    canvas->CanvasToScreen(above->GetTransform().GetWorldRect()).min.y -
                    text->GetKeepUnderGap() * canvas->GetScaleFactor();
                const float outline = c.textOutline.IsVisible() ? c.textOutline.width : 0.f;
                const float top = SceneTextTop(c.rect.min.y, c.pixelSize, outline);
                if (top > limit) c.rect.min.y = c.rect.max.y = c.rect.min.y - (top - limit);
            }
        }
        if (c.pixelSize >= 1.f) commands.push_back(std::move(c));
        return true;
    });
}

void UiDrawList::Visit(Engine::Transform& node, const Engine::Canvas& canvas, Press press,
                       const Engine::Resources& resources) {
    Engine::GameObject& object = node.GetGameObject();
    if (!object.IsActiveInHierarchy()) return;
    if (const Engine::Button* button = object.GetComponent<Engine::Button>()) {
        const float s = button->GetPressScale();
        if (s != 1.f) {
            const Engine::Rect r =
                node.IsRect() ? canvas.CanvasToScreen(node.GetWorldRect()) : Engine::Rect{};
            const glm::vec2 pivot = r.min + r.GetSize() * node.GetPivot();
            // First about the pivot, then by the presses above.
            press.offset = pivot * (1.f - s) * press.scale + press.offset;
            press.scale *= s;
            press.shade *= 1.f - Engine::Button::PRESSED_DARKEN * button->GetPressAmount();
        }
    }
    if (const Engine::ScrollView* view = object.GetComponent<Engine::ScrollView>()) {
        Engine::Rect r = press.Apply(canvas.CanvasToScreen(view->GetClipRect()));
        if (press.clipped) r = {glm::max(r.min, press.clip.min), glm::min(r.max, press.clip.max)};
        press.clipped = true;
        press.clip = r;
    }
    for (const auto& component : object.GetComponents()) {
        if (const auto* image = dynamic_cast<const Engine::Image*>(component.get()))
            AddImage(*image, canvas, press, resources);
        else if (const auto* label = dynamic_cast<const Engine::Label*>(component.get()))
            AddLabel(*label, canvas, press);
    }
    for (Engine::Transform* child : node.GetChildren()) {
        // A nested canvas draws in its own turn.
        if (child->GetGameObject().GetComponent<Engine::Canvas>()) continue;
        Visit(*child, canvas, press, resources);
    }
}

void UiDrawList::AddImage(const Engine::Image& image, const Engine::Canvas& canvas,
                          const Press& press, const Engine::Resources& resources) {
    if (image.GetColor().a <= 0.f) return;
    const Engine::Transform& t = image.GetTransform();
    const Engine::Rect rect = press.Apply(canvas.CanvasToScreen(t.GetWorldRect()));
    const glm::vec2 size = rect.GetSize();
    if (!(size.x > 0.f && size.y > 0.f)) return;
    if (image.GetFillMethod() != Engine::FillMethod::None && image.GetFillAmount() <= 0.f) return;
    if (press.clipped && (rect.max.x < press.clip.min.x || rect.min.x > press.clip.max.x ||
                          rect.max.y < press.clip.min.y || rect.min.y > press.clip.max.y))
        return;  // wholly scrolled out of its view
    // Corners and outlines follow the world scale, as a popup scaling in shows.
    const float k = canvas.GetScaleFactor() * press.scale * std::abs(t.GetLossyScale().y);

    UiDrawCommand base;
    base.rect = rect;
    base.color = Shaded(image.GetColor(), press.shade);
    base.fillMethod = image.GetFillMethod();
    base.fillOrigin = image.GetFillOrigin();
    base.fillAmount = image.GetFillAmount();
    base.fillClockwise = image.IsFillClockwise();
    base.fillRect = rect;
    base.clipped = press.clipped;
    base.clip = press.clip;

    const Engine::Sprite* sprite = image.GetSprite();
    if (!sprite || sprite->style == Engine::SpriteStyle::Badge) {
        UiDrawCommand shape = base;
        shape.kind = UiDrawCommand::Kind::Shape;
        shape.cornerRadius = image.GetCornerRadius() * k;
        shape.outline = image.GetOutline();
        shape.outline.width *= k;
        commands.push_back(std::move(shape));
    }
    if (!sprite) return;
    UiDrawCommand picture = std::move(base);
    picture.kind = UiDrawCommand::Kind::Sprite;
    picture.spritePath = sprite->path;
    picture.picture = &pictures.Find(sprite->path, resources);
    if (!sprite->overlay.empty()) {
        picture.overlayPath = sprite->overlay;
        picture.overlay = &pictures.Find(sprite->overlay, resources);
    }
    if (sprite->style == Engine::SpriteStyle::Badge) {
        const BadgeIcon icon = PlaceBadgeIcon(rect, HasCaption(image.GetGameObject()));
        picture.rect = icon.rect;
        picture.color = Shaded({1.f, 1.f, 1.f, image.GetColor().a * icon.opacity}, press.shade);
    }
    commands.push_back(std::move(picture));
}

void UiDrawList::AddLabel(const Engine::Label& label, const Engine::Canvas& canvas,
                          const Press& press) {
    if (label.GetText().empty() || label.GetColor().a <= 0.f) return;
    const float k =
        canvas.GetScaleFactor() * press.scale * std::abs(label.GetTransform().GetLossyScale().y);
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::Text;
    c.rect = press.Apply(canvas.CanvasToScreen(label.GetTransform().GetWorldRect()));
    c.color = Shaded(label.GetColor(), press.shade);
    c.text = label.GetText();
    c.pixelSize = label.GetFontSize() * k;
    c.bold = label.IsBold();
    c.alignment = label.GetAlignment();
    c.textOutline = label.GetOutline();
    c.textOutline.width *= k;
    c.clipped = press.clipped;
    c.clip = press.clip;
    if (c.pixelSize < 1.f) return;
    if (press.clipped && (c.rect.max.y < c.clip.min.y || c.rect.min.y > c.clip.max.y)) return;
    FitText(c, k);
    commands.push_back(std::move(c));
}

glm::vec2 UiDrawList::MeasureText(std::string_view text, float pixelSize, bool bold) {
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)),
                                FontLibrary::MIN_PIXEL_SIZE, FontLibrary::MAX_PIXEL_SIZE);
    auto it = measured.find(MeasureKeyView{text, size, bold});
    if (it == measured.end()) {
        if (measured.size() >= MEASURE_CACHE_LIMIT) measured.clear();
        it = measured
                 .emplace(MeasureKey{std::string(text), size, bold},
                          fonts->Measure(text, size, bold))
                 .first;
    }
    return glm::vec2(it->second.width, it->second.height) * (pixelSize / size);
}

void UiDrawList::FitText(UiDrawCommand& c, float pixelsPerUnit) {
    if (!fonts || !fonts->IsAvailable()) return;
    // Measured in canvas units, so the same label fits (or is cut) alike at every window
    // size: hinted glyphs do not grow quite in step with the pixel size.
    const float unit = pixelsPerUnit > 0.f && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 1.f;
    const glm::vec2 box = c.rect.GetSize() / unit;
    if (!(box.x > 0.f)) return;
    const float fontSize = c.pixelSize / unit;
    const float outline = c.textOutline.IsVisible() ? 2.f * c.textOutline.width / unit : 0.f;
    // Only a text of several lines is held to the rectangle's height: one line may stand
    // a little above and below its box, as a single line's box is sized to its letters.
    const bool lines = c.text.find('\n') != std::string::npos && box.y > 0.f;
    // How many times too large `text` is at `scale` of its size (at most 1: it fits).
    const auto overrun = [&](std::string_view text, float scale) {
        const glm::vec2 size =
            MeasureText(text, fontSize * scale, c.bold) + glm::vec2(outline * scale);
        return lines ? std::max(size.x / box.x, size.y / box.y) : size.x / box.x;
    };
    const float need = overrun(c.text, 1.f);
    if (need <= 1.f) return;
    float scale = 1.f / need;
    // Hinted glyphs do not shrink quite in step with the size: a few small steps more.
    for (int i = 0; i < 4 && scale >= MIN_FIT_SCALE && overrun(c.text, scale) > 1.f; ++i)
        scale *= 0.97f;
    if (scale < MIN_FIT_SCALE || overrun(c.text, scale) > 1.f) {
        scale = MIN_FIT_SCALE;
        if (shortenedUsed == shortenedTexts.size()) shortenedTexts.emplace_back();
        std::string& shortened = shortenedTexts[shortenedUsed++];
        shortened.assign(c.text);
        const auto withEllipsis = [this](const std::string& text) -> std::string_view {
            probe.assign(text);
            probe += ELLIPSIS;
            return probe;
        };
        while (!shortened.empty() && overrun(withEllipsis(shortened), scale) > 1.f)
            DropLastCharacter(shortened);
        shortened += ELLIPSIS;
        c.text = shortened;
    }
    c.pixelSize *= scale;
    c.textOutline.width *= scale;
}

}  // namespace Platform
