// Sprite look-up, native size and fill rules of UI images.
#include "engine/Image.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Keeps an image's settings within bounds as they are stored: a fill amount in 0..1, a fill origin
// that suits its method, an outline width of at least 0. Looking a sprite up by path ends in the
// pointer overload, which copies it into the image, so both ways of setting one share the same
// state. SetNativeSize later reads its size from that copy.
bool OriginFits(FillMethod method, FillOrigin origin) {
    switch (method) {
        case FillMethod::Horizontal:
            return origin == FillOrigin::Left || origin == FillOrigin::Right;
        case FillMethod::Vertical:
            return origin == FillOrigin::Bottom || origin == FillOrigin::Top;
        case FillMethod::None:
        case FillMethod::Radial360:
            return true;
    }
    return false;
}

// SetFill asks for this only after OriginFits refused the pair, and None and Radial360 accept
// every origin. In practice Horizontal gives Left and Vertical gives Bottom.
FillOrigin FirstOrigin(FillMethod method) {
    return method == FillMethod::Horizontal ? FillOrigin::Left : FillOrigin::Bottom;
}

const char* ToString(FillMethod method) {
    switch (method) {
        case FillMethod::None:
            return "None";
        case FillMethod::Horizontal:
            return "Horizontal";
        case FillMethod::Vertical:
            return "Vertical";
        case FillMethod::Radial360:
            return "Radial360";
    }
    return "?";
}

const char* ToString(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Bottom:
            return "Bottom";
        case FillOrigin::Left:
            return "Left";
        case FillOrigin::Top:
            return "Top";
        case FillOrigin::Right:
            return "Right";
    }
    return "?";
}

}  // namespace

void Image::SetSprite(const Sprite* s) {
    if (s)
        sprite = *s;
    else
        sprite.reset();
}

void Image::SetSprite(std::string_view path) {
    if (path.empty()) {
        sprite.reset();
        return;
    }
    const Sprite* found = GetWorld().GetResources().LoadSprite(path);
    if (!found)
        Log::Warning(
            "UI: image '{}' asks for sprite '{}', which is not registered; it shows no sprite",
            GetName(), path);
    // A failed look-up passes nullptr on, which clears the sprite shown before instead of leaving
    // a stale one.
    SetSprite(found);
}

void Image::SetNativeSize() {
    if (!sprite) {
        Log::Warning("UI: SetNativeSize on image '{}' without a sprite; its size stays as it was",
                     GetName());
        return;
    }
    GetTransform().SetSizeDelta(
        {static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

void Image::SetFillAmount(float amount) {
    // This test must come before the clamp: NaN compares false with both bounds, so std::clamp
    // would hand it back unchanged.
    if (std::isnan(amount)) {
        // Usually a progress ratio divided by zero; one line is enough to find it.
        if (!warnedNanFill)
            Log::Warning("UI: image '{}' was given a fill amount that is not a number; using 0",
                         GetName());
        warnedNanFill = true;
        amount = 0.f;
    }
    fillAmount = std::clamp(amount, 0.f, 1.f);
}

void Image::SetFill(FillMethod method, FillOrigin origin) {
    if (!OriginFits(method, origin)) {
        FillOrigin replacement = FirstOrigin(method);
        Log::Warning("UI: image '{}': fill origin {} does not fit fill method {}; using {}",
                     GetName(), ToString(origin), ToString(method), ToString(replacement));
        origin = replacement;
    }
    // Both are stored only after the check, so the pair always fits: Horizontal with Top is kept
    // as Horizontal with Left.
    fillMethod = method;
    fillOrigin = origin;
}

void Image::SetOutline(Outline o) {
    // NaN also ends as 0 here, because it fails the comparison.
    o.width = o.width > 0.f ? o.width : 0.f;
    outline = o;
}

}  // namespace Engine
