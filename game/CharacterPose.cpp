// The lifter's poses.
#include "game/CharacterPose.h"

#include "engine/Transform.h"
#include "game/Character.h"
#include "game/CharacterRig.h"

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Game {
namespace {

constexpr float SQUAT_DEPTH = 0.16f;     // how far the upper body sinks
// Measured from hanging straight down, so 180 would be vertical.
constexpr float PRESS_DEGREES = 172.f;   // arms straight up, a touch forward
constexpr float SHOULDER_HEIGHT = 1.2f;  // the arms' pivot, in body units
constexpr float ARM_LENGTH = 0.68f;      // shoulder to hand
// Together with LEG_LENGTH this puts the legs' upper end at 0.67 when standing.
constexpr float LEG_BOTTOM = 0.07f;      // the legs' lower end
constexpr float LEG_LENGTH = 0.6f;
constexpr float BREATH = 0.012f;

float Smooth(float edge0, float edge1, float x) {
    return glm::smoothstep(edge0, edge1, x);
}

}  // namespace

// The phases are fractions of the clip, and smoothstep holds its end values outside its edges. At
// 0.25 the squat is full, 0.16, with the arms at rest; at 0.68 the press is full and the bounce
// peaks, sinking the body 0.16 * 0.08 = 0.0128; at 1 everything is back at rest.
CharacterPose::LiftPose CharacterPose::PoseAt(float t, float restArmDegrees) {
    // Down into the squat, drive up while pressing, hold with a bounce, lower the item.
    const float squat = Smooth(0.f, 0.22f, t) * (1.f - Smooth(0.28f, 0.5f, t));
    const float press = Smooth(0.3f, 0.58f, t) * (1.f - Smooth(0.78f, 1.f, t));
    const float bounce = std::sin(Smooth(0.58f, 0.78f, t) * glm::pi<float>()) * 0.08f;
    LiftPose pose;
    pose.squat = SQUAT_DEPTH * (squat + bounce * press);
    pose.armDegrees = restArmDegrees + (PRESS_DEGREES - restArmDegrees) * press;
    pose.press = press;
    return pose;
}

HeldItemFit::Room CharacterPose::ItemRoom() {
    HeldItemFit::Room room;
    room.maxScale = CharacterRig::HELD_ITEM_SCALE;
    room.restHandsY = CharacterRig::HOLD_POINT.y;
    return room;
}

void CharacterPose::FitHeldItem(Engine::GameObject& holder) {
    const std::vector<Engine::Transform*>& children = holder.GetTransform().GetChildren();
    // The newest child is the item in use; one replaced this frame may linger until its end.
    Engine::GameObject* item = nullptr;
    for (auto it = children.rbegin(); it != children.rend() && !item; ++it)
        if (!(*it)->GetGameObject().IsDestroying()) item = &(*it)->GetGameObject();
    const Engine::ObjectId id = item ? item->GetId() : Engine::ObjectId{};
    // Measuring happens only when the item's id changes; otherwise the fit found earlier is kept
    // from frame to frame.
    if (id == heldItem) return;
    heldItem = id;
    heldFit = item ? HeldItemFit::Fit(HeldItemFit::Measure(*item), ItemRoom())
                   : HeldItemFit::Placement{CharacterRig::HELD_ITEM_SCALE, 0.f, 0.f};
}

void CharacterPose::Start() {
    if (!body) return;
    for (Engine::Transform* child : body->GetTransform().GetChildren()) {
        const std::string_view name = child->GetGameObject().GetName();
        if (name.starts_with("shoe")) continue;  // the feet stay on the floor
        const Role role = name.starts_with("leg")   ? Role::Leg
                          : name.starts_with("arm") ? Role::Arm
                          : name == "obParent"      ? Role::Holder
                                                    : Role::Upper;
        // The rest transforms are recorded once, and Update works out each pose from them, so
        // nothing drifts over the frames. Children added later are not posed.
        parts.push_back({&child->GetGameObject(), role, child->GetLocalPosition(),
                         child->GetLocalScale(), child->GetLocalRotation()});
        // Only the size of the angle is kept, not its axis, and the last arm visited decides for
        // all arms.
        if (role == Role::Arm) restArmDegrees = glm::degrees(glm::angle(child->GetLocalRotation()));
    }
}

void CharacterPose::Update(float) {
    if (!animator) return;
    // Outside a lift the arms keep their rest angle and only the breath moves the body: a quarter
    // into the clip on layer 0 the squat is -0.012, which raises the upper body by that much.
    LiftPose pose{0.f, restArmDegrees};
    if (animator->IsPlaying(Character::LIFTING_STATE, Character::LIFTING_LAYER))
        pose = PoseAt(animator->GetClipPosition(Character::LIFTING_LAYER), restArmDegrees);
    else
        pose.squat = -BREATH * std::sin(animator->GetClipPosition(0) * glm::two_pi<float>());

    const float arm = glm::radians(pose.armDegrees);
    // With no squat, an angle of 0 puts the hands at 1.2 - 0.68 = 0.52; at 172 degrees they are at
    // about 1.87, with z near -0.09.
    const glm::vec3 hands{0.f, SHOULDER_HEIGHT - pose.squat - ARM_LENGTH * std::cos(arm),
                          -ARM_LENGTH * std::sin(arm)};
    for (Part& part : parts) {
        Engine::GameObject* object = part.object.Get();
        if (!object) continue;
        Engine::Transform& t = object->GetTransform();
        switch (part.role) {
            case Role::Upper:
                t.SetLocalPosition(part.position - glm::vec3(0.f, pose.squat, 0.f));
                break;
            case Role::Leg: {
                // The legs shorten from the top, as bent knees would.
                const float length = LEG_LENGTH - pose.squat;
                // At a squat of 0.16 the length is 0.44 and the centre 0.29: the lower end stays
                // at 0.07 while the upper end sinks by 0.16 with the body.
                t.SetLocalScale({part.scale.x, part.scale.y * length / LEG_LENGTH, part.scale.z});
                t.SetLocalPosition({part.position.x, LEG_BOTTOM + length / 2.f, part.position.z});
                break;
            }
            case Role::Arm:
                t.SetLocalPosition(part.position - glm::vec3(0.f, pose.squat, 0.f));
                t.SetLocalRotation(glm::angleAxis(arm, glm::vec3(1.f, 0.f, 0.f)));
                break;
            case Role::Holder:
                // Refreshes heldFit, so it must come before the two calls that use it.
                FitHeldItem(*object);
                t.SetLocalScale(glm::vec3(heldFit.scale));
                t.SetLocalPosition(
                    {part.position.x, hands.y + heldFit.OffsetAt(pose.press), hands.z});
                break;
        }
    }
}

}  // namespace Game
