// The lifter: its body grows with the strength the player holds and has not sold, it holds
// the model of the item in use, plays the lift with a sound and a vibration, and gives the
// game its height from the body's bounds. Main thread only.
#pragma once

#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "framework/EventAttribute.h"
#include "framework/EventBehaviour.h"
#include "framework/EventHandlerMethod.h"
#include "game/EventConst.h"
#include "game/UpdateStrengthEvent.h"
#include "game/UseItemEvent.h"

#include <array>
#include <cstdint>

namespace Game {

class Character : public TesselCommon::EventBehaviour {
public:
    static constexpr float UNIT_TO_FT = 3.28f;
    static constexpr float GROW_SECONDS = 0.2f;
    // The lift animation: its state, on its layer, and the growth parameter.
    static constexpr const char* LIFTING_STATE = "Armature|Lifting";
    static constexpr int LIFTING_LAYER = 1;
    static constexpr const char* STATE_PARAMETER = "state";

    // The character that woke last; absent before that and once it is destroyed.
    static inline Engine::Handle<Character> INSTANCE;

    // INSTANCE; throws Engine::MissingObjectError when it is absent.
    static Character& Get();

    // --- set in the scene
    Engine::Handle<Engine::GameObject> body;  // its scale is the growth
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::BoxCollider> bodyCollider;  // its height is the character's
    // Growth thresholds t1, t2 of the "state" parameter.
    std::array<float, 2> arrScaleToChangeSize{1.2f, 1.5f};
    Engine::Handle<Engine::GameObject> obParent;  // where the item's model is put

    // --- the last growth
    float oldScale = 1.f;  // body scale (x) when it began
    float newScale = 1.f;  // body scale it aims at

    // The body scale for `strength`: (strength / perSize + 1) ^ (1 / ratio), in float
    // arithmetic. 1 for no strength; grows as a root of the strength.
    static float GetBodyScale(std::int64_t strength, std::int64_t strengthPerSizeBody,
                              float ratioScaleBody);

    // Binds the bus handlers, becomes INSTANCE and runs UpdateSize. Needs the game's
    // start-up done and CameraFollow awake (its errors go to the engine, as for UpdateSize).
    void Awake() override;
    // LoadItem.
    void Start() override;

    TESSEL_EVENT_HANDLER(Character, EventUpdateStrength,
                         TesselCommon::EventAttribute(EventConst::UPDATE_STRENGTH, true));
    // UpdateSize.
    void EventUpdateStrength(const UpdateStrengthEvent& evt);
    TESSEL_EVENT_HANDLER(Character, EventUseItem,
                         TesselCommon::EventAttribute(EventConst::USE_ITEM, true));
    // LoadItem: the model in the hands changes at once, also in the middle of a lift.
    void EventUseItem(const UseItemEvent& evt);

    // Starts a growth to the scale for GameData's strength: oldScale <- the body's x scale
    // now, newScale <- the target, a uniform 0.2 s scale tween of the body (game time) from
    // where it is, and then the "state" rule; frames the camera for newScale at once.
    // Growths are not queued: each starts from the scale reached so far, and the rule run
    // at the end of any of them reads the fields as they are then. Throws
    // Engine::MissingObjectError without a body, or (after the growth began) without a
    // CameraFollow or main camera.
    void UpdateSize();

    // Replaces the model in the hands: the one placed (if any) is destroyed and the model
    // template of GameData's item in use is instantiated under obParent at its origin, with
    // scale 1 relative to it and no rotation in the world. Throws Engine::MissingObjectError
    // when the item in use is not in the configuration or obParent is absent; a template
    // the resources lack is logged by them and leaves the hands empty.
    void LoadItem();

    // Plays "Armature|Lifting" on layer 1 from its start (also when playing), asks for a
    // vibration and plays the sound "Lift". The flag is not consulted.
    void Lifting(bool x2Speed);

    // The height in scene units: the vertical size of the collider's world bounds. Throws
    // Engine::MissingObjectError without a collider.
    float GetHeight() const;
    // GetHeight() * UNIT_TO_FT.
    float GetHeightFt() const;

    // The item model placed now; absent when none.
    const Engine::Handle<Engine::GameObject>& GetItem() const { return obItem; }

private:
    // Sets "state" from the last growth's scales when a growth ends.
    void ChangeAnimationState();

    Engine::Handle<Engine::GameObject> obItem;
};

}  // namespace Game
