// Hit testing and tap delivery over the canvases.
#include "engine/UISystem.h"

#include "engine/Button.h"
#include "engine/CallbackGuard.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/IPointerDownHandler.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// A NaN side already fails the comparison with zero, so isfinite is there to turn away infinity.
bool IsUsableSize(glm::vec2 size) {
    return size.x > 0.f && size.y > 0.f && std::isfinite(size.x) && std::isfinite(size.y);
}

// The first Button on `object` or a parent, or nullptr.
Button* ButtonAbove(GameObject& object) {
    // The walk starts at the object itself, so a label below a button finds that button, and of
    // nested buttons the innermost wins.
    for (Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (Button* button = t->GetGameObject().GetComponent<Button>()) return button;
    return nullptr;
}

// Calls the pointer-down handlers of the first object, walking up from `object`, that has
// any.
void DeliverPointerDown(GameObject& object) {
    for (Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        GameObject& candidate = t->GetGameObject();
        // The handlers are gathered before the first one runs, so the walk over the components is
        // over by the time a handler can change them.
        std::vector<IPointerDownHandler*> handlers;
        for (const auto& component : candidate.GetComponents())
            if (auto* handler = dynamic_cast<IPointerDownHandler*>(component.get());
                handler && !component->IsDestroying())
                handlers.push_back(handler);
        if (handlers.empty()) continue;
        const Handle<GameObject> alive(&candidate);
        for (IPointerDownHandler* handler : handlers) {
            // A handler may destroy the object, which ends the delivery to the remaining handlers.
            if (!alive) return;
            Guard([&] { handler->OnPointerDown(); },
                  [&] {
                      // The name is read only while the object lives, as the failing handler may
                      // have destroyed it before throwing.
                      return fmt::format("pointer-down handler on '{}'",
                                         alive ? candidate.GetName() : "?");
                  });
        }
        // Only the nearest object with handlers is told; its parents are not, even when they have
        // handlers too.
        return;
    }
}

}  // namespace

UISystem::UISystem(World& world, glm::vec2 screenSize) : world(world), screenSize(screenSize) {
    if (!IsUsableSize(screenSize)) {
        Log::Warning("UI: screen size {}x{} is not usable; using 1080x1920", screenSize.x,
                     screenSize.y);
        // The parameter hides the member of the same name, so the fallback must be written through
        // `this`.
        this->screenSize = {1080.f, 1920.f};
    }
}

UISystem::~UISystem() = default;

void UISystem::SetScreenSize(glm::vec2 size) {
    if (!IsUsableSize(size)) {
        Log::Warning("UI: screen size {}x{} is not usable; keeping {}x{}", size.x, size.y,
                     screenSize.x, screenSize.y);
        return;
    }
    screenSize = size;
    // The new size is stored before the refresh, so a canvas that asks for it sees the new value.
    // Inactive canvases are not in this list; HitTest refreshes each canvas again before testing
    // it.
    for (Canvas* canvas : GetCanvases()) canvas->Refresh();
}

void UISystem::SetFrameAspectLimit(float widest) {
    // Written as a negated test so that NaN is refused too. Zero is accepted and means no limit,
    // as FrameOf then returns the whole screen.
    if (!(widest >= 0.f && std::isfinite(widest))) {
        Log::Warning("UI: frame aspect limit {} is not usable; keeping {}", widest,
                     frameAspectLimit);
        return;
    }
    frameAspectLimit = widest;
    for (Canvas* canvas : GetCanvases()) canvas->Refresh();
}

Rect UISystem::GetFrame() const {
    return FrameOf(screenSize, frameAspectLimit);
}

// Returns the whole screen unless it is wider than `widest` times its height; otherwise a centred
// column of full height. For a 1921x1080 screen and a limit of 0.75 the width is 810 and the left
// edge floor(555.5) = 555, so the column spans 555 to 1365 and the odd spare pixel falls on the
// right.
Rect UISystem::FrameOf(glm::vec2 screen, float widest) {
    if (!(widest > 0.f) || !(screen.y > 0.f) || screen.x <= screen.y * widest)
        return Rect{{0.f, 0.f}, screen};
    // Whole pixels, so the 3D view's viewport and the canvases agree to the pixel.
    const float width = std::max(1.f, std::round(screen.y * widest));
    const float left = std::floor((screen.x - width) * 0.5f);
    return Rect{{left, 0.f}, {left + width, screen.y}};
}

void UISystem::Register(Canvas& canvas) {
    canvases.emplace_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) {
    // Handles whose canvas is already gone are swept out along with the given one.
    std::erase_if(canvases, [&](const Handle<Canvas>& h) { return !h || h.Get() == &canvas; });
}

std::vector<Canvas*> UISystem::GetCanvases() const {
    std::vector<Canvas*> out;
    GetCanvases(out);
    return out;
}

// Fills `out` with the live, active canvases from bottom to top, which is why HitTest walks the
// result backwards. Earlier contents of `out` are dropped, so a caller can reuse one vector.
void UISystem::GetCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (const Handle<Canvas>& h : canvases)
        if (h && h->IsActiveInHierarchy() && !h->IsDestroying()) out.push_back(h.Get());
    // Creation sequences differ, so a plain sort keeps the order a stable one would.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->GetSortOrder() != b->GetSortOrder()) return a->GetSortOrder() < b->GetSortOrder();
        return a->GetCreationSequence() < b->GetCreationSequence();
    });
}

// The far edges count as on screen: x equal to the screen width is accepted.
bool UISystem::IsOnScreen(glm::vec2 p) const {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0.f && p.y >= 0.f &&
           p.x <= screenSize.x && p.y <= screenSize.y;
}

// Depth-first search for the topmost graphic: children from last to first, then the node itself.
// An inactive node or a clipping scroll view rules out its whole subtree, but a node's own
// rectangle does not limit its children, so a child sticking out of its parent can still be hit.
Graphic* UISystem::HitTestCanvas(Canvas& canvas, Transform& node, glm::vec2 canvasPosition) const {
    GameObject& object = node.GetGameObject();
    if (!object.IsActiveInHierarchy() || object.IsDestroying()) return nullptr;
    // A scroll view's viewport clips: nothing of it is hit outside its rectangle.
    if (const ScrollView* view = object.GetComponent<ScrollView>();
        view && !view->GetClipRect().Contains(canvasPosition))
        return nullptr;
    // Children draw over their parent, later siblings over earlier ones: look from the top.
    const std::vector<Transform*>& children = node.GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A nested canvas is a layer of its own and is tested as one.
        if (&(*it)->GetGameObject() != &canvas.GetGameObject() &&
            (*it)->GetGameObject().GetComponent<Canvas>())
            continue;
        if (Graphic* hit = HitTestCanvas(canvas, **it, canvasPosition)) return hit;
    }
    // Checked only after the children, so a plain transform without a rectangle can still group
    // graphics that are hit.
    if (!node.IsRect()) return nullptr;
    const Rect rect = node.GetWorldRect();
    if (!rect.Contains(canvasPosition)) return nullptr;
    // A node with no raycast target here yields nullptr, and the point falls through to whatever
    // lies beneath it.
    for (const auto& component : object.GetComponents()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (graphic && !graphic->IsDestroying() && graphic->IsRaycastTarget()) return graphic;
    }
    return nullptr;
}

Graphic* UISystem::HitTest(glm::vec2 screenPosition) {
    if (!IsOnScreen(screenPosition)) return nullptr;
    std::vector<Canvas*> layers = GetCanvases();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        Canvas& canvas = **it;
        // Refreshed before the conversion, so the canvas position and the rectangles compared with
        // it come from the same canvas state.
        canvas.Refresh();
        if (Graphic* hit =
                HitTestCanvas(canvas, canvas.GetTransform(), canvas.ScreenToCanvas(screenPosition)))
            return hit;
    }
    return nullptr;
}

// Does nothing when no button is held or the held one has been destroyed, so a release without a
// press is fine.
void UISystem::DeliverRelease() {
    if (heldButton) heldButton->EndPress();
    heldButton = nullptr;
}

void UISystem::DeliverTap(glm::vec2 screenPosition, bool held) {
    if (!IsOnScreen(screenPosition)) {
        Log::Warning("UI: tap at ({}, {}) is off the {}x{} screen; dropped", screenPosition.x,
                     screenPosition.y, screenSize.x, screenSize.y);
        return;
    }
    // Noted before the hit test, so a tap that lands on nothing counts as well; one off the screen
    // does not.
    lastTapRealtime = world.GetClock().GetRealtimeSinceStartup();
    Graphic* hit = HitTest(screenPosition);
    if (!hit) return;
    GameObject& hitObject = hit->GetGameObject();
    const Handle<GameObject> hitAlive(&hitObject);
    Button* button = ButtonAbove(hitObject);
    // A disabled button swallows the tap: it is told of the refusal, and no pointer-down handler
    // runs.
    if (button && !button->IsInteractable()) {
        button->RefuseTap();
        return;
    }
    const Handle<Button> buttonAlive(button);
    DeliverPointerDown(hitObject);
    // The pointer-down handlers may have destroyed, disabled or hidden the button, so everything
    // checked before them is checked again ahead of the click.
    if (!button || !buttonAlive || !hitAlive) return;
    if (!buttonAlive->IsInteractable() || !buttonAlive->IsActiveInHierarchy()) return;
    // A different button still held is released first, so at most one is held. A tap that is not
    // held leaves `heldButton` empty.
    if (heldButton && heldButton.Get() != button) heldButton->EndPress();
    heldButton = held ? button : nullptr;
    button->BeginPress(held);
    // Click comes last, after the held state is settled, so nothing here touches the button once
    // its click has run.
    button->Click();
}

void UISystem::DeliverScroll(glm::vec2 screenPosition, glm::vec2 screenDelta) {
    Graphic* hit = HitTest(screenPosition);
    if (!hit) return;
    // The nearest scroll view at or above the hit graphic takes the whole movement; outer ones get
    // none of it.
    for (Transform* t = &hit->GetTransform(); t; t = t->GetParent()) {
        if (auto* view = t->GetGameObject().GetComponent<ScrollView>()) {
            const Canvas* canvas = Canvas::Of(view->GetGameObject());
            // Screen pixels become canvas units: with a scale factor of 2, a drag of 30 pixels
            // scrolls by 15.
            if (canvas) view->ScrollBy(screenDelta / canvas->GetScaleFactor());
            return;
        }
    }
}

TapResult UISystem::TapObject(std::string_view name) {
    GameObject* object = world.Find(name);
    // An object marked for destruction is treated like a missing name: the result keeps its
    // default status and no tap is queued.
    if (object && !object->IsDestroying()) return TapObject(*object, name);
    TapResult result;
    result.target = std::string(name);
    Log::Info("UI: {}", result.Describe());
    return result;
}

TapResult UISystem::TapObject(GameObject& target, std::string_view label) {
    TapResult result;
    result.target = std::string(label);
    // Logs and returns a copy of the result as it stands, so details such as `coveredBy` must be
    // filled in before the call.
    auto fail = [&](TapStatus status) {
        result.status = status;
        Log::Info("UI: {}", result.Describe());
        return result;
    };
    GameObject* object = &target;
    if (!object->IsActiveInHierarchy() || object->IsDestroying()) return fail(TapStatus::NotFound);
    Canvas* canvas = Canvas::Of(*object);
    if (!canvas || !object->GetTransform().IsRect()) return fail(TapStatus::NotOnCanvas);
    Button* button = ButtonAbove(*object);
    if (!button) return fail(TapStatus::NoButton);

    canvas->Refresh();
    result.screenPosition =
        canvas->CanvasToScreen(object->GetTransform().GetWorldRect().GetCenter());
    if (!IsOnScreen(result.screenPosition)) return fail(TapStatus::OffScreen);
    // Kept in canvas units, as the clip rectangles are, while `result.screenPosition` is in screen
    // units.
    const glm::vec2 centre = object->GetTransform().GetWorldRect().GetCenter();
    // Starts at the parent, so a scroll view on the target itself is not asked. Testing this ahead
    // of the hit test reports a scrolled-away target as Clipped rather than as covered by what
    // shows in its place.
    for (Transform* t = object->GetTransform().GetParent(); t; t = t->GetParent())
        if (const ScrollView* view = t->GetGameObject().GetComponent<ScrollView>();
            view && !view->GetClipRect().Contains(centre))
            return fail(TapStatus::Clipped);

    Graphic* hit = HitTest(result.screenPosition);
    if (!hit) return fail(TapStatus::NothingHit);
    // Buttons are compared, not graphics: a label on top of its own button still resolves to that
    // button and passes.
    if (ButtonAbove(hit->GetGameObject()) != button) {
        result.coveredBy = hit->GetGameObject().GetName();
        return fail(TapStatus::Covered);
    }
    if (!button->IsInteractable()) return fail(TapStatus::NotInteractable);
    result.status = TapStatus::Ok;
    // The tap is queued, not delivered here, so Ok means that the checks passed now, not that the
    // button has been clicked.
    world.QueueTap(result.screenPosition);
    return result;
}

}  // namespace Engine
