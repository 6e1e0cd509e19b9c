// Quads from draw commands, batches by program, page and clip, vertices grouped by batch.
#include "platform/desktop/UiBatcher.h"

#include "engine/Log.h"
#include "platform/desktop/FontLibrary.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

constexpr float PI = 3.14159265f;

glm::u8vec4 ToBytes(glm::vec4 c) {
    return glm::u8vec4(glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f);
}

// The comparisons are strict, so quads that only share an edge do not overlap and stay free to
// change places between batches.
bool Overlaps(const Engine::Rect& a, const Engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The rectangles matter only when both are clipped; unclipped quads match whatever their `clip`
// holds.
bool SameClip(const UiBatcher::Batch& b, const UiDrawCommand& c) {
    if (b.clipped != c.clipped) return false;
    return !c.clipped || (b.clip.min == c.clip.min && b.clip.max == c.clip.max);
}

// The corners of an axis-aligned quad: bottom left, bottom right, top left, top right.
void SetCorners(UiBatcher::Vertex (&v)[4], const Engine::Rect& r, const Engine::Rect& uv,
                const Engine::Rect& uv1) {
    // Texture rows run from the top, so the bottom edge samples the largest v.
    v[0].position = {r.min.x, r.min.y};
    v[1].position = {r.max.x, r.min.y};
    v[2].position = {r.min.x, r.max.y};
    v[3].position = {r.max.x, r.max.y};
    v[0].uv0 = {uv.min.x, uv.max.y};
    v[1].uv0 = {uv.max.x, uv.max.y};
    v[2].uv0 = {uv.min.x, uv.min.y};
    v[3].uv0 = {uv.max.x, uv.min.y};
    v[0].uv1 = {uv1.min.x, uv1.max.y};
    v[1].uv1 = {uv1.max.x, uv1.max.y};
    v[2].uv1 = {uv1.min.x, uv1.min.y};
    v[3].uv1 = {uv1.max.x, uv1.min.y};
}

void SetAll(UiBatcher::Vertex (&v)[4], auto member, auto value) {
    for (UiBatcher::Vertex& x : v) x.*member = value;
}

// Moves one edge of the quad to `at` (x when `vertical` is false), carrying the texture
// coordinates along; `keepLow` keeps the part below `at`.
bool CutAt(UiBatcher::Vertex (&v)[4], bool vertical, float at, bool keepLow) {
    // Corners 0 and 3 are opposite, so they give the low and high ends on either axis.
    const int axis = vertical ? 1 : 0;
    const float lo = v[0].position[axis];
    const float hi = v[3].position[axis];
    // False means nothing is left, true with no change that the cut lies beyond the quad. Past
    // both tests `at` is strictly between the ends, so the division below cannot be by zero.
    if (keepLow ? at <= lo : at >= hi) return false;
    if (keepLow ? at >= hi : at <= lo) return true;
    const float t = (at - lo) / (hi - lo);
    // The corners on the side that moves: high side when keeping the low part.
    const int moving[2][2] = {{1, 3}, {2, 3}};  // [vertical][...] for the high side
    const int fixedSide[2][2] = {{0, 2}, {0, 1}};
    // Each moving corner is blended with its opposite along the axis, so the picture is cut and
    // not squeezed. From 0 to 200, keeping the low part at 50 gives t = 0.25 and the right corners
    // take a quarter of the way from the left coordinates. Keeping the high part from 150 gives w
    // = 0.25, and the left corners take a quarter of their own and three quarters of the right
    // ones.
    for (int k = 0; k < 2; ++k) {
        const int m = keepLow ? moving[axis][k] : fixedSide[axis][k];
        const int o = keepLow ? fixedSide[axis][k] : moving[axis][k];
        v[m].position[axis] = at;
        const float w = keepLow ? t : 1.f - t;
        v[m].uv0 = glm::mix(v[o].uv0, v[m].uv0, w);
        v[m].uv1 = glm::mix(v[o].uv1, v[m].uv1, w);
    }
    return true;
}

}  // namespace

// Starting room only, with four vertices to a quad; the vectors grow when a frame needs more.
UiBatcher::UiBatcher() {
    quads.reserve(256);
    batches.reserve(32);
    batchFill.reserve(32);
    vertices.reserve(1024);
}

int UiBatcher::QuantizeTextSize(float pixelSize) {
    if (!(pixelSize > 0.f)) pixelSize = 0.f;  // also a size that is not a number
    const float clamped = std::clamp(pixelSize, float(FontLibrary::MIN_PIXEL_SIZE),
                                     float(FontLibrary::MAX_PIXEL_SIZE));
    const int size = static_cast<int>(std::lround(clamped));
    if (size <= 32) return size;
    const int step = size <= 96 ? 4 : 8;
    // Rounds to the nearest step: 49 becomes 48, 50 becomes 52 and 100 becomes 104. The last step
    // may round past the largest size, hence the limit.
    return std::min((size + step / 2) / step * step, FontLibrary::MAX_PIXEL_SIZE);
}

// Works in two passes: the Add methods turn each command into at most one quad, which Place
// assigns to a batch, then the vertices are written out batch by batch. The results hold until the
// next call.
void UiBatcher::Build(std::span<const UiDrawCommand> commands, ImageSource& images) {
    quads.clear();
    batches.clear();
    for (const UiDrawCommand& c : commands) {
        // Each command adds at most one quad, so testing before it is enough. The limit times four
        // corners is 65536 vertices, just what 16-bit indices can reach.
        if (static_cast<int>(quads.size()) >= MAX_QUADS) {
            if (!reportedOverflow)
                Engine::Log::Warning(
                    "RENDER: more than {} UI quads in a frame; the rest are not drawn", MAX_QUADS);
            reportedOverflow = true;
            break;
        }
        switch (c.kind) {
            case UiDrawCommand::Kind::Shape:
                AddShape(c);
                break;
            case UiDrawCommand::Kind::Sprite:
                AddSprite(c, images);
                break;
            case UiDrawCommand::Kind::Text:
                AddText(c, images);
                break;
        }
    }
    // Vertices grouped by batch, each batch in command order.
    int first = 0;
    batchFill.assign(batches.size(), 0);
    // Batches of 3 and 2 quads start at quads 0 and 3. The counts must be final here, so this
    // waits until every command is placed.
    for (Batch& b : batches) {
        b.firstQuad = first;
        first += b.quadCount;
    }
    vertices.resize(quads.size() * 4);
    // Quads are still in command order, and each takes its batch's next slot, so overlapping quads
    // within one batch keep their order.
    for (const Quad& q : quads) {
        const int slot = batches[static_cast<size_t>(q.batch)].firstQuad +
                         batchFill[static_cast<size_t>(q.batch)]++;
        std::copy(std::begin(q.corners), std::end(q.corners),
                  vertices.begin() + static_cast<std::ptrdiff_t>(slot) * 4);
    }
}

// The cut is measured across fillRect and not across the quad, which may be larger (a shape's
// margin) or smaller (a badge's icon). A radial fill passes through whole, as Place hands it to
// its program in the vertices.
bool UiBatcher::CutFill(const UiDrawCommand& c, Quad& q) {
    if (c.fillAmount >= 1.f) return true;
    const Engine::Rect& f = c.fillRect;
    const glm::vec2 size = f.GetSize();
    switch (c.fillMethod) {
        case Engine::FillMethod::Horizontal:
            return c.fillOrigin == Engine::FillOrigin::Right
                       ? CutAt(q.corners, false, f.max.x - size.x * c.fillAmount, false)
                       : CutAt(q.corners, false, f.min.x + size.x * c.fillAmount, true);
        case Engine::FillMethod::Vertical:
            return c.fillOrigin == Engine::FillOrigin::Top
                       ? CutAt(q.corners, true, f.max.y - size.y * c.fillAmount, false)
                       : CutAt(q.corners, true, f.min.y + size.y * c.fillAmount, true);
        default:
            return true;
    }
}

void UiBatcher::AddShape(const UiDrawCommand& c) {
    Quad q{};
    const float outline = c.outline.IsVisible() ? c.outline.width : 0.f;
    // The quad reaches past the rectangle by the outline and one pixel more; the true rectangle
    // travels in `shape`, so growing the quad does not change the shape's own measures.
    const glm::vec2 grow(outline + 1.f);
    SetCorners(q.corners, {c.rect.min - grow, c.rect.max + grow}, {}, {});
    SetAll(q.corners, &Vertex::color, ToBytes(c.color));
    SetAll(q.corners, &Vertex::outlineColor, ToBytes(c.outline.color));
    SetAll(q.corners, &Vertex::shape, glm::vec4(c.rect.min, c.rect.max));
    SetAll(q.corners, &Vertex::params, glm::vec2(c.cornerRadius, outline));
    const bool radial = c.fillMethod == Engine::FillMethod::Radial360 && c.fillAmount < 1.f;
    const bool plain = c.cornerRadius <= 0.f && outline == 0.f;
    // Radial is tested first, because a square-cornered shape without an outline may be partly
    // filled too. Shapes pass page 0, so the page never keeps two of them apart.
    Place(radial ? Program::RadialShape : plain ? Program::Plain : Program::Shape, 0, c, q);
}

void UiBatcher::AddSprite(const UiDrawCommand& c, ImageSource& images) {
    Region region;
    if (!images.FindSprite(c, region)) return;
    Quad q{};
    SetCorners(q.corners, c.rect, region.uv, region.uv1);
    SetAll(q.corners, &Vertex::color, ToBytes(c.color));
    const bool radial = c.fillMethod == Engine::FillMethod::Radial360 && c.fillAmount < 1.f;
    Place(radial ? Program::RadialSprite : Program::Sprite, region.page, c, q);
}

// The text is rendered at a quantized size and its quad scaled to the asked one: 50 pixels uses
// the rendering of 52 at a scale of about 0.96.
void UiBatcher::AddText(const UiDrawCommand& c, ImageSource& images) {
    const int size = QuantizeTextSize(c.pixelSize);
    const float scale = c.pixelSize / static_cast<float>(size);
    // The width is turned into pixels of the rendering, since the quad's scale applies to it as
    // well. At least 1 keeps a thin visible outline from rounding away.
    const int outline =
        c.textOutline.IsVisible()
            ? std::max(1, static_cast<int>(std::lround(c.textOutline.width / scale)))
            : 0;
    Region region;
    if (!images.FindText(c.text, size, outline, c.bold, region)) return;
    const float pad = static_cast<float>(region.padding) * scale;
    // Alignment uses the text's own box without the padding on both sides; the quad adds the
    // padding back, so the padding does not push the text off its edge or centre.
    const glm::vec2 box = glm::vec2(region.width, region.height) * scale - glm::vec2(2.f * pad);
    glm::vec2 at{0.f};  // lower left corner of the text's own box
    switch (c.alignment.horizontal) {
        case Engine::HorizontalAlignment::Left:
            at.x = c.rect.min.x;
            break;
        case Engine::HorizontalAlignment::Center:
            at.x = c.rect.GetCenter().x - box.x * 0.5f;
            break;
        case Engine::HorizontalAlignment::Right:
            at.x = c.rect.max.x - box.x;
            break;
    }
    switch (c.alignment.vertical) {
        case Engine::VerticalAlignment::Top:
            at.y = c.rect.max.y - box.y;
            break;
        case Engine::VerticalAlignment::Middle:
            at.y = c.rect.GetCenter().y - box.y * 0.5f;
            break;
        case Engine::VerticalAlignment::Bottom:
            at.y = c.rect.min.y;
            break;
    }
    if (scale == 1.f) at = glm::round(at);  // whole pixels keep unscaled glyphs sharp
    Quad q{};
    SetCorners(q.corners, {at - glm::vec2(pad), at + box + glm::vec2(pad)}, region.uv, region.uv);
    SetAll(q.corners, &Vertex::color, ToBytes(c.color));
    SetAll(q.corners, &Vertex::outlineColor, ToBytes(c.textOutline.color));
    // Place reads just the fill and the clip from its command, and the default amount of 1 means
    // no cut.
    UiDrawCommand unfilled;  // texts are never partly filled
    unfilled.clipped = c.clipped;
    unfilled.clip = c.clip;
    Place(Program::Text, region.page, unfilled, q);
}

// Drops the quad if the fill or the clip leaves nothing of it, else finds or opens its batch. The
// fill is cut first, so the bounds cover only what remains.
void UiBatcher::Place(Program program, int page, const UiDrawCommand& c, Quad& q) {
    if (!CutFill(c, q)) return;
    if (program == Program::RadialShape || program == Program::RadialSprite) {
        const Engine::Rect& f = c.fillRect;
        // Angles run counterclockwise from the right with y up, so the top is a quarter turn; a
        // clockwise fill is told by a negative amount.
        const float start = c.fillOrigin == Engine::FillOrigin::Bottom ? -0.5f * PI
                            : c.fillOrigin == Engine::FillOrigin::Left ? PI
                            : c.fillOrigin == Engine::FillOrigin::Top  ? 0.5f * PI
                                                                       : 0.f;
        SetAll(q.corners, &Vertex::radial,
               glm::vec4(f.GetCenter(), start, c.fillClockwise ? -c.fillAmount : c.fillAmount));
    }
    q.bounds = {q.corners[0].position, q.corners[3].position};
    if (c.clipped) {
        // Only the bounds shrink to the clip, so parts that are clipped away block no batching;
        // the corners stay whole and the batch carries the clip.
        q.bounds = {glm::max(q.bounds.min, c.clip.min), glm::min(q.bounds.max, c.clip.max)};
        if (!(q.bounds.min.x < q.bounds.max.x && q.bounds.min.y < q.bounds.max.y)) return;
    }
    // The latest batch holding a quad this one covers: it may join no batch before that.
    int floor = -1;
    // Joining the covered quad's own batch is allowed, since this quad is written after it there.
    // With a shape batch 0 and a text batch 1, a new shape over a text gets floor 1 and opens
    // batch 2; over nothing it can join batch 0.
    for (const Quad& other : quads)
        if (other.batch > floor && Overlaps(other.bounds, q.bounds)) floor = other.batch;
    // The earliest batch it may join leaves later quads over it the most room.
    int join = -1;
    for (int b = std::max(floor, 0); b < static_cast<int>(batches.size()); ++b) {
        const Batch& batch = batches[static_cast<size_t>(b)];
        if (batch.program == program && batch.page == page && SameClip(batch, c)) {
            join = b;
            break;
        }
    }
    // A new batch goes at the end, which is later than any floor and leaves the batch numbers
    // stored in earlier quads valid.
    if (join < 0) {
        Batch batch;
        batch.program = program;
        batch.page = page;
        batch.clipped = c.clipped;
        batch.clip = c.clip;
        batches.push_back(batch);
        join = static_cast<int>(batches.size()) - 1;
    }
    q.batch = join;
    ++batches[static_cast<size_t>(join)].quadCount;
    quads.push_back(q);
}

}  // namespace Platform
