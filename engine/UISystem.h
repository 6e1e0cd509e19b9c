// The UI's input side: the screen size the canvases scale to, the hit test that finds the
// graphic under a screen point, and tap delivery (pointer down, then click), for the
// platform's taps and for drivers that tap objects by name. Canvases are taken from the
// top-most down; within a canvas, later siblings and children lie over earlier ones.
// Main thread only.
#pragma once

#include "engine/Handle.h"
#include "engine/Rect.h"
#include "engine/TapResult.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

class Button;
class Canvas;
class GameObject;
class Graphic;
class Transform;
class World;

class UISystem {
public:
    UISystem(World& world, glm::vec2 screenSize);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The screen in pixels.
    glm::vec2 GetScreenSize() const { return screenSize; }
    // A size that is not positive and finite on both sides is logged and the old one
    // kept. The canvases follow at once.
    void SetScreenSize(glm::vec2 size);

    // --- the frame: the part of the screen the canvases and the cameras use
    // A layout made for a portrait shape stays whole in a wider window when the frame is
    // held to at most `widest` (width over height): the frame is then the centred part of
    // the screen of that shape, in whole pixels, and the renderer fills the bars beside
    // it. 0 (the default) takes the whole screen; a negative or non-finite value is logged
    // and the old one kept. The canvases follow at once.
    void SetFrameAspectLimit(float widest);
    float GetFrameAspectLimit() const { return frameAspectLimit; }
    // The frame in screen pixels (origin bottom left): the whole screen without a limit or
    // in a window no wider than it.
    Rect GetFrame() const;
    // The frame `screen` gets under the limit `widest` (0: none).
    static Rect FrameOf(glm::vec2 screen, float widest);

    // Frame phase: a tap at `screenPosition` (pixels, origin bottom left). The graphic hit
    // decides everything: the first object walking up from it (its own first) with
    // pointer-down handlers gets them called, in component order; then the first Button
    // walking up clicks. A tap whose button is not interactable does nothing but call its
    // refused-tap listener. A position off the screen or not a number is logged and dropped.
    // Exceptions from handlers and listeners are logged and the tap goes on.
    // A `held` tap keeps the button it pressed in its pressed look until DeliverRelease.
    void DeliverTap(glm::vec2 screenPosition, bool held = false);
    // Frame phase: the held tap's finger went up; its button springs back.
    void DeliverRelease();
    // The unscaled clock (real seconds since start) at the latest tap delivered on the
    // screen, whatever it hit; none before the first. What opens by itself reads it to keep
    // clear of a finger that is still tapping.
    std::optional<double> GetLastTapRealtime() const { return lastTapRealtime; }

    // Frame phase: a drag or wheel turn of `screenDelta` pixels at `screenPosition` moves
    // the first ScrollView on the graphic hit there or above it; anything else drops it.
    void DeliverScroll(glm::vec2 screenPosition, glm::vec2 screenDelta);

    // The top-most graphic that takes taps at `screenPosition`: a raycast-target Image or
    // Label on an object active in the hierarchy, in an active canvas, whose world
    // rectangle contains the point (edges included) and that no ScrollView above it clips
    // away. nullptr when there is none. The
    // pointer is valid for the current frame.
    Graphic* HitTest(glm::vec2 screenPosition);

    // For drivers and tests: aims a tap at the centre of the named active object's
    // rectangle and reports whether the hit test would carry it to that object's Button
    // (the first on it or a parent). On Ok the tap is queued (World::QueueTap) and clicks
    // in the next frame's input phase; otherwise nothing is queued and the reason is
    // logged.
    TapResult TapObject(std::string_view name);
    // The same for a given object; `label` names it in the result and the log.
    TapResult TapObject(GameObject& object, std::string_view label);

    // The awake canvases whose object is active in the hierarchy, in drawing order (the
    // bottom one first): by sort order, then creation order. For the renderer and tools.
    std::vector<Canvas*> GetCanvases() const;
    // The same into `out` (cleared first), which keeps its storage: for every frame.
    void GetCanvases(std::vector<Canvas*>& out) const;

private:
    friend class Canvas;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    Graphic* HitTestCanvas(Canvas& canvas, Transform& node, glm::vec2 screenPosition) const;
    bool IsOnScreen(glm::vec2 screenPosition) const;

    World& world;
    glm::vec2 screenSize;
    float frameAspectLimit = 0.f;
    std::vector<Handle<Canvas>> canvases;  // registration order
    std::optional<double> lastTapRealtime;
    Handle<Button> heldButton;  // pressed by a held tap, until its release
};

}  // namespace Engine
