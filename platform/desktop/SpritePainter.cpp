// The drawings of the UI sprites; item icons come from ItemIconPainter.
#include "platform/desktop/SpritePainter.h"

#include "platform/desktop/BitmapPainter.h"
#include "platform/desktop/ItemIconPainter.h"

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <functional>

namespace Engine {
namespace {

using Part = BitmapPainter::Part;

constexpr glm::vec4 OUTLINE{0.09f, 0.06f, 0.2f, 1.f};
constexpr glm::vec4 WHITE{1.f, 1.f, 1.f, 1.f};
// In units of the unit square and added outside the shape, so a drawing must leave this much room
// at the edges: the bolt's tip at 0.92 has its outline end at 0.965.
constexpr float OUTLINE_WIDTH = 0.045f;
constexpr glm::vec2 CENTRE{0.5f, 0.5f};

glm::vec4 Grey(float level, float alpha = 1.f) {
    return {level, level, level, alpha};
}

Shape UnionOf(const std::vector<Part>& parts) {
    // Needs at least one part, since front() of an empty vector is undefined.
    Shape all = parts.front().shape;
    for (size_t i = 1; i < parts.size(); ++i) all = all.Union(parts[i].shape);
    return all;
}

// A picture tinted by the image's colour, with a dark outline that stays dark.
void TintedWithOutline(SpritePainter::Painted& p, const std::vector<Part>& parts) {
    BitmapPainter(p.tinted).FillParts(parts, {}, 0.f);
    // Outlining the union rather than each part keeps lines from appearing where parts overlap. It
    // goes on the fixed bitmap, apart from the greys that take the tint.
    BitmapPainter(p.fixed).Fill(UnionOf(parts).Border(OUTLINE_WIDTH), OUTLINE);
}

// A white icon with a dark outline, for the top of a coloured button.
void WhiteIcon(SpritePainter::Painted& p, const Shape& icon) {
    BitmapPainter(p.fixed).FillOutlined(icon, WHITE, OUTLINE, OUTLINE_WIDTH);
}

Shape Star(glm::vec2 centre, float outer, float inner) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up. Even ones lie on the outer radius
        // and odd ones on the inner, so i = 0 is the top tip and i = 1 is a notch at 126 degrees.
        const float angle = glm::half_pi<float>() + glm::pi<float>() * i / 5.f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(centre + r * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return Shape::Polygon(points);
}

// Painted from the back forwards: the darker disc remains visible as a rim 0.1 wide round the
// lighter face, and the star goes on top. The outline reaches 0.45 + 0.04 = 0.49 from the centre,
// just inside the square. The two glints go on the fixed bitmap, so they stay white whatever the
// coin's tint.
void PaintCoin(SpritePainter::Painted& p) {
    const Shape disc = Shape::Circle(CENTRE, 0.45f);
    BitmapPainter tinted(p.tinted);
    tinted.Fill(disc, Grey(0.72f));
    tinted.FillGradient(Shape::Circle(CENTRE, 0.35f), Grey(0.9f), Grey(1.f));
    tinted.Fill(Star(CENTRE, 0.21f, 0.09f), Grey(0.74f));
    BitmapPainter fixed(p.fixed);
    fixed.Fill(disc.Border(0.04f), OUTLINE);
    fixed.Fill(Shape::Box({0.36f, 0.7f}, {0.1f, 0.03f}, 0.03f, 0.75f), {1.f, 1.f, 1.f, 0.75f});
    fixed.Fill(Shape::Circle({0.26f, 0.58f}, 0.025f), {1.f, 1.f, 1.f, 0.6f});
}

// The four parts overlap so that their union is one silhouette with a single outline. The glint is
// painted on the fixed bitmap to keep it out of the tint.
void PaintStrength(SpritePainter::Painted& p) {
    const glm::vec4 shade = Grey(0.8f), light = Grey(1.f);
    TintedWithOutline(p, {{Shape::Segment({0.16f, 0.3f}, {0.56f, 0.33f}, 0.12f), shade, light},
                          {Shape::Circle({0.4f, 0.43f}, 0.16f), shade, light},
                          {Shape::Segment({0.6f, 0.36f}, {0.7f, 0.64f}, 0.11f), shade, light},
                          {Shape::Circle({0.7f, 0.72f}, 0.13f), shade, light}});
    BitmapPainter(p.fixed).Fill(Shape::Box({0.35f, 0.5f}, {0.08f, 0.028f}, 0.028f, 0.35f),
                                {1.f, 1.f, 1.f, 0.6f});
}

// The blue box and the large glove box share the turn of 0.65 radians, so change both together to
// keep them aligned. The blue is painted on the tinted bitmap beside the greys, so it is not
// exempt from the tint.
void PaintHand(SpritePainter::Painted& p) {
    const glm::vec4 glove = Grey(0.88f), top = Grey(1.f);
    TintedWithOutline(
        p,
        {{Shape::Box({0.74f, 0.17f}, {0.13f, 0.07f}, 0.03f, 0.65f), {0.22f, 0.48f, 0.95f, 1.f}, {}},
         {Shape::Box({0.6f, 0.38f}, {0.17f, 0.2f}, 0.09f, 0.65f), glove, top},
         {Shape::Segment({0.52f, 0.5f}, {0.24f, 0.8f}, 0.07f), glove, top},
         {Shape::Circle({0.72f, 0.56f}, 0.08f), glove, top},
         {Shape::Segment({0.5f, 0.33f}, {0.37f, 0.44f}, 0.06f), glove, top}});
}

Shape Gear() {
    Shape gear = Shape::Circle(CENTRE, 0.27f);
    for (int i = 0; i < 8; ++i) {
        const float angle = glm::two_pi<float>() * i / 8.f;
        const glm::vec2 dir{std::cos(angle), std::sin(angle)};
        // Each tooth is turned to face outwards and spans 0.225 to 0.375 from the centre, so its
        // inner end is buried in the 0.27 disc and leaves no gap.
        gear = gear.Union(Shape::Box(CENTRE + dir * 0.3f, {0.075f, 0.065f}, 0.02f, angle));
    }
    // The hole is cut last, from the finished union.
    return gear.Subtract(Shape::Circle(CENTRE, 0.1f));
}

Shape Bag() {
    const glm::vec2 top{0.5f, 0.62f};
    const Shape handle = Shape::Circle(top, 0.17f).Subtract(Shape::Circle(top, 0.1f));
    // The body's top is at 0.38 + 0.23 = 0.61, while the box cut from the ring ends at 0.45 + 0.15
    // = 0.6. The arch left over therefore overlaps the body by 0.01 and joins it; moving either
    // one needs the other checked.
    return Shape::Box({0.5f, 0.38f}, {0.3f, 0.23f}, 0.09f)
        .Union(handle.Subtract(Shape::Box({0.5f, 0.45f}, {0.4f, 0.15f})));
}

Shape UpArrow() {
    return Shape::Polygon({{0.16f, 0.5f},
                           {0.5f, 0.87f},
                           {0.84f, 0.5f},
                           {0.64f, 0.5f},
                           {0.64f, 0.14f},
                           {0.36f, 0.14f},
                           {0.36f, 0.5f}});
}

Shape Bolt() {
    return Shape::Polygon({{0.6f, 0.92f},
                           {0.24f, 0.46f},
                           {0.47f, 0.46f},
                           {0.38f, 0.08f},
                           {0.78f, 0.56f},
                           {0.54f, 0.56f}});
}

Shape Cycle() {
    // Halfway between the ring's radii of 0.17 and 0.3, so the arrow head sits centred on the
    // band.
    const float mid = 0.235f;
    Shape ring = Shape::Circle(CENTRE, 0.3f).Subtract(Shape::Circle(CENTRE, 0.17f));
    const auto at = [](float degrees, float r) {
        const float a = glm::radians(degrees);
        return CENTRE + r * glm::vec2(std::cos(a), std::sin(a));
    };
    // Cuts a wedge from 14 to 60 degrees. Its outer corners lie at 0.8 so that the straight side
    // between them, about 0.74 from the centre at its nearest, clears the ring completely.
    ring = ring.Subtract(Shape::Polygon({CENTRE, at(14.f, 0.8f), at(60.f, 0.8f)}));
    // An arrow head at the gap's lower end, pointing round the circle clockwise.
    const float a = glm::radians(14.f);
    // The second vector is the first turned a quarter turn clockwise, the direction of travel
    // round the ring at this angle.
    const glm::vec2 radial{std::cos(a), std::sin(a)}, along{std::sin(a), -std::cos(a)};
    const glm::vec2 base = at(14.f, mid);
    // The head's base is 0.28 wide against the band's 0.13, so it stands out 0.075 on either side.
    return ring.Union(
        Shape::Polygon({base + radial * 0.14f, base - radial * 0.14f, base + along * 0.17f}));
}

void PaintVideo(SpritePainter::Painted& p) {
    // The triangle's point at x = 0.64 lies inside the box, which ends at 0.68, so the two merge
    // into one outline.
    const Shape camera =
        Shape::Box({0.42f, 0.5f}, {0.26f, 0.19f}, 0.06f)
            .Union(Shape::Polygon({{0.64f, 0.5f}, {0.89f, 0.69f}, {0.89f, 0.31f}}));
    WhiteIcon(p, camera);
    // Has to follow WhiteIcon, whose white fill would otherwise cover this triangle.
    BitmapPainter(p.fixed).Fill(Shape::Polygon({{0.35f, 0.6f}, {0.35f, 0.4f}, {0.52f, 0.5f}}),
                                OUTLINE);
}

using Recipe = std::function<void(SpritePainter::Painted&)>;

struct Drawing {
    SpritePainter::Style style;
    Recipe paint;
};

const std::map<std::string, Drawing, std::less<>>& UiDrawings() {
    using S = SpritePainter::Style;
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. std::less<> lets Find look up a string_view without building a string.
    static const std::map<std::string, Drawing, std::less<>> drawings{
        {"UI/coin", {S::Picture, PaintCoin}},
        {"UI/strength", {S::Picture, PaintStrength}},
        {"UI/hand", {S::Picture, PaintHand}},
        {"UI/gear", {S::Badge, [](SpritePainter::Painted& p) { WhiteIcon(p, Gear()); }}},
        {"UI/bag", {S::Badge, [](SpritePainter::Painted& p) { WhiteIcon(p, Bag()); }}},
        {"UI/upgrade", {S::Badge, [](SpritePainter::Painted& p) { WhiteIcon(p, UpArrow()); }}},
        {"UI/speed", {S::Badge, [](SpritePainter::Painted& p) { WhiteIcon(p, Bolt()); }}},
        {"UI/auto", {S::Badge, [](SpritePainter::Painted& p) { WhiteIcon(p, Cycle()); }}},
        {"UI/video", {S::Badge, PaintVideo}},
    };
    return drawings;
}

}  // namespace

// Paints a path on its first request and answers from the cache afterwards. The bitmaps live
// behind a unique_ptr, so a returned pointer is good for as long as its cache entry remains; null
// means that no drawing has this path.
const SpritePainter::Painted* SpritePainter::Find(std::string_view path) {
    if (auto it = painted.find(path); it != painted.end()) return it->second.get();
    auto result = std::make_unique<Painted>();
    result->tinted = Bitmap(SIZE, SIZE);
    result->fixed = Bitmap(SIZE, SIZE);
    bool known = false;
    // The table needs an exact match and is tried before the item prefix, so a path listed there
    // never reaches ItemIconPainter.
    if (auto it = UiDrawings().find(path); it != UiDrawings().end()) {
        result->style = it->second.style;
        it->second.paint(*result);
        known = true;
    } else if (path.starts_with(ItemIconPainter::PREFIX)) {
        // An item icon is painted on the tinted bitmap alone; the fixed one stays as created and
        // the style keeps its default.
        known = ItemIconPainter::Paint(path.substr(ItemIconPainter::PREFIX.size()), result->tinted);
    }
    // A failed lookup is cached as null, so asking again for an unknown path does not allocate
    // bitmaps or try to paint again.
    if (!known) result.reset();
    // Taken before the move below, which leaves result empty.
    const Painted* answer = result.get();
    painted.emplace(std::string(path), std::move(result));
    return answer;
}

}  // namespace Engine
