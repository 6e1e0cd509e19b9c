// Laying the bottom row out above the banner.
#include "game/BottomSafeArea.h"

#include "engine/Transform.h"
#include "sdk/TesselAdsSdk.h"

#include <algorithm>
#include <cmath>

namespace Game {

float BottomSafeArea::SafeBottom(float bannerPoints) {
    // Anything not finite or not positive counts as no banner. 50 points give 150 and so 166 with
    // the margin; 90 points give 270 and so 286.
    const float banner = std::isfinite(bannerPoints) && bannerPoints > 0.f
                             ? bannerPoints * CANVAS_UNITS_PER_POINT
                             : 0.f;
    return std::max(banner, RESERVED_HEIGHT) + MARGIN;
}

void BottomSafeArea::Awake() {
    placed.clear();
    if (!anchor) return;
    const Engine::Transform& a = anchor->GetTransform();
    // The pivot's share of the height lies below the anchored position, so this is the anchor's
    // bottom edge as designed.
    designedBottom = a.GetAnchoredPosition().y - a.GetPivot().y * a.GetSizeDelta().y;
    placed.push_back({anchor, a.GetAnchoredPosition()});
    for (const auto& object : row)
        if (object && object != anchor)
            placed.push_back({object, object->GetTransform().GetAnchoredPosition()});
    Apply(SafeBottom(Tessel::TesselAdsSdk::GetBannerSize().second));
}

void BottomSafeArea::Update(float /*dt*/) {
    const float safe = SafeBottom(Tessel::TesselAdsSdk::GetBannerSize().second);
    if (safe != applied) Apply(safe);
}

void BottomSafeArea::Apply(float safeBottom) {
    applied = safeBottom;
    const float lift = safeBottom - designedBottom;
    // Offsets start from the designed positions, never from the current ones, so repeated changes
    // of the banner do not add up.
    for (const Placed& p : placed)
        if (p.object)
            p.object->GetTransform().SetAnchoredPosition(p.designed + glm::vec2(0.f, lift));
}

}  // namespace Game
