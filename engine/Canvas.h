// The root of a UI layer: makes its object a rectangle covering the UI's frame (the
// screen, or its portrait part in a wider window: UISystem::GetFrame), in canvas
// units scaled from a reference resolution, and orders the layer among the others (a
// popup canvas over the main one). Everything below it is laid out in canvas units and
// drawn and hit-tested in hierarchy order. Canvases belong at the scene root. Main thread
// only.
#pragma once

#include "engine/Component.h"
#include "engine/Rect.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace Engine {

class GameObject;

class Canvas : public Component {
public:
    static constexpr float DEFAULT_REFERENCE_WIDTH = 1080.f;
    static constexpr float DEFAULT_REFERENCE_HEIGHT = 1920.f;
    // 0 follows the width ratio only, 1 the height ratio only; between, their log-average.
    static constexpr float DEFAULT_MATCH = 0.5f;

    Canvas();

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // --- layering
    // Higher sort orders draw above lower ones and take taps first; equal ones go by
    // creation order (the later above).
    int GetSortOrder() const { return sortOrder; }
    void SetSortOrder(int order) { sortOrder = order; }
    std::uint64_t GetCreationSequence() const { return creationSequence; }

    // --- scaling
    glm::vec2 GetReferenceResolution() const { return referenceResolution; }
    // Both sides must be positive and finite; anything else is logged and the old
    // resolution kept. Takes effect at once.
    void SetReferenceResolution(glm::vec2 resolution);
    float GetMatchWidthOrHeight() const { return match; }
    // Clamped to 0..1. Takes effect at once.
    void SetMatchWidthOrHeight(float value);

    // With fitting on, the scale is the largest that keeps the whole reference rectangle
    // inside the frame (the match is not used): a layout made at the reference size is
    // never cut, and the canvas is longer than the reference along one side only.
    bool GetFitReference() const { return fitReference; }
    void SetFitReference(bool fit);
    // The fitting rule: the largest scale at which `reference` lies whole inside `frame`
    // (1 for sizes that are not positive).
    static float FitScale(glm::vec2 reference, glm::vec2 frame);

    // Screen pixels per canvas unit for the UI's current frame (UISystem::GetFrame).
    float GetScaleFactor() const;
    // The canvas rectangle's size in canvas units: frame size / scale factor. Its lower
    // left corner, the frame's, is the canvas origin.
    glm::vec2 GetSize() const;
    // Conversions between screen pixels (origin at the screen's bottom left) and canvas
    // units (origin at the frame's), both with y up.
    glm::vec2 ScreenToCanvas(glm::vec2 screenPosition) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPosition) const;
    Rect CanvasToScreen(const Rect& canvasRect) const;

    // Puts the object's rectangle back over the whole frame (size, pivot in the centre,
    // scale 1). The canvas does it on waking, every frame, when the screen size changes
    // and before each hit test; a canvas that is not a scene root keeps the rectangle its
    // builder gave it.
    void Refresh();

    // The canvas `object` is drawn in: the nearest Canvas on it or a parent, or nullptr.
    static Canvas* Of(const GameObject& object);

private:
    glm::vec2 referenceResolution{DEFAULT_REFERENCE_WIDTH, DEFAULT_REFERENCE_HEIGHT};
    float match = DEFAULT_MATCH;
    bool fitReference = false;
    int sortOrder = 0;
    std::uint64_t creationSequence;
};

}  // namespace Engine
