// The lifter's figure, animation controller and Character wiring.
#include "game/CharacterRig.h"

#include "game/CharacterPose.h"

#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "game/Character.h"
#include "game/PrimitivePart.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace Game {
namespace {

using Engine::PrimitiveMesh;
using glm::vec3;

// Colours are red, green, blue and alpha from 0 to 1, all opaque. Some serve two parts: HAIR also
// colours the brows, TANK_TOP the shoulders.
constexpr glm::vec4 SKIN{0.96f, 0.74f, 0.58f, 1.f};
constexpr glm::vec4 TANK_TOP{0.9f, 0.2f, 0.22f, 1.f};
constexpr glm::vec4 SHORTS{0.18f, 0.34f, 0.86f, 1.f};
constexpr glm::vec4 HAIR{0.26f, 0.15f, 0.08f, 1.f};
constexpr glm::vec4 SHOES{0.14f, 0.14f, 0.17f, 1.f};
constexpr glm::vec4 BAND{1.f, 0.82f, 0.15f, 1.f};
constexpr glm::vec4 EYE_WHITE{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 PUPIL{0.05f, 0.05f, 0.08f, 1.f};
constexpr glm::vec4 MOUTH{0.62f, 0.16f, 0.18f, 1.f};

// The arms hang from the shoulders and reach forward by this angle.
constexpr float ARM_REACH_DEGREES = 75.f;

// Hangs every head part under one pivot, so the offsets below are measured from the middle of the
// skull, 1.54 above the feet, and the head moves as one piece. With a sphere one unit across, the
// hair tops out at 1.54 + 0.14 + 0.15 = 1.83, which is BODY_HEIGHT; moving the pivot or the hair
// breaks that match with the collider.
void BuildHead(Engine::Transform& body) {
    Engine::Transform& head = PrimitivePart::Pivot(body, "head", {0.f, 1.54f, 0.f}).GetTransform();
    PrimitivePart::Add(head, "skull", PrimitiveMesh::Sphere, SKIN, {}, vec3(0.56f));
    PrimitivePart::Add(head, "hair", PrimitiveMesh::Sphere, HAIR, {0.f, 0.14f, 0.03f},
                       {0.58f, 0.3f, 0.56f});
    PrimitivePart::Add(head, "sweatband", PrimitiveMesh::Torus, BAND, {0.f, 0.1f, 0.f},
                       {0.58f, 0.5f, 0.58f});
    // `side` mirrors each x offset and picks the name's ending, so a pair stays symmetrical and
    // its two objects get different names.
    for (float side : {-1.f, 1.f}) {
        const std::string which = side < 0.f ? "Left" : "Right";
        PrimitivePart::Add(head, "eye" + which, PrimitiveMesh::Sphere, EYE_WHITE,
                           {0.1f * side, 0.04f, -0.23f}, vec3(0.12f));
        // Sits 0.06 further towards -z, the way the figure faces, than the white of the eye; at
        // the same depth the smaller pupil would be hidden inside it.
        PrimitivePart::Add(head, "pupil" + which, PrimitiveMesh::Sphere, PUPIL,
                           {0.1f * side, 0.04f, -0.29f}, vec3(0.05f));
        // The roll changes sign with `side`, +10 degrees on the left and -10 on the right, so the
        // brows tilt as mirror images.
        PrimitivePart::Add(head, "brow" + which, PrimitiveMesh::Cube, HAIR,
                           {0.1f * side, 0.12f, -0.25f}, {0.12f, 0.025f, 0.03f},
                           {0.f, 0.f, -10.f * side});
        PrimitivePart::Add(head, "ear" + which, PrimitiveMesh::Sphere, SKIN,
                           {0.28f * side, 0.f, 0.f}, {0.07f, 0.13f, 0.1f});
    }
    PrimitivePart::Add(head, "nose", PrimitiveMesh::Sphere, SKIN, {0.f, -0.03f, -0.27f},
                       vec3(0.08f));
    PrimitivePart::Add(head, "mouth", PrimitiveMesh::Cube, MOUTH, {0.f, -0.11f, -0.25f},
                       {0.15f, 0.03f, 0.03f});
}

// These parts go straight under the body without a pivot, so their heights count from the feet.
void BuildTrunk(Engine::Transform& body) {
    PrimitivePart::Add(body, "neck", PrimitiveMesh::Cylinder, SKIN, {0.f, 1.29f, 0.f},
                       {0.2f, 0.06f, 0.2f});
    PrimitivePart::Add(body, "tankTop", PrimitiveMesh::Capsule, TANK_TOP, {0.f, 1.f, 0.f},
                       {0.62f, 0.3f, 0.4f});
    PrimitivePart::Add(body, "chest", PrimitiveMesh::Sphere, SKIN, {0.f, 1.22f, -0.1f},
                       {0.3f, 0.14f, 0.2f});
    PrimitivePart::Add(body, "shorts", PrimitiveMesh::Cube, SHORTS, {0.f, 0.7f, 0.f},
                       {0.58f, 0.24f, 0.38f});
}

void BuildLimbs(Engine::Transform& body) {
    for (float side : {-1.f, 1.f}) {
        const std::string which = side < 0.f ? "Left" : "Right";
        // Chunky legs from the shorts down to the shoes.
        PrimitivePart::Add(body, "leg" + which, PrimitiveMesh::Capsule, SKIN,
                           {0.15f * side, 0.37f, 0.f}, {0.22f, 0.3f, 0.22f});
        // Centred at half its height of 0.1, so a unit cube's sole rests at y = 0, the body's
        // origin. The shift to -z lets the toes stick out in front of the leg.
        PrimitivePart::Add(body, "shoe" + which, PrimitiveMesh::Cube, SHOES,
                           {0.15f * side, 0.05f, -0.05f}, {0.24f, 0.1f, 0.34f});
        // Big shoulders, then an arm that reaches forward to the hold point.
        PrimitivePart::Add(body, "shoulder" + which, PrimitiveMesh::Sphere, TANK_TOP,
                           {0.34f * side, 1.2f, 0.f}, vec3(0.26f));
        // The pivot is at the shoulder, so turning it swings the whole arm, whose parts are laid
        // out straight down along -y. At 75 degrees the hand, 0.68 down the arm, lands at y = 1.2
        // - 0.68 * cos 75 = 1.02 and z = -0.68 * sin 75 = -0.66, the height and depth of
        // HOLD_POINT. Change the reach, the shoulder height or the hand's offset only together
        // with HOLD_POINT, or items float off the hands.
        Engine::Transform& arm =
            PrimitivePart::Pivot(body, "arm" + which, {0.36f * side, 1.2f, 0.f},
                                 {ARM_REACH_DEGREES, 0.f, 0.f})
                .GetTransform();
        PrimitivePart::Add(arm, "upperArm" + which, PrimitiveMesh::Capsule, SKIN, {0.f, -0.2f, 0.f},
                           {0.2f, 0.2f, 0.2f});
        PrimitivePart::Add(arm, "forearm" + which, PrimitiveMesh::Capsule, SKIN, {0.f, -0.48f, 0.f},
                           {0.17f, 0.16f, 0.17f});
        PrimitivePart::Add(arm, "hand" + which, PrimitiveMesh::Sphere, SKIN, {0.f, -0.68f, 0.f},
                           vec3(0.17f));
    }
}

void BuildAnimator(Engine::Animator& animator) {
    animator.AddState(
        0, {.name = CharacterRig::IDLE_STATE, .length = CharacterRig::IDLE_SECONDS, .loop = true});
    // Goes in ahead of the lift state; nothing else here marks it as the layer's resting default.
    animator.AddState(Character::LIFTING_LAYER, {.name = CharacterRig::REST_STATE});
    // `next` brings the layer back to rest by itself after LIFT_SECONDS.
    animator.AddState(Character::LIFTING_LAYER, {.name = Character::LIFTING_STATE,
                                                 .length = CharacterRig::LIFT_SECONDS,
                                                 .next = CharacterRig::REST_STATE});
    animator.AddInteger(Character::STATE_PARAMETER, 0);
}

}  // namespace

Engine::GameObject& CharacterRig::Build(Engine::World& world, Engine::Transform* parent) {
    // Holds back waking until the outermost scope closes, so the fields assigned below are in
    // place when Character wakes. Without an outer scope that happens as this function returns.
    Engine::World::BuildScope scope(world);
    Engine::GameObject& root = world.CreateObject(ROOT_NAME, parent);
    Engine::Animator& animator = *root.AddComponent<Engine::Animator>();
    BuildAnimator(animator);

    // A child of its own, so that growth scales the figure and its collider while the root keeps
    // its scale.
    Engine::GameObject& body = world.CreateObject("body", &root.GetTransform());
    Engine::BoxCollider& collider = *body.AddComponent<Engine::BoxCollider>();
    collider.SetSize({1.f, BODY_HEIGHT, 0.7f});
    // The centre is half the height up, so the box spans from the feet at 0 to 1.83 and growth
    // extends it upwards from the floor.
    collider.SetCenter({0.f, BODY_HEIGHT / 2.f, 0.f});
    Engine::Transform& bodyTransform = body.GetTransform();
    BuildHead(bodyTransform);
    BuildTrunk(bodyTransform);
    BuildLimbs(bodyTransform);
    // Under the body rather than an arm, so it grows with the figure but does not turn with the
    // arm pivots.
    Engine::GameObject& holder = PrimitivePart::Pivot(bodyTransform, "obParent", HOLD_POINT);
    // In the lifter's hands items read better smaller; the pose fits each one (HeldItemFit).
    holder.GetTransform().SetLocalScale(glm::vec3(HELD_ITEM_SCALE));

    Character& character = *root.AddComponent<Character>();
    character.body = &body;
    character.animator = &animator;
    character.bodyCollider = &collider;
    character.obParent = &holder;
    CharacterPose& pose = *root.AddComponent<CharacterPose>();
    pose.animator = &animator;
    pose.body = &body;
    return root;
}

}  // namespace Game
