// The character's growth, held item, lift animation and height.
#include "game/Character.h"

#include "engine/MissingObjectError.h"
#include "engine/ProcessStatics.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "framework/SoundConstant.h"
#include "framework/SoundManager.h"
#include "game/CameraFollow.h"
#include "game/GameConfig.h"
#include "game/GameData.h"

#include <fmt/format.h>
#include <glm/vec3.hpp>

#include <cmath>

namespace Game {
namespace {

const Engine::ProcessStatics::Registrar resetCharacter([] { Character::INSTANCE.Reset(); });

}  // namespace

Character& Character::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(Character));
    return *INSTANCE;
}

float Character::GetBodyScale(std::int64_t strength, std::int64_t strengthPerSizeBody,
                              float ratioScaleBody) {
    // Converting before dividing keeps the fraction; an integer division would make the body grow
    // in steps. With 300 strength, 100 per size and a ratio of 2 the result is (3 + 1) ^ 0.5 = 2.
    const float s = static_cast<float>(strength);
    const float p = static_cast<float>(strengthPerSizeBody);
    return std::pow(s / p + 1.f, 1.f / ratioScaleBody);
}

void Character::Awake() {
    EventBehaviour::Awake();
    // Set before UpdateSize, so INSTANCE names this character even when UpdateSize throws.
    INSTANCE = this;
    UpdateSize();
}

void Character::Start() {
    LoadItem();
}

void Character::EventUpdateStrength(const UpdateStrengthEvent&) {
    UpdateSize();
}

void Character::EventUseItem(const UseItemEvent&) {
    LoadItem();
}

void Character::UpdateSize() {
    Engine::Transform& bodyTransform = body->GetTransform();
    const GameConfig& config = GameConfig::Get();
    // Read from the body rather than from newScale: in the middle of a growth the two differ, and
    // the new one starts from where the body really is.
    oldScale = bodyTransform.GetLocalScale().x;
    newScale =
        GetBodyScale(GameData::Get().strength, config.strengthPerSizeBody, config.ratioScaleBody);
    GetWorld().GetTweens().Scale(bodyTransform, glm::vec3(newScale), GROW_SECONDS,
                                 {.onComplete = [self = Engine::Handle<Character>(this)] {
                                     // The body may outlive this component; then nobody is left to
                                     // animate.
                                     if (self) self->ChangeAnimationState();
                                 }});
    CameraFollow::Get().SetScale(newScale);
}

// The first match wins, so the order of the tests matters. With thresholds 1.2 and 1.5, growing
// from 1.0 to 1.3 gives 1, from 1.0 to 1.6 gives 2, and shrinking from 1.6 to 1.3 gives 0. A
// target below 1.2 gives 0 whatever the old scale, and an unchanged scale from 1.2 up leaves the
// parameter as it was.
void Character::ChangeAnimationState() {
    const float t1 = arrScaleToChangeSize[0];
    const float t2 = arrScaleToChangeSize[1];
    int state;
    if (newScale < t1)
        state = 0;
    else if (newScale < t2 && oldScale < t1)
        state = 1;  // just grown past t1
    else if (newScale >= t2 && oldScale < t2)
        state = 2;  // just grown past t2
    else if (newScale < oldScale)
        state = 0;  // shrinking
    else if (newScale > oldScale)
        state = 2;  // growing within or above the thresholds
    else
        return;
    animator->SetInteger(STATE_PARAMETER, state);
}

void Character::LoadItem() {
    // The old model goes before the new item is looked up, so a failure below leaves the hands
    // empty instead of showing an item no longer in use.
    if (obItem) GetWorld().Destroy(*obItem);
    obItem.Reset();

    const std::int32_t id = GameData::Get().itemIdUsed;
    const ItemConfig* item = GameConfig::Get().GetItemConfig(id);
    if (!item)
        throw Engine::MissingObjectError(fmt::format(
            "CHARACTER: the item in use, id {}, is not in the game configuration; the hands "
            "stay empty until an item of the configuration is put in use",
            id));

    Engine::GameObject* model =
        GetWorld().GetResources().Instantiate(item->obModel, &obParent->GetTransform());
    if (!model) return;
    obItem = model;
    Engine::Transform& transform = model->GetTransform();
    transform.SetLocalScale(glm::vec3(1.f));
    // glm::quat takes w first, so this is the identity.
    transform.SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    transform.SetLocalPosition(glm::vec3(0.f));
}

void Character::Lifting(bool) {
    // CharacterPose reads this layer's clip position every frame while the state plays and poses
    // the body from it.
    animator->Play(LIFTING_STATE, LIFTING_LAYER, 0.f);
    TesselCommon::SoundManager::Vibrate();
    TesselCommon::SoundManager::Play(TesselCommon::SoundConstant::LIFT);
}

float Character::GetHeight() const {
    return bodyCollider->GetBounds().GetSize().y;
}

float Character::GetHeightFt() const {
    return GetHeight() * UNIT_TO_FT;
}

}  // namespace Game
