// The short "No reward" note shown over everything when a rewarded ad closes before its
// reward was earned, then hidden after SECONDS of real time. Listens to the ads facade
// from Awake to OnDestroy.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace Game {

class NoRewardToast : public Engine::Component {
public:
    static constexpr float SECONDS = 1.5f;
    static constexpr const char* TEXT = "No reward";

    // --- set in the scene: the note, hidden at rest
    Engine::Handle<Engine::GameObject> note;

    // Shows the note (again from the start when it shows already).
    void Show();
    bool IsShowing() const { return showing; }

    void Awake() override;
    // Hides the note once it has shown for SECONDS.
    void Update(float dt) override;
    void OnDestroy() override;

private:
    bool showing = false;
    double shownAt = 0.0;
};

}  // namespace Game
