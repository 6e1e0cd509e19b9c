// Poses the lifter's rig from its animation controller every frame: a gentle breath while
// idle, and for the lift a squat, a press of the item overhead with a little bounce at the
// top, and the way back down. Moves the parts under the body (never the body itself, whose
// scale is the growth), so both the window and the headless game see the same pose.
#pragma once

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ObjectId.h"
#include "game/HeldItemFit.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace Game {

class CharacterPose : public Engine::Component {
public:
    // Set by the rig's builder.
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::GameObject> body;

    // Where the lift is at clip position `t` (0 to 1): how far the upper body sinks in the
    // squat (scene units at scale 1), the arms' angle from hanging down (degrees) and how
    // far the press has gone (0 at rest, 1 with the item overhead).
    struct LiftPose {
        float squat = 0.f;
        float armDegrees = 0.f;
        float press = 0.f;
    };
    static LiftPose PoseAt(float t, float restArmDegrees);

    // The room the figure leaves for a held item (HeldItemFit), from the rig's sizes.
    static HeldItemFit::Room ItemRoom();

    // Remembers the parts' rest placement.
    void Start() override;
    void Update(float dt) override;

private:
    enum class Role { Upper, Leg, Arm, Holder };
    struct Part {
        Engine::Handle<Engine::GameObject> object;
        Role role;
        glm::vec3 position;
        glm::vec3 scale;
        glm::quat rotation;
    };

    // Measures the item in the holder again when it is another one than last frame.
    void FitHeldItem(Engine::GameObject& holder);

    std::vector<Part> parts;
    float restArmDegrees = 0.f;
    Engine::ObjectId heldItem{};
    HeldItemFit::Placement heldFit;
};

}  // namespace Game
