// The hall and the open air around the lifter.
#include "game/Surroundings.h"

#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace Game {
namespace {

// The camera's clip planes at body scale 1; both move out with the body.
constexpr float NEAR_CLIP = 0.3f;
constexpr float FAR_CLIP = 1000.f;
// Outdoors the far mountains must stay inside the far plane.
constexpr float OUTDOOR_FAR_CLIP = 2500.f;

}  // namespace

// Meets the flat part at 1 without a jump; a body of scale 4 gives 4 ^ 0.6, about 2.3.
float Surroundings::HallScale(float bodyScale) {
    return bodyScale <= 1.f ? 1.f : std::pow(bodyScale, HALL_GROWTH);
}

void Surroundings::AddHallPart(Engine::GameObject& part) {
    // The place and scale held now become the base of every later layout, so a part must be fully
    // placed before it is added.
    const Engine::Transform& t = part.GetTransform();
    hall.push_back({&part, t.GetLocalPosition(), t.GetLocalScale()});
}

void Surroundings::AddOutdoorPart(Engine::GameObject& part) {
    outdoor.emplace_back(&part);
    part.SetActive(false);
}

void Surroundings::Update(float) {
    if (!body) return;
    const float scale = body->GetTransform().GetLocalScale().x;
    // appliedScale starts at -1, so the first frame with a body of positive scale lays everything
    // out.
    if (scale != appliedScale) Apply(scale);
}

void Surroundings::Apply(float bodyScale) {
    appliedScale = bodyScale;
    outdoors = IsOutdoors(bodyScale);
    const float grown = HallScale(bodyScale);
    for (HallPart& part : hall) {
        Engine::GameObject* object = part.object.Get();
        if (!object) continue;
        if (object->IsActiveSelf() == outdoors) object->SetActive(!outdoors);
        // Hidden parts keep their last layout; the Apply that brings the hall back places them
        // anew.
        if (outdoors) continue;
        // Computed from the recorded base, not the current values, so repeated calls do not
        // compound.
        object->GetTransform().SetLocalPosition(part.position * grown);
        object->GetTransform().SetLocalScale(part.scale * grown);
    }
    for (auto& part : outdoor)
        if (part && part->IsActiveSelf() != outdoors) part->SetActive(outdoors);
    if (!camera) return;
    const float s = std::max(bodyScale, 1.f);
    camera->SetBackgroundColor(outdoors ? SKY : HALL_BACKGROUND);
    camera->SetHazeRange(Engine::Camera::DEFAULT_HAZE_RANGE * s);
    // The near plane moves with the body, the far one with the slower hall: at scale 4 they are
    // 1.2 and about 2300.
    camera->SetClipPlanes(NEAR_CLIP * s,
                          std::max(FAR_CLIP * grown, outdoors ? OUTDOOR_FAR_CLIP : 0.f));
}

}  // namespace Game
