// Builds the lifter of the game scene out of primitives: a stylised figure with a big head,
// a simple face, chunky arms and legs, a tank top and shorts, its animation controller, the
// collision volume that gives its height, and the holder its items go into. Main thread
// only.
#pragma once

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <glm/vec3.hpp>

namespace Game {

class CharacterRig {
public:
    CharacterRig() = delete;

    // The character's root object.
    static constexpr const char* ROOT_NAME = "Character";
    // The height of the body at scale 1, in scene units (six feet).
    static constexpr float BODY_HEIGHT = 1.83f;
    // The resting state of the lift layer, which the lift returns to at its end.
    static constexpr const char* REST_STATE = "Empty";
    static constexpr const char* IDLE_STATE = "Idle";
    static constexpr float IDLE_SECONDS = 2.f;
    static constexpr float LIFT_SECONDS = 1.f;
    // Where the hands meet in front of the chest at rest, relative to the feet, and the
    // largest scale a held item is shown at (item models are made about a unit wide).
    static constexpr glm::vec3 HOLD_POINT{0.f, 1.02f, -0.66f};
    static constexpr float HELD_ITEM_SCALE = 0.75f;

    // Builds, under `parent` (nullptr: a scene root) and inside its own World::BuildScope,
    // an object ROOT_NAME standing on its origin and facing -z (towards a camera behind
    // it), holding:
    //  - an Animator: layer 0 "Idle" (looping, IDLE_SECONDS), layer 1 REST_STATE (its
    //    default) and "Armature|Lifting" (LIFT_SECONDS, not looping, back to REST_STATE
    //    at its end), and the integer parameter "state" at 0;
    //  - a Character whose body, animator, bodyCollider and obParent are set before it
    //    wakes;
    //  - a child "body", the part that grows, with a BoxCollider BODY_HEIGHT tall from the
    //    feet up and the figure's parts below it;
    //  - under "body", an empty "obParent" at hand height in front of the chest.
    // The Character wakes when the outermost open build scope closes, so the game's
    // start-up must have run and a CameraFollow must be awake (or wake before it in the
    // same scope). Returns the root.
    static Engine::GameObject& Build(Engine::World& world, Engine::Transform* parent);
};

}  // namespace Game
