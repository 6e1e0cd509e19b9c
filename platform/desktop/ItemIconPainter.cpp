// One drawing per item, laid out in the unit square (origin bottom left, y up).
#include "platform/desktop/ItemIconPainter.h"

#include "platform/desktop/BitmapPainter.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Part = BitmapPainter::Part;
using V = glm::vec2;

// Painted round the drawings by Paint, and used again as the fill of the crack in Boulder.
constexpr glm::vec4 OUTLINE{0.09f, 0.06f, 0.2f, 1.f};
constexpr float OUTLINE_WIDTH = 0.035f;

// A colour ending in _TOP is the lighter partner of the one before it and goes in a part's third
// place; parts with {} there have no second colour.
constexpr glm::vec4 IRON{0.25f, 0.27f, 0.33f, 1.f};
constexpr glm::vec4 IRON_TOP{0.42f, 0.45f, 0.54f, 1.f};
constexpr glm::vec4 STEEL{0.72f, 0.75f, 0.8f, 1.f};
constexpr glm::vec4 STEEL_TOP{0.9f, 0.92f, 0.95f, 1.f};
constexpr glm::vec4 RUBBER{0.13f, 0.13f, 0.16f, 1.f};
constexpr glm::vec4 RED{0.9f, 0.2f, 0.2f, 1.f};
constexpr glm::vec4 RED_TOP{1.f, 0.42f, 0.36f, 1.f};
constexpr glm::vec4 BLUE{0.2f, 0.45f, 0.9f, 1.f};
constexpr glm::vec4 GLASS{0.6f, 0.85f, 1.f, 1.f};
constexpr glm::vec4 WHITE{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 WOOD{0.58f, 0.34f, 0.15f, 1.f};
constexpr glm::vec4 WOOD_TOP{0.76f, 0.5f, 0.24f, 1.f};
constexpr glm::vec4 ORANGE{1.f, 0.56f, 0.12f, 1.f};

// Takes the inner disc out of the outer one, leaving a real hole. `inner` has to be smaller than
// `outer`, or nothing is left.
Shape Ring(V centre, float outer, float inner) {
    return Shape::Circle(centre, outer).Subtract(Shape::Circle(centre, inner));
}

// Calls `make` for the left side (-1) and the right (1) and unites the results, so a pair is one
// part. Callers place x at 0.5 + side * offset: an offset of 0.2 gives 0.3 and 0.7.
Shape Mirror(const std::function<Shape(float side)>& make) {
    return make(-1.f).Union(make(1.f));
}

// A Box takes its centre and half extents, so the bar runs from x 0.2 to 0.8. The large plates
// cover 0.24 to 0.36 on the left and the small ones 0.14 to 0.24, so they meet edge to edge and
// hide the bar's end.
std::vector<Part> Dumbbell() {
    return {{Shape::Box({0.5f, 0.5f}, {0.3f, 0.04f}, 0.02f), STEEL, STEEL_TOP},
            {Mirror([](float s) {
                 return Shape::Box({0.5f + s * 0.2f, 0.5f}, {0.06f, 0.2f}, 0.03f);
             }),
             IRON, IRON_TOP},
            {Mirror([](float s) {
                 return Shape::Box({0.5f + s * 0.31f, 0.5f}, {0.05f, 0.15f}, 0.03f);
             }),
             IRON, IRON_TOP}};
}

std::vector<Part> Kettlebell() {
    // The box removes the ring below y 0.55. The body's disc reaches up to 0.66 and covers both
    // cut ends, so moving either shape can open a gap.
    const Shape handle =
        Ring({0.5f, 0.6f}, 0.22f, 0.13f).Subtract(Shape::Box({0.5f, 0.4f}, {0.4f, 0.15f}));
    return {{handle, IRON, IRON_TOP},
            {Shape::Circle({0.5f, 0.38f}, 0.28f), IRON, IRON_TOP},
            {Shape::Box({0.5f, 0.36f}, {0.1f, 0.06f}, 0.03f), ORANGE, {}}};
}

std::vector<Part> Barbell() {
    return {{Shape::Box({0.5f, 0.5f}, {0.47f, 0.025f}, 0.02f), STEEL, STEEL_TOP},
            {Mirror([](float s) {
                 // On the right the red plate ends at x 0.795 and the blue one starts at 0.80; the
                 // bar goes on to 0.97.
                 return Shape::Box({0.5f + s * 0.25f, 0.5f}, {0.045f, 0.27f}, 0.03f);
             }),
             RED, RED_TOP},
            {Mirror([](float s) {
                 return Shape::Box({0.5f + s * 0.34f, 0.5f}, {0.04f, 0.2f}, 0.03f);
             }),
             BLUE,
             {}}};
}

std::vector<Part> Tyre() {
    // Both rings share the radius 0.2, where rubber meets rim. The middle, inside 0.07, stays
    // open.
    return {{Ring({0.5f, 0.5f}, 0.42f, 0.2f), RUBBER, glm::vec4{0.3f, 0.3f, 0.36f, 1.f}},
            {Ring({0.5f, 0.5f}, 0.2f, 0.07f), STEEL, STEEL_TOP}};
}

std::vector<Part> Anvil() {
    // The points go round the outline in order, starting at the horn's tip; a point out of turn
    // would make the edges cross.
    return {{Shape::Polygon({{0.04f, 0.7f},
                             {0.92f, 0.74f},
                             {0.92f, 0.6f},
                             {0.7f, 0.55f},
                             {0.62f, 0.4f},
                             {0.78f, 0.28f},
                             {0.78f, 0.18f},
                             {0.22f, 0.18f},
                             {0.22f, 0.28f},
                             {0.38f, 0.4f},
                             {0.32f, 0.56f},
                             {0.18f, 0.6f}}),
             IRON, IRON_TOP}};
}

std::vector<Part> Barrel() {
    // The hoops are 0.01 wider than the wood on either side, and lie 0.22 above and below the
    // middle.
    return {{Shape::Box({0.5f, 0.5f}, {0.3f, 0.4f}, 0.12f), WOOD, WOOD_TOP},
            {Shape::Box({0.5f, 0.72f}, {0.31f, 0.035f}), IRON, {}},
            {Shape::Box({0.5f, 0.28f}, {0.31f, 0.035f}), IRON, {}}};
}

std::vector<Part> Boulder() {
    // Three overlapping discs joined into one shape, so the rock has one lumpy edge without lines
    // where the discs meet.
    const Shape rock = Shape::Circle({0.45f, 0.42f}, 0.3f)
                           .Union(Shape::Circle({0.66f, 0.5f}, 0.22f))
                           .Union(Shape::Circle({0.38f, 0.6f}, 0.2f));
    return {{rock, {0.48f, 0.48f, 0.52f, 1.f}, glm::vec4{0.7f, 0.7f, 0.72f, 1.f}},
            {Shape::Segment({0.5f, 0.62f}, {0.58f, 0.48f}, 0.012f), OUTLINE, {}}};
}

std::vector<Part> Motorbike() {
    // Both wheels are one part, listed before the frame, which overlaps their upper inner edges.
    const Shape wheels = Ring({0.22f, 0.3f}, 0.16f, 0.09f).Union(Ring({0.78f, 0.3f}, 0.16f, 0.09f));
    return {{wheels, RUBBER, {}},
            {Shape::Polygon({{0.28f, 0.4f},
                             {0.72f, 0.4f},
                             {0.84f, 0.56f},
                             {0.6f, 0.62f},
                             {0.44f, 0.54f},
                             {0.26f, 0.54f}}),
             RED, RED_TOP},
            {Shape::Box({0.4f, 0.6f}, {0.13f, 0.035f}, 0.03f), RUBBER, {}},
            {Shape::Segment({0.74f, 0.56f}, {0.8f, 0.74f}, 0.025f), STEEL, {}}};
}

std::vector<Part> Piano() {
    // Parts run from back to front: the body comes before the white keyboard, and the dark keys
    // lie over that.
    std::vector<Part> parts{{Shape::Box({0.5f, 0.52f}, {0.37f, 0.32f}, 0.05f),
                             {0.12f, 0.1f, 0.13f, 1.f},
                             glm::vec4{0.3f, 0.25f, 0.32f, 1.f}},
                            {Shape::Box({0.5f, 0.42f}, {0.32f, 0.07f}), WHITE, {}}};
    // Seven keys, 0.087 apart, from x 0.24 to 0.762, all within the keyboard's 0.18 to 0.82. They
    // are joined into one shape and so make one part.
    Shape keys = Shape::Box({0.24f, 0.45f}, {0.018f, 0.04f});
    for (int i = 1; i < 7; ++i)
        keys = keys.Union(Shape::Box({0.24f + i * 0.087f, 0.45f}, {0.018f, 0.04f}));
    parts.push_back({keys, RUBBER, {}});
    parts.push_back({Mirror([](float s) {
                         // The feet end at y 0.2, exactly the body's lower edge.
                         return Shape::Box({0.5f + s * 0.3f, 0.14f}, {0.04f, 0.06f});
                     }),
                     WOOD,
                     {}});
    return parts;
}

std::vector<Part> Car() {
    const Shape wheels =
        Shape::Circle({0.28f, 0.26f}, 0.1f).Union(Shape::Circle({0.72f, 0.26f}, 0.1f));
    // The body covers the foot of the cabin, so the glass has to follow both. The wheel centres
    // lie on the body's lower edge (y 0.26), and the hubs repeat those centres: move them
    // together.
    return {
        {Shape::Polygon({{0.24f, 0.46f}, {0.76f, 0.46f}, {0.65f, 0.66f}, {0.35f, 0.66f}}), RED,
         RED_TOP},
        {Shape::Box({0.5f, 0.38f}, {0.43f, 0.12f}, 0.07f), RED, RED_TOP},
        {Shape::Polygon({{0.33f, 0.49f}, {0.67f, 0.49f}, {0.6f, 0.62f}, {0.4f, 0.62f}}), GLASS, {}},
        {wheels, RUBBER, {}},
        {Shape::Circle({0.28f, 0.26f}, 0.04f).Union(Shape::Circle({0.72f, 0.26f}, 0.04f)),
         STEEL,
         {}}};
}

std::vector<Part> Cow() {
    // The legs reach y 0.36 and the body starts at 0.34, so the body, listed later, hides their
    // tops.
    Shape legs = Shape::Box({0.26f, 0.26f}, {0.035f, 0.1f}, 0.02f);
    for (float x : {0.38f, 0.56f, 0.66f})
        legs = legs.Union(Shape::Box({x, 0.26f}, {0.035f, 0.1f}, 0.02f));
    // The spots lie wholly inside the body's box, so none breaks its outline.
    const Shape spots = Shape::Circle({0.34f, 0.55f}, 0.07f)
                            .Union(Shape::Circle({0.55f, 0.44f}, 0.06f))
                            .Union(Shape::Circle({0.6f, 0.6f}, 0.04f));
    return {{legs, WHITE, {}},
            {Shape::Box({0.46f, 0.5f}, {0.28f, 0.16f}, 0.1f), WHITE, {}},
            {spots, RUBBER, {}},
            {Shape::Box({0.8f, 0.6f}, {0.1f, 0.12f}, 0.06f), WHITE, {}},
            {Shape::Box({0.84f, 0.5f}, {0.08f, 0.05f}, 0.04f), {1.f, 0.7f, 0.75f, 1.f}, {}},
            {Shape::Segment({0.74f, 0.72f}, {0.7f, 0.8f}, 0.02f)
                 .Union(Shape::Segment({0.86f, 0.72f}, {0.9f, 0.8f}, 0.02f)),
             {0.95f, 0.9f, 0.75f, 1.f},
             {}}};
}

std::vector<Part> Boat() {
    // The mast goes down to y 0.33, and the hull, listed last with its top at 0.37, covers the
    // foot. The sails stop 0.01 short of the mast on either side.
    return {{Shape::Box({0.5f, 0.6f}, {0.02f, 0.27f}), WOOD, {}},
            {Shape::Polygon({{0.53f, 0.85f}, {0.53f, 0.42f}, {0.84f, 0.42f}}), WHITE, {}},
            {Shape::Polygon({{0.47f, 0.8f}, {0.47f, 0.42f}, {0.2f, 0.42f}}),
             {0.92f, 0.94f, 1.f, 1.f},
             {}},
            {Shape::Polygon({{0.08f, 0.37f}, {0.92f, 0.37f}, {0.76f, 0.15f}, {0.24f, 0.15f}}), RED,
             RED_TOP}};
}

std::vector<Part> Bus() {
    Shape windows = Shape::Box({0.2f, 0.58f}, {0.07f, 0.07f}, 0.02f);
    for (float x : {0.4f, 0.6f})
        windows = windows.Union(Shape::Box({x, 0.58f}, {0.07f, 0.07f}, 0.02f));
    const Shape wheels =
        Shape::Circle({0.25f, 0.28f}, 0.08f).Union(Shape::Circle({0.75f, 0.28f}, 0.08f));
    // The red stripe follows the glass because the front pane reaches down to y 0.4 and the stripe
    // up to 0.42.
    return {{Shape::Box({0.5f, 0.5f}, {0.44f, 0.21f}, 0.06f),
             {1.f, 0.75f, 0.12f, 1.f},
             glm::vec4{1.f, 0.87f, 0.35f, 1.f}},
            {windows, GLASS, {}},
            {Shape::Box({0.82f, 0.52f}, {0.07f, 0.12f}, 0.02f), GLASS, {}},
            {Shape::Box({0.5f, 0.4f}, {0.44f, 0.02f}), RED, {}},
            {wheels, RUBBER, {}}};
}

std::vector<Part> Tank() {
    constexpr glm::vec4 GREEN{0.33f, 0.48f, 0.2f, 1.f}, GREEN_TOP{0.5f, 0.66f, 0.3f, 1.f};
    Shape wheels = Shape::Circle({0.2f, 0.26f}, 0.05f);
    // Five road wheels, 0.15 apart, from x 0.2 to 0.8, inside the track's 0.08 to 0.92.
    for (int i = 1; i < 5; ++i)
        wheels = wheels.Union(Shape::Circle({0.2f + i * 0.15f, 0.26f}, 0.05f));
    // The gun comes first so that the turret, which ends at x 0.62, hides its inner end at 0.52.
    return {{Shape::Box({0.74f, 0.57f}, {0.22f, 0.025f}), GREEN, {}},
            {Shape::Box({0.5f, 0.26f}, {0.42f, 0.1f}, 0.1f), RUBBER, {}},
            {wheels, STEEL, {}},
            {Shape::Box({0.5f, 0.41f}, {0.37f, 0.07f}, 0.03f), GREEN, GREEN_TOP},
            {Shape::Box({0.45f, 0.55f}, {0.17f, 0.08f}, 0.06f), GREEN, GREEN_TOP}};
}

std::vector<Part> House() {
    // The chimney starts at y 0.66, below the roof's slope (0.74 at x 0.7), and is listed before
    // the roof, so only its upper part shows.
    return {{Shape::Box({0.7f, 0.76f}, {0.045f, 0.1f}), RED, {}},
            {Shape::Box({0.5f, 0.36f}, {0.3f, 0.24f}, 0.02f), {0.98f, 0.88f, 0.7f, 1.f}, {}},
            {Shape::Polygon({{0.1f, 0.58f}, {0.5f, 0.9f}, {0.9f, 0.58f}}), RED, RED_TOP},
            {Shape::Box({0.5f, 0.24f}, {0.07f, 0.12f}, 0.03f), WOOD, {}},
            {Shape::Box({0.31f, 0.42f}, {0.07f, 0.06f})
                 .Union(Shape::Box({0.69f, 0.42f}, {0.07f, 0.06f})),
             GLASS,
             {}}};
}

std::vector<Part> Rocket() {
    // The right fin is the left one with x replaced by 1 - x. Both reach 0.01 into the body, which
    // is listed after them.
    const Shape fins =
        Shape::Polygon({{0.38f, 0.38f}, {0.38f, 0.2f}, {0.2f, 0.12f}, {0.24f, 0.3f}})
            .Union(Shape::Polygon({{0.62f, 0.38f}, {0.62f, 0.2f}, {0.8f, 0.12f}, {0.76f, 0.3f}}));
    return {{Shape::Polygon({{0.42f, 0.2f}, {0.58f, 0.2f}, {0.5f, 0.03f}}), ORANGE, {}},
            {fins, RED, RED_TOP},
            {Shape::Box({0.5f, 0.46f}, {0.13f, 0.28f}, 0.1f), STEEL, STEEL_TOP},
            {Shape::Polygon({{0.37f, 0.66f}, {0.63f, 0.66f}, {0.5f, 0.95f}}), RED, RED_TOP},
            {Shape::Circle({0.5f, 0.52f}, 0.07f), GLASS, {}}};
}

// Built on the first call and kept until the program ends. It holds the functions, not their
// parts, so a drawing is made anew for each paint. A new item needs its entry here to be found.
const std::map<std::string, std::function<std::vector<Part>()>, std::less<>>& Drawings() {
    // std::less<> lets find() compare a string_view with the keys directly, without building a
    // std::string.
    static const std::map<std::string, std::function<std::vector<Part>()>, std::less<>> drawings{
        {"Dumbbell", Dumbbell}, {"Kettlebell", Kettlebell},
        {"Barbell", Barbell},   {"Tyre", Tyre},
        {"Anvil", Anvil},       {"Barrel", Barrel},
        {"Boulder", Boulder},   {"Motorbike", Motorbike},
        {"Piano", Piano},       {"Car", Car},
        {"Cow", Cow},           {"Boat", Boat},
        {"Bus", Bus},           {"Tank", Tank},
        {"House", House},       {"Rocket", Rocket},
    };
    return drawings;
}

}  // namespace

bool ItemIconPainter::Paint(std::string_view name, Bitmap& target) {
    auto it = Drawings().find(name);
    // Leaves before a painter is made, so the target keeps its pixels for an unknown name.
    if (it == Drawings().end()) return false;
    BitmapPainter(target).FillParts(it->second(), OUTLINE, OUTLINE_WIDTH);
    return true;
}

}  // namespace Engine
