// The guidance of a player's first minutes: the controller's pointing hand, moved from the
// lift button to the button of the hint in force (GuideRules), with a small tapping motion.
// Each hint is kept learned in the store (GuideProgress) once the player did what it points
// at, whether or not it was on the screen then, so it never comes back on that install.
// Held by the game controller, which tells it what the player did.
#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "game/GuideHint.h"
#include "game/GuideProgress.h"
#include "game/GuideRules.h"

#include <glm/vec3.hpp>

namespace Game {

class GameController;

class FirstSessionGuide {
public:
    // Seconds of one tap of the hand, and how far it moves toward the button (canvas units).
    static constexpr float TAP_SECONDS = 0.8f;
    static constexpr float TAP_REACH = 14.f;

    // Reads the stored progress and remembers where the hand rests for the lift hint.
    void Start(const GameController& controller);
    // The hint of this frame: when there is one, the hand is shown pointing at its button
    // and true is returned; when there is none, the hand is put back where it rests for the
    // lift hint and its visibility is left to the controller.
    bool Update(const GameController& controller, float dt);
    // The player did what `hint` points at.
    void Learn(GuideHint hint) { progress.Learn(hint); }

    GuideHint GetShown() const { return shown; }
    std::int32_t GetLearned() const { return progress.GetLearned(); }

    // Whether a popup or a full-screen advertisement covers the game screen: no hint then.
    static bool IsScreenCovered();
    // The situation the rules see, read from the game now.
    static GuideRules::Situation ReadSituation(const GameController& controller);

private:
    // The button the hint points at; null when it is not on the screen.
    static Engine::GameObject* Target(const GameController& controller, GuideHint hint);

    GuideProgress progress;
    GuideHint shown = GuideHint::None;
    glm::vec3 restLocalPosition{0.f};
    float clock = 0.f;
};

}  // namespace Game
