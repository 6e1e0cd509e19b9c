// The sixteen item models, each a few coloured primitives around its grip point (+x to the
// right of the screen, +y up, -z towards the camera), and their icons.
#include "game/ItemModels.h"

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "game/PrimitivePart.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <utility>

namespace Game {
namespace {

using Engine::PrimitiveMesh;
using Engine::Transform;
using glm::vec3;
using glm::vec4;

// Builds each item model by hanging coloured primitive meshes under a root transform, with one
// builder function per model. The builders go through Part, and the barrel and rocket first add a
// turned pivot so their parts can be placed upright. The MODELS table pairs each builder with its
// name; Names lists those names and Register hands each builder to the resources as a template, so
// both follow the table. The models share this palette, so changing a colour changes each item
// that uses it.
constexpr vec4 CHROME{0.82f, 0.84f, 0.88f, 1.f};
constexpr vec4 IRON{0.2f, 0.21f, 0.24f, 1.f};
constexpr vec4 STEEL{0.55f, 0.57f, 0.62f, 1.f};
constexpr vec4 BLACK{0.07f, 0.07f, 0.08f, 1.f};
constexpr vec4 GREY{0.45f, 0.46f, 0.5f, 1.f};
constexpr vec4 WHITE{0.96f, 0.96f, 0.94f, 1.f};
constexpr vec4 CREAM{0.98f, 0.9f, 0.72f, 1.f};
constexpr vec4 RED{0.88f, 0.16f, 0.18f, 1.f};
constexpr vec4 DARK_RED{0.55f, 0.08f, 0.1f, 1.f};
constexpr vec4 BLUE{0.16f, 0.38f, 0.9f, 1.f};
constexpr vec4 NAVY{0.08f, 0.14f, 0.4f, 1.f};
constexpr vec4 YELLOW{1.f, 0.8f, 0.1f, 1.f};
// Used for the headlights of the motorbike, car and bus, and also for the bus's roof.
constexpr vec4 LAMP{1.f, 0.96f, 0.6f, 1.f};
constexpr vec4 ORANGE{1.f, 0.5f, 0.08f, 1.f};
constexpr vec4 GOLD{0.95f, 0.72f, 0.2f, 1.f};
constexpr vec4 WOOD{0.6f, 0.36f, 0.16f, 1.f};
constexpr vec4 DARK_WOOD{0.38f, 0.22f, 0.1f, 1.f};
constexpr vec4 ROCK{0.52f, 0.5f, 0.47f, 1.f};
constexpr vec4 DARK_ROCK{0.36f, 0.35f, 0.33f, 1.f};
constexpr vec4 MOSS{0.32f, 0.56f, 0.2f, 1.f};
constexpr vec4 PINK{0.96f, 0.62f, 0.66f, 1.f};
constexpr vec4 GLASS{0.55f, 0.8f, 0.95f, 1.f};
constexpr vec4 OLIVE{0.36f, 0.42f, 0.2f, 1.f};
constexpr vec4 DARK_OLIVE{0.25f, 0.3f, 0.14f, 1.f};
constexpr vec4 BRICK{0.7f, 0.3f, 0.22f, 1.f};
constexpr vec4 ROOF{0.78f, 0.2f, 0.16f, 1.f};

// Turns that lay a mesh's Y axis along X or Z, or stand a torus up facing the camera.
constexpr vec3 ALONG_X{0.f, 0.f, 90.f};
// A quarter turn about x: +y ends up along z, so a cylinder's round ends face the camera and the
// side away from it.
constexpr vec3 ALONG_Z{90.f, 0.f, 0.f};
constexpr vec3 UPSIDE_DOWN{180.f, 0.f, 0.f};

// Scale is given in the mesh's own axes, before the turn. A cylinder's y scale therefore remains
// its length when it is laid down: the dumbbell bar's 0.55 runs along x, while its two 0.06 values
// are its thickness. An empty {} position is the model's origin.
Engine::GameObject& Part(Transform& parent, std::string name, PrimitiveMesh mesh, vec4 color,
                         vec3 position, vec3 scale, vec3 euler = vec3(0.f)) {
    return PrimitivePart::Add(parent, std::move(name), mesh, color, position, scale, euler);
}

// --- the gym's weights

void Dumbbell(Transform& m) {
    Part(m, "bar", PrimitiveMesh::Cylinder, CHROME, {}, {0.06f, 0.55f, 0.06f}, ALONG_X);
    // Thicker than the bar on the same axis (0.075 against 0.06), so it wraps the bar's middle
    // instead of vanishing inside it.
    Part(m, "grip", PrimitiveMesh::Cylinder, IRON, {}, {0.075f, 0.16f, 0.075f}, ALONG_X);
    // Side mirrors the x positions only: the collar lands at -0.33 and 0.33, then the plates at
    // 0.39 and 0.47 outwards. A cylinder looks the same from both ends, so the turn needs no
    // mirroring.
    for (float side : {-1.f, 1.f}) {
        Part(m, "collar", PrimitiveMesh::Cylinder, CHROME, {0.33f * side, 0.f, 0.f},
             {0.1f, 0.02f, 0.1f}, ALONG_X);
        Part(m, "plate", PrimitiveMesh::Cylinder, IRON, {0.39f * side, 0.f, 0.f},
             {0.36f, 0.05f, 0.36f}, ALONG_X);
        Part(m, "plateOuter", PrimitiveMesh::Cylinder, IRON, {0.47f * side, 0.f, 0.f},
             {0.28f, 0.04f, 0.28f}, ALONG_X);
    }
}

// Hangs below its origin: the handle is centred at y -0.04 and the bell at -0.46, so the grip
// point falls at the handle. Moving the parts up would put the hands in the bell.
void Kettlebell(Transform& m) {
    Part(m, "bell", PrimitiveMesh::Sphere, IRON, {0.f, -0.46f, 0.f}, {0.96f, 0.9f, 0.96f});
    Part(m, "base", PrimitiveMesh::Cylinder, IRON, {0.f, -0.9f, 0.f}, {0.5f, 0.02f, 0.5f});
    Part(m, "handle", PrimitiveMesh::Torus, IRON, {0.f, -0.04f, 0.f}, {0.62f, 0.9f, 0.62f},
         ALONG_Z);
    Part(m, "label", PrimitiveMesh::Cube, ORANGE, {0.f, -0.46f, -0.47f}, {0.26f, 0.16f, 0.02f});
}

void Barbell(Transform& m) {
    Part(m, "bar", PrimitiveMesh::Cylinder, CHROME, {}, {0.05f, 0.95f, 0.05f}, ALONG_X);
    // From the middle outwards the parts sit at 0.55, 0.62, 0.71, 0.79 and 0.9. The plates shrink
    // in the same order (0.54, 0.46, 0.36), so the rim of each inner plate shows past the next
    // one.
    for (float side : {-1.f, 1.f}) {
        Part(m, "collar", PrimitiveMesh::Cylinder, CHROME, {0.55f * side, 0.f, 0.f},
             {0.09f, 0.03f, 0.09f}, ALONG_X);
        Part(m, "plateRed", PrimitiveMesh::Cylinder, RED, {0.62f * side, 0.f, 0.f},
             {0.54f, 0.05f, 0.54f}, ALONG_X);
        Part(m, "plateBlue", PrimitiveMesh::Cylinder, BLUE, {0.71f * side, 0.f, 0.f},
             {0.46f, 0.045f, 0.46f}, ALONG_X);
        Part(m, "plateYellow", PrimitiveMesh::Cylinder, YELLOW, {0.79f * side, 0.f, 0.f},
             {0.36f, 0.04f, 0.36f}, ALONG_X);
        Part(m, "sleeve", PrimitiveMesh::Cylinder, CHROME, {0.9f * side, 0.f, 0.f},
             {0.08f, 0.06f, 0.08f}, ALONG_X);
    }
}

// The discs share one centre and axis. Each smaller one is also longer along that axis (sidewall
// 0.16, rim 0.2, hub cap 0.22), so it stands out of the larger one; with equal lengths their faces
// would coincide and flicker.
void Tyre(Transform& m) {
    Part(m, "tread", PrimitiveMesh::Torus, BLACK, {}, {1.1f, 1.8f, 1.1f}, ALONG_Z);
    Part(m, "sidewall", PrimitiveMesh::Cylinder, BLACK, {}, {0.9f, 0.16f, 0.9f}, ALONG_Z);
    Part(m, "rim", PrimitiveMesh::Cylinder, GREY, {}, {0.56f, 0.2f, 0.56f}, ALONG_Z);
    Part(m, "hubCap", PrimitiveMesh::Cylinder, CHROME, {}, {0.24f, 0.22f, 0.24f}, ALONG_Z);
    // Four nuts in a cross around the hub, all moved to z -0.2, so they show on the camera's side
    // only.
    for (vec3 nut : {vec3(0.15f, 0.f, 0.f), vec3(-0.15f, 0.f, 0.f), vec3(0.f, 0.15f, 0.f),
                     vec3(0.f, -0.15f, 0.f)})
        Part(m, "lugNut", PrimitiveMesh::Sphere, CHROME, nut + vec3(0.f, 0.f, -0.2f), vec3(0.06f));
}

void Anvil(Transform& m) {
    Part(m, "foot", PrimitiveMesh::Cube, IRON, {0.f, -0.34f, 0.f}, {0.72f, 0.16f, 0.5f});
    Part(m, "waist", PrimitiveMesh::Cube, IRON, {0.f, -0.12f, 0.f}, {0.4f, 0.3f, 0.32f});
    Part(m, "face", PrimitiveMesh::Cube, IRON, {0.f, 0.13f, 0.f}, {0.86f, 0.2f, 0.45f});
    // Smaller than the iron face below it (0.8 by 0.4 against 0.86 by 0.45), which leaves an iron
    // border around the steel.
    Part(m, "faceSteel", PrimitiveMesh::Cube, STEEL, {0.f, 0.235f, 0.f}, {0.8f, 0.02f, 0.4f});
    // The turn of -90 about z takes the cone's tip from +y to +x, so the horn points right,
    // opposite the heel.
    Part(m, "horn", PrimitiveMesh::Cone, IRON, {0.655f, 0.13f, 0.f}, {0.3f, 0.46f, 0.3f},
         {0.f, 0.f, -90.f});
    Part(m, "heel", PrimitiveMesh::Cube, IRON, {-0.5f, 0.17f, 0.f}, {0.16f, 0.12f, 0.3f});
}

// --- heavy things of the yard

void Barrel(Transform& m) {
    // Everything below is placed as if the barrel stood upright, with y along its length; the
    // pivot lays it down as a whole. A part added to m instead of b would stay outside that turn.
    Transform& b = PrimitivePart::Pivot(m, "lyingBarrel", {}, ALONG_X).GetTransform();
    Part(b, "staves", PrimitiveMesh::Cylinder, WOOD, {}, {0.8f, 0.55f, 0.8f});
    Part(b, "belly", PrimitiveMesh::Sphere, WOOD, {}, {0.88f, 0.95f, 0.88f});
    for (float y : {-0.4f, 0.4f})
        Part(b, "hoop", PrimitiveMesh::Torus, IRON, {0.f, y, 0.f}, {0.84f, 0.4f, 0.84f});
    // The hoops nearer the middle are wider than the outer pair (0.9 against 0.84) to follow the
    // bulge of the belly.
    for (float y : {-0.15f, 0.15f})
        Part(b, "hoop", PrimitiveMesh::Torus, IRON, {0.f, y, 0.f}, {0.9f, 0.4f, 0.9f});
    for (float y : {-0.555f, 0.555f})
        Part(b, "lid", PrimitiveMesh::Cylinder, DARK_WOOD, {0.f, y, 0.f}, {0.7f, 0.01f, 0.7f});
}

// The four lumps have negative z, which puts the uneven outline on the camera's side of the core.
// The moss is a sphere flattened to 0.14 and set near the top.
void Boulder(Transform& m) {
    Part(m, "core", PrimitiveMesh::Sphere, ROCK, {}, {1.25f, 0.95f, 1.f});
    Part(m, "lump", PrimitiveMesh::Sphere, DARK_ROCK, {0.42f, 0.24f, -0.1f}, {0.62f, 0.5f, 0.6f});
    Part(m, "lump", PrimitiveMesh::Sphere, ROCK, {-0.46f, -0.1f, -0.15f}, vec3(0.56f));
    Part(m, "lump", PrimitiveMesh::Sphere, DARK_ROCK, {-0.1f, 0.34f, -0.3f}, {0.5f, 0.4f, 0.5f});
    Part(m, "lump", PrimitiveMesh::Sphere, ROCK, {0.3f, -0.3f, -0.25f}, vec3(0.5f));
    Part(m, "moss", PrimitiveMesh::Sphere, MOSS, {-0.2f, 0.44f, 0.05f}, {0.52f, 0.14f, 0.46f});
}

void Motorbike(Transform& m) {
    // The two wheels differ only in the sign of x. The bike faces +x: fork, handlebar and
    // headlight are on that side, the seat and the fender on the other.
    for (float side : {-1.f, 1.f}) {
        Part(m, "wheel", PrimitiveMesh::Torus, BLACK, {0.55f * side, -0.22f, 0.f},
             {0.55f, 1.2f, 0.55f}, ALONG_Z);
        Part(m, "hub", PrimitiveMesh::Cylinder, CHROME, {0.55f * side, -0.22f, 0.f},
             {0.2f, 0.06f, 0.2f}, ALONG_Z);
    }
    Part(m, "frame", PrimitiveMesh::Cube, RED, {0.f, -0.05f, 0.f}, {0.85f, 0.16f, 0.14f});
    Part(m, "tank", PrimitiveMesh::Sphere, RED, {0.12f, 0.12f, 0.f}, {0.5f, 0.26f, 0.3f});
    Part(m, "seat", PrimitiveMesh::Cube, BLACK, {-0.25f, 0.1f, 0.f}, {0.45f, 0.08f, 0.22f});
    Part(m, "engine", PrimitiveMesh::Cube, GREY, {0.05f, -0.2f, 0.f}, {0.3f, 0.22f, 0.2f});
    Part(m, "fork", PrimitiveMesh::Cylinder, CHROME, {0.47f, 0.02f, 0.f}, {0.05f, 0.25f, 0.05f},
         {0.f, 0.f, -25.f});
    Part(m, "handlebar", PrimitiveMesh::Cylinder, CHROME, {0.5f, 0.28f, 0.f}, {0.04f, 0.28f, 0.04f},
         ALONG_Z);
    Part(m, "headlight", PrimitiveMesh::Sphere, LAMP, {0.6f, 0.15f, 0.f}, vec3(0.14f));
    Part(m, "exhaust", PrimitiveMesh::Cylinder, CHROME, {-0.35f, -0.22f, 0.12f},
         {0.07f, 0.28f, 0.07f}, ALONG_X);
    Part(m, "fender", PrimitiveMesh::Cube, RED, {-0.55f, 0.15f, 0.f}, {0.3f, 0.04f, 0.14f});
}

// The keyboard side faces the camera: the keybed and keys have negative z, in front of the case.
void Piano(Transform& m) {
    Part(m, "case", PrimitiveMesh::Cube, BLACK, {0.f, 0.1f, 0.05f}, {1.5f, 1.f, 0.5f});
    Part(m, "lid", PrimitiveMesh::Cube, IRON, {0.f, 0.62f, 0.05f}, {1.54f, 0.05f, 0.54f});
    Part(m, "keybed", PrimitiveMesh::Cube, BLACK, {0.f, -0.15f, -0.35f}, {1.5f, 0.1f, 0.28f});
    Part(m, "whiteKeys", PrimitiveMesh::Cube, WHITE, {0.f, -0.08f, -0.37f}, {1.4f, 0.04f, 0.22f});
    // Black keys in groups of two and three.
    for (int i = 0; i < 10; ++i) {
        // Skipping 2 and 6 leaves the runs 0-1, 3-5 and 7-9, eight keys in all. A skipped index
        // still takes its 0.14 step, which makes the gap: key 1 is at x -0.49 and key 3 at -0.21.
        if (i == 2 || i == 6) continue;
        Part(m, "blackKey", PrimitiveMesh::Cube, BLACK, {-0.63f + 0.14f * i, -0.05f, -0.42f},
             {0.05f, 0.03f, 0.12f});
    }
    Part(m, "musicStand", PrimitiveMesh::Cube, WOOD, {0.f, 0.3f, -0.22f}, {0.5f, 0.25f, 0.02f},
         {-10.f, 0.f, 0.f});
    for (float side : {-1.f, 1.f})
        Part(m, "leg", PrimitiveMesh::Cylinder, BLACK, {0.68f * side, -0.42f, -0.35f},
             {0.08f, 0.22f, 0.08f});
    for (float x : {-0.08f, 0.f, 0.08f})
        Part(m, "pedal", PrimitiveMesh::Cube, GOLD, {x, -0.58f, -0.25f}, {0.05f, 0.02f, 0.1f});
}

// --- vehicles and animals

// Four wheels with hub caps at (+-x, y, +-z), axles along z.
void Wheels(Transform& m, float x, float y, float z, float diameter, float width) {
    // x and z are half the distances between wheel centres: the car's 0.62 and 0.46 give wheels at
    // x -0.62 and 0.62 and at z -0.46 and 0.46.
    for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f}) {
            const vec3 at{x * sx, y, z * sz};
            Part(m, "wheel", PrimitiveMesh::Cylinder, BLACK, at, {diameter, width, diameter},
                 ALONG_Z);
            // The cap shares the wheel's centre, so it must be a little wider to show: for the car
            // 0.12 * 1.05 = 0.126 wide and 0.42 * 0.45 = 0.189 across.
            Part(m, "hubCap", PrimitiveMesh::Cylinder, CHROME, at,
                 {diameter * 0.45f, width * 1.05f, diameter * 0.45f}, ALONG_Z);
        }
}

void Car(Transform& m) {
    Part(m, "chassis", PrimitiveMesh::Cube, RED, {0.f, -0.1f, 0.f}, {2.f, 0.4f, 1.f});
    Part(m, "cabin", PrimitiveMesh::Cube, RED, {-0.1f, 0.28f, 0.f}, {1.1f, 0.38f, 0.9f});
    // One block of glass serves both sides. It is deeper than the cabin (0.92 against 0.9) and so
    // shows through its sides, but shorter (1.0 against 1.1), so the cabin's front and back stay
    // red.
    Part(m, "windows", PrimitiveMesh::Cube, GLASS, {-0.1f, 0.3f, 0.f}, {1.f, 0.26f, 0.92f});
    Wheels(m, 0.62f, -0.3f, 0.46f, 0.42f, 0.12f);
    // Side is used on two axes: for the lights it picks the z side, while for the bumper it picks
    // the front or back end in x. The car faces +x, so the headlights are at x 1 and the
    // taillights at -1.
    for (float side : {-1.f, 1.f}) {
        Part(m, "headlight", PrimitiveMesh::Sphere, LAMP, {1.f, -0.02f, 0.32f * side},
             {0.1f, 0.1f, 0.14f});
        Part(m, "taillight", PrimitiveMesh::Cube, DARK_RED, {-1.f, 0.f, 0.35f * side},
             {0.03f, 0.08f, 0.16f});
        Part(m, "bumper", PrimitiveMesh::Cube, CHROME, {1.02f * side, -0.22f, 0.f},
             {0.06f, 0.1f, 1.02f});
    }
}

void Cow(Transform& m) {
    Part(m, "body", PrimitiveMesh::Capsule, WHITE, {}, {0.8f, 0.6f, 0.75f}, ALONG_X);
    // Two spots lie on the camera's flank and the third on the back; the far flank has none.
    Part(m, "spot", PrimitiveMesh::Sphere, BLACK, {-0.2f, 0.1f, -0.34f}, {0.36f, 0.3f, 0.1f});
    Part(m, "spot", PrimitiveMesh::Sphere, BLACK, {0.25f, -0.1f, -0.34f}, {0.3f, 0.26f, 0.1f});
    Part(m, "spot", PrimitiveMesh::Sphere, BLACK, {0.05f, 0.37f, 0.f}, {0.4f, 0.1f, 0.3f});
    Part(m, "udder", PrimitiveMesh::Sphere, PINK, {-0.25f, -0.38f, 0.f}, {0.26f, 0.16f, 0.26f});
    Part(m, "head", PrimitiveMesh::Cube, WHITE, {0.8f, 0.22f, 0.f}, vec3(0.38f));
    Part(m, "snout", PrimitiveMesh::Cube, PINK, {1.01f, 0.12f, 0.f}, {0.2f, 0.2f, 0.34f});
    // The cow faces +x, so side means z here, its left and right. The inner loop over x adds the
    // front and hind pair, giving four legs, each with a hoof 0.2 below the leg's centre.
    for (float side : {-1.f, 1.f}) {
        Part(m, "eye", PrimitiveMesh::Sphere, BLACK, {0.9f, 0.32f, 0.15f * side}, vec3(0.07f));
        Part(m, "nostril", PrimitiveMesh::Sphere, DARK_RED, {1.11f, 0.12f, 0.08f * side},
             vec3(0.04f));
        Part(m, "horn", PrimitiveMesh::Cone, CREAM, {0.8f, 0.48f, 0.14f * side},
             {0.06f, 0.16f, 0.06f});
        Part(m, "ear", PrimitiveMesh::Cube, WHITE, {0.76f, 0.34f, 0.24f * side},
             {0.06f, 0.1f, 0.18f});
        for (float x : {-0.4f, 0.4f}) {
            Part(m, "leg", PrimitiveMesh::Cylinder, WHITE, {x, -0.5f, 0.22f * side},
                 {0.16f, 0.2f, 0.16f});
            Part(m, "hoof", PrimitiveMesh::Cylinder, BLACK, {x, -0.7f, 0.22f * side},
                 {0.17f, 0.04f, 0.17f});
        }
    }
    // The turn swings the lower end away from the body, towards -x. The tuft follows that end: it
    // sits 0.06 further back and 0.22 lower than the tail's centre, so the turn and the tuft's
    // position must change together.
    Part(m, "tail", PrimitiveMesh::Cylinder, WHITE, {-0.92f, 0.05f, 0.f}, {0.04f, 0.22f, 0.04f},
         {0.f, 0.f, -20.f});
    Part(m, "tailTuft", PrimitiveMesh::Sphere, BLACK, {-0.98f, -0.17f, 0.f}, vec3(0.1f));
}

void Boat(Transform& m) {
    const vec3 bowTurn{0.f, 45.f, 0.f};
    Part(m, "hull", PrimitiveMesh::Cube, WHITE, {-0.15f, -0.1f, 0.f}, {1.8f, 0.45f, 0.85f});
    // Turned 45 degrees about y, so a corner of the block points forward as the prow. Its width
    // across the corners is 0.6 * 1.414, about 0.85, which matches the hull's depth; resizing one
    // needs the other resized too.
    Part(m, "bow", PrimitiveMesh::Cube, WHITE, {0.75f, -0.1f, 0.f}, {0.6f, 0.45f, 0.6f}, bowTurn);
    // Slightly longer and deeper than the hull, so the band shows all round it. The bow stripe
    // needs the same turn and the same x and z as the bow to continue the band.
    Part(m, "stripe", PrimitiveMesh::Cube, BLUE, {-0.15f, -0.2f, 0.f}, {1.82f, 0.08f, 0.87f});
    Part(m, "bowStripe", PrimitiveMesh::Cube, BLUE, {0.75f, -0.2f, 0.f}, {0.62f, 0.08f, 0.62f},
         bowTurn);
    Part(m, "keel", PrimitiveMesh::Cube, NAVY, {-0.1f, -0.35f, 0.f}, {1.6f, 0.1f, 0.6f});
    Part(m, "cabin", PrimitiveMesh::Cube, WHITE, {-0.2f, 0.28f, 0.f}, {0.7f, 0.35f, 0.65f});
    // Larger than the cabin in both x and z, so the glass forms a band around all four sides,
    // unlike the car's windows.
    Part(m, "cabinWindows", PrimitiveMesh::Cube, GLASS, {-0.2f, 0.32f, 0.f}, {0.72f, 0.12f, 0.67f});
    Part(m, "windshield", PrimitiveMesh::Cube, GLASS, {0.2f, 0.25f, 0.f}, {0.05f, 0.2f, 0.6f},
         {0.f, 0.f, 20.f});
    Part(m, "mast", PrimitiveMesh::Cylinder, WOOD, {-0.45f, 0.75f, 0.f}, {0.04f, 0.3f, 0.04f});
    // Offset from the mast by 0.1 in x, half of the flag's 0.2 length, so it flies to one side of
    // the pole instead of being centred on it.
    Part(m, "flag", PrimitiveMesh::Cube, RED, {-0.35f, 0.98f, 0.f}, {0.2f, 0.12f, 0.02f});
    Part(m, "outboard", PrimitiveMesh::Cube, BLACK, {-1.13f, -0.05f, 0.f}, {0.18f, 0.35f, 0.2f});
    Part(m, "lifebuoy", PrimitiveMesh::Torus, ORANGE, {-0.6f, 0.f, -0.45f}, vec3(0.26f), ALONG_Z);
}

// --- the absurd ones

void Bus(Transform& m) {
    Part(m, "body", PrimitiveMesh::Cube, YELLOW, {0.f, 0.1f, 0.f}, {3.f, 1.f, 1.f});
    Part(m, "roof", PrimitiveMesh::Cube, LAMP, {0.f, 0.63f, 0.f}, {2.9f, 0.06f, 0.95f});
    Part(m, "stripe", PrimitiveMesh::Cube, BLACK, {0.f, -0.05f, 0.f}, {3.02f, 0.06f, 1.02f});
    // The windows run from x -1.2 to 0.9. A step of 0.42 with a width of 0.36 leaves 0.06 of
    // yellow between them, and the depth of 1.02 against the body's 1 lets each block show on both
    // sides of the bus.
    for (int i = 0; i < 6; ++i)
        Part(m, "window", PrimitiveMesh::Cube, GLASS, {-1.2f + 0.42f * i, 0.3f, 0.f},
             {0.36f, 0.3f, 1.02f});
    Part(m, "windscreen", PrimitiveMesh::Cube, GLASS, {1.5f, 0.25f, 0.f}, {0.04f, 0.45f, 0.85f});
    // Placed at z -0.51, so the door is on the camera's side only, near the front end at +x.
    Part(m, "door", PrimitiveMesh::Cube, NAVY, {1.2f, -0.05f, -0.51f}, {0.3f, 0.6f, 0.02f});
    Wheels(m, 1.05f, -0.42f, 0.46f, 0.44f, 0.14f);
    for (float side : {-1.f, 1.f})
        Part(m, "headlight", PrimitiveMesh::Sphere, LAMP, {1.5f, -0.2f, 0.35f * side},
             {0.06f, 0.12f, 0.16f});
}

void Tank(Transform& m) {
    Part(m, "hull", PrimitiveMesh::Cube, OLIVE, {0.f, -0.1f, 0.f}, {2.2f, 0.4f, 1.2f});
    for (float side : {-1.f, 1.f}) {
        Part(m, "track", PrimitiveMesh::Cube, BLACK, {0.f, -0.3f, 0.6f * side},
             {2.4f, 0.35f, 0.3f});
        // Five wheels per track, at x -0.8, -0.4, 0, 0.4 and 0.8. Their centres lie a little
        // further out than the track's (0.62 against 0.6).
        for (int i = 0; i < 5; ++i)
            Part(m, "roadWheel", PrimitiveMesh::Cylinder, GREY,
                 {-0.8f + 0.4f * i, -0.32f, 0.62f * side}, {0.26f, 0.16f, 0.26f}, ALONG_Z);
    }
    Part(m, "turret", PrimitiveMesh::Cube, DARK_OLIVE, {-0.15f, 0.28f, 0.f}, {1.f, 0.36f, 0.9f});
    Part(m, "dome", PrimitiveMesh::Sphere, OLIVE, {-0.2f, 0.46f, 0.f}, {0.7f, 0.3f, 0.7f});
    Part(m, "gun", PrimitiveMesh::Cylinder, DARK_OLIVE, {1.05f, 0.3f, 0.f}, {0.1f, 0.7f, 0.1f},
         ALONG_X);
    Part(m, "muzzle", PrimitiveMesh::Cylinder, DARK_OLIVE, {1.75f, 0.3f, 0.f},
         {0.15f, 0.06f, 0.15f}, ALONG_X);
    Part(m, "hatch", PrimitiveMesh::Cylinder, DARK_OLIVE, {-0.3f, 0.62f, 0.f}, {0.3f, 0.03f, 0.3f});
    // A square turned 45 degrees about z, so it shows as a diamond on the side of the turret
    // facing the camera.
    Part(m, "star", PrimitiveMesh::Cube, WHITE, {-0.15f, 0.28f, -0.46f}, {0.15f, 0.15f, 0.02f},
         {0.f, 0.f, 45.f});
    // The highest part of the tank. HeldItemFit::Measure counts thin parts like any other, so
    // lengthening it can shrink the whole tank when it is fitted to the hands.
    Part(m, "antenna", PrimitiveMesh::Cylinder, BLACK, {-0.55f, 0.8f, 0.3f}, {0.02f, 0.35f, 0.02f});
}

void House(Transform& m) {
    Part(m, "walls", PrimitiveMesh::Cube, CREAM, {}, {2.f, 1.4f, 1.6f});
    // The gable: a square turned on its edge fills the triangle under the roof.
    Part(m, "gable", PrimitiveMesh::Cube, CREAM, {0.f, 0.7f, 0.f}, {1.98f, 0.86f, 0.86f},
         {45.f, 0.f, 0.f});
    // The sign of the turn goes with the sign of z, so the two panels slope down away from the
    // ridge. With cubes of unit size their inner edges meet at the middle: 0.525 * cos(35) is
    // about 0.43, the distance each panel is moved out. A new pitch or panel size therefore needs
    // a new offset.
    for (float side : {-1.f, 1.f})
        Part(m, "roof", PrimitiveMesh::Cube, ROOF, {0.f, 1.f, 0.43f * side}, {2.3f, 0.12f, 1.05f},
             {35.f * side, 0.f, 0.f});
    Part(m, "chimney", PrimitiveMesh::Cube, BRICK, {0.6f, 1.25f, 0.25f}, {0.25f, 0.5f, 0.25f});
    Part(m, "door", PrimitiveMesh::Cube, WOOD, {0.f, -0.38f, -0.81f}, {0.36f, 0.65f, 0.04f});
    Part(m, "doorKnob", PrimitiveMesh::Sphere, GOLD, {0.12f, -0.38f, -0.84f}, vec3(0.05f));
    Part(m, "step", PrimitiveMesh::Cube, GREY, {0.f, -0.69f, -0.88f}, {0.6f, 0.06f, 0.2f});
    for (float side : {-1.f, 1.f}) {
        // The glass is smaller than the frame and 0.01 nearer the camera, so the frame remains
        // visible as a white border around it.
        Part(m, "windowFrame", PrimitiveMesh::Cube, WHITE, {0.6f * side, 0.15f, -0.81f},
             {0.48f, 0.46f, 0.02f});
        Part(m, "window", PrimitiveMesh::Cube, GLASS, {0.6f * side, 0.15f, -0.82f},
             {0.4f, 0.38f, 0.02f});
    }
}

void Rocket(Transform& m) {
    // Built standing up along its own y, then laid nose first along +x.
    Transform& r = PrimitivePart::Pivot(m, "lyingRocket", {}, {0.f, 0.f, -90.f}).GetTransform();
    // The pivot turns y into x, so the nose at y 1.45 ends up at x 1.45. It turns about z and
    // leaves z as it is, which keeps the porthole, at negative z, facing the camera.
    Part(r, "hull", PrimitiveMesh::Cylinder, WHITE, {}, {0.7f, 1.1f, 0.7f});
    Part(r, "nose", PrimitiveMesh::Cone, RED, {0.f, 1.45f, 0.f}, vec3(0.7f));
    Part(r, "band", PrimitiveMesh::Cylinder, RED, {0.f, 0.7f, 0.f}, {0.72f, 0.06f, 0.72f});
    Part(r, "porthole", PrimitiveMesh::Sphere, GLASS, {0.f, 0.4f, -0.33f}, {0.26f, 0.26f, 0.1f});
    Part(r, "portholeRim", PrimitiveMesh::Torus, CHROME, {0.f, 0.4f, -0.34f}, vec3(0.3f), ALONG_Z);
    // Each pass adds one fin along x and one along z, with the x and z scales exchanged, so two
    // passes make a cross of four around the tail.
    for (float side : {-1.f, 1.f}) {
        Part(r, "fin", PrimitiveMesh::Cube, RED, {0.45f * side, -0.85f, 0.f}, {0.42f, 0.5f, 0.05f});
        Part(r, "fin", PrimitiveMesh::Cube, RED, {0.f, -0.85f, 0.45f * side}, {0.05f, 0.5f, 0.42f});
    }
    // Turned over so that the cone's tip points backwards, away from the nose; the flame cones
    // behind it are turned the same way.
    Part(r, "nozzle", PrimitiveMesh::Cone, GREY, {0.f, -1.22f, 0.f}, {0.5f, 0.3f, 0.5f},
         UPSIDE_DOWN);
    Part(r, "flame", PrimitiveMesh::Cone, ORANGE, {0.f, -1.65f, 0.f}, {0.4f, 0.6f, 0.4f},
         UPSIDE_DOWN);
    Part(r, "flameCore", PrimitiveMesh::Cone, YELLOW, {0.f, -1.58f, 0.f}, {0.22f, 0.4f, 0.22f},
         UPSIDE_DOWN);
}

// The builder is a plain function pointer, so a row holds no state and the table can be constexpr.
struct Model {
    const char* name;
    void (*build)(Transform& model);
};

// Adding a model takes a builder above and a row here. The order of the rows is the order Names
// returns, and the name goes into the template path, so renaming a row breaks each configuration
// whose obModel holds the old path.
constexpr Model MODELS[] = {
    {"Dumbbell", Dumbbell}, {"Kettlebell", Kettlebell},
    {"Barbell", Barbell},   {"Tyre", Tyre},
    {"Anvil", Anvil},       {"Barrel", Barrel},
    {"Boulder", Boulder},   {"Motorbike", Motorbike},
    {"Piano", Piano},       {"Car", Car},
    {"Cow", Cow},           {"Boat", Boat},
    {"Bus", Bus},           {"Tank", Tank},
    {"House", House},       {"Rocket", Rocket},
};

}  // namespace

const std::vector<std::string>& ItemModels::Names() {
    // Filled once, on the first call, and kept for the rest of the program, so the returned
    // reference stays valid for callers.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Model& model : MODELS) list.emplace_back(model.name);
        return list;
    }();
    return names;
}

void ItemModels::Register(Engine::Resources& resources) {
    for (const Model& model : MODELS) {
        // Nothing is built here: the lambda keeps its own copy of the function pointer and adds
        // the parts only when it is called with a root object.
        resources.RegisterTemplate(
            ModelPath(model.name),
            [build = model.build](Engine::GameObject& root) { build(root.GetTransform()); });
    }
}

}  // namespace Game
