// Scrolling a viewport's content.
#include "engine/ScrollView.h"

#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Turns a vertical offset into the position of the content rectangle. Changes of the offset pass
// through SetScrollOffset, which limits it and calls Place to lay the content out again. Without
// content the offset range is 0 and nothing is placed.
void ScrollView::Awake() {
    GetTransform().MakeRect();
    Place();
}

float ScrollView::GetMaxScrollOffset() const {
    if (!content) return 0.f;
    const float overflow = content->GetTransform().GetRectSize().y - GetTransform().GetRectSize().y;
    return overflow > 0.f ? overflow : 0.f;
}

void ScrollView::SetScrollOffset(float value) {
    offset = std::isfinite(value) ? std::clamp(value, 0.f, GetMaxScrollOffset()) : 0.f;
    Place();
}

void ScrollView::ScrollBy(glm::vec2 canvasDelta) {
    // The content moves in the viewport's own units.
    const float scale = GetTransform().GetLossyScale().y;
    // A zero scale would divide by zero below. At scale 2, a delta of 30 changes the offset by 15.
    if (scale == 0.f || !std::isfinite(canvasDelta.y)) return;
    SetScrollOffset(offset + canvasDelta.y / scale);
}

Rect ScrollView::GetClipRect() const {
    return GetTransform().GetWorldRect();
}

void ScrollView::Place() {
    if (!content) return;
    Transform& t = content->GetTransform();
    t.MakeRect();
    t.SetAnchors({0.f, 1.f}, {0.f, 1.f});
    t.SetPivot({0.f, 1.f});
    // The width follows the viewport; the height stays the content's own.
    t.SetSizeDelta({GetTransform().GetRectSize().x, t.GetSizeDelta().y});
    t.SetAnchoredPosition({0.f, offset});
}

}  // namespace Engine
