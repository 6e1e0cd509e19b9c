// A UI picture: a sprite (or a plain coloured shape when there is none) tinted by its
// colour, optionally filled only in part (progress bars, radial timers), with rounded
// corners and an outline for the renderer. Takes taps by default. Main thread only.
#pragma once

#include "engine/Graphic.h"
#include "engine/Outline.h"
#include "engine/Sprite.h"

#include <optional>
#include <string_view>

namespace Engine {

// How a partly filled image shows its fill amount.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Where the fill starts: Left or Right for Horizontal, Bottom or Top for Vertical, any edge
// (the middle of it) for Radial360.
enum class FillOrigin { Bottom, Left, Top, Right };

class Image : public Graphic {
public:
    Image() : Graphic(true) {}

    // --- sprite
    // The sprite shown, or nullptr (a plain shape in the image's colour). The pointer stays
    // valid until the sprite is changed or the image is destroyed.
    const Sprite* GetSprite() const { return sprite ? &*sprite : nullptr; }
    // Shows a copy of `s`; nullptr shows none.
    void SetSprite(const Sprite* s);
    // Shows the sprite registered at `path` in the world's resources. An unknown path is
    // logged ("UI: ...") and leaves the image without a sprite; an empty path clears it.
    void SetSprite(std::string_view path);
    // Sets the rectangle's size (sizeDelta) to the sprite's size in pixels. Without a
    // sprite it logs and leaves the size unchanged.
    void SetNativeSize();

    // --- fill
    // 0..1; values outside are clamped, and a NaN counts as 0 (logged once per image).
    float GetFillAmount() const { return fillAmount; }
    void SetFillAmount(float amount);
    FillMethod GetFillMethod() const { return fillMethod; }
    FillOrigin GetFillOrigin() const { return fillOrigin; }
    // An origin that does not fit the method (Top for Horizontal) is logged and replaced by
    // the method's first origin (Left, Bottom, Bottom).
    void SetFill(FillMethod method, FillOrigin origin);
    // Radial fills only: whether the fill grows clockwise from its origin.
    bool IsFillClockwise() const { return fillClockwise; }
    void SetFillClockwise(bool clockwise) { fillClockwise = clockwise; }

    // --- shape
    // Radius of the rounded corners in canvas units; negative values count as 0.
    float GetCornerRadius() const { return cornerRadius; }
    void SetCornerRadius(float radius) { cornerRadius = radius > 0.f ? radius : 0.f; }
    const Outline& GetOutline() const { return outline; }
    // A negative width counts as 0 (no outline).
    void SetOutline(Outline o);

private:
    std::optional<Sprite> sprite;
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    bool warnedNanFill = false;
    float cornerRadius = 0.f;
    Outline outline;
};

}  // namespace Engine
