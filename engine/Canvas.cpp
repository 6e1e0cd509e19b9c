// Canvas scaling, screen conversions and layer registration.
#include "engine/Canvas.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/UISystem.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Only the relative order of canvases matters, so this is never reset: a reset while an
// older world still holds canvases (tests keep two worlds) would reorder them.
std::uint64_t nextCreationSequence = 0;

}  // namespace

// Pre-increment gives the first canvas 1 and each later one a larger number, which settles the
// order between equal sort orders.
Canvas::Canvas() : creationSequence(++nextCreationSequence) {}

void Canvas::Awake() {
    if (Transform* parent = GetTransform().GetParent())
        Log::Warning(
            "UI: canvas '{}' is under '{}'; only a canvas at the scene root follows the screen, "
            "this one keeps the rectangle it was built with",
            GetName(), parent->GetGameObject().GetName());
    GetWorld().GetUI().Register(*this);
    Refresh();
}

void Canvas::Update(float) {
    Refresh();
}

// Called only for components whose Awake ran, so it pairs with the Register there.
void Canvas::OnDestroy() {
    GetWorld().GetUI().Unregister(*this);
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    // Zero, negative and NaN sides fail the comparisons; infinity passes them, hence isfinite.
    // GetScaleFactor divides by both sides.
    if (!(resolution.x > 0.f && resolution.y > 0.f && std::isfinite(resolution.x) &&
          std::isfinite(resolution.y))) {
        Log::Warning("UI: canvas '{}' reference resolution {}x{} is not usable; keeping {}x{}",
                     GetName(), resolution.x, resolution.y, referenceResolution.x,
                     referenceResolution.y);
        return;
    }
    referenceResolution = resolution;
    Refresh();
}

float Canvas::FitScale(glm::vec2 reference, glm::vec2 frame) {
    if (!(reference.x > 0.f && reference.y > 0.f && frame.x > 0.f && frame.y > 0.f)) return 1.f;
    // The tighter side decides: a 1080x1920 reference in a 1080x2400 frame gives min(1, 1.25) = 1,
    // so the canvas is 1080x2400 units.
    return std::min(frame.x / reference.x, frame.y / reference.y);
}

void Canvas::SetFitReference(bool fit) {
    fitReference = fit;
    Refresh();
}

void Canvas::SetMatchWidthOrHeight(float value) {
    // std::clamp would let NaN through, and it would spread into the scale factor.
    match = std::isnan(value) ? DEFAULT_MATCH : std::clamp(value, 0.f, 1.f);
    Refresh();
}

float Canvas::GetScaleFactor() const {
    const glm::vec2 screen = GetWorld().GetUI().GetFrame().GetSize();
    if (fitReference) return FitScale(referenceResolution, screen);
    // Averaging the logarithms keeps the result fair to both sides: a screen twice as wide
    // and half as high scales by 1, not by 1.25 as a plain average would.
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    // With a 1080x1920 reference and a 2160x1920 frame the logs are 1 and 0: match 0 gives 2,
    // match 1 gives 1, and 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::GetSize() const {
    return GetWorld().GetUI().GetFrame().GetSize() / GetScaleFactor();
}

// The frame's corner comes off before the division because it is in pixels: with the corner at
// (420, 0) and scale 0.5, pixel (960, 540) becomes (1080, 1080).
glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screenPosition) const {
    return (screenPosition - GetWorld().GetUI().GetFrame().min) / GetScaleFactor();
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPosition) const {
    return canvasPosition * GetScaleFactor() + GetWorld().GetUI().GetFrame().min;
}

Rect Canvas::CanvasToScreen(const Rect& canvasRect) const {
    const float scale = GetScaleFactor();
    const glm::vec2 origin = GetWorld().GetUI().GetFrame().min;
    return Rect{canvasRect.min * scale + origin, canvasRect.max * scale + origin};
}

void Canvas::Refresh() {
    Transform& t = GetTransform();
    // A nested canvas only has its transform made a rectangle; its size and position are left
    // alone.
    if (t.GetParent()) {
        t.MakeRect();
        return;
    }
    glm::vec2 size = GetSize();
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetPivot({0.5f, 0.5f});
    t.SetSizeDelta(size);
    // The pivot is the centre, so half the size puts the lower left corner at the origin that
    // ScreenToCanvas counts from.
    t.SetLocalPosition({size * 0.5f, 0.f});
    t.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    t.SetLocalScale(glm::vec3(1.f));
}

// The search starts at the object itself, so a nested canvas wins over the one above it.
Canvas* Canvas::Of(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (Canvas* canvas = t->GetGameObject().GetComponent<Canvas>()) return canvas;
    return nullptr;
}

}  // namespace Engine
