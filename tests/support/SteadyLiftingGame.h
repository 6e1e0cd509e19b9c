// The game scene in memory with one lift under way that outlasts any run of frames, the
// hand hint and the ad routines put off: frames in which nothing changes but the lift's
// bar, for the allocation tests and the frame benchmarks.
#pragma once

#include "apps/GameDriver.h"
#include "engine/World.h"
#include "game/GameController.h"
#include "game/ViewCurrentItem.h"
#include "tests/support/LongLiftResources.h"

#include <memory>
#include <stdexcept>

namespace Testing {

class SteadyLiftingGame {
public:
    // Throws std::runtime_error when the game does not start or the lift does not.
    SteadyLiftingGame() {
        Engine::WorldOptions options;
        options.resourceReader = std::make_unique<LongLiftResources>();
        world = std::make_unique<Engine::World>(std::move(options));
        QuietAdRoutines();
        if (auto error = Apps::GameDriver::StartGame(*world, {.scene = "Game"}))
            throw std::runtime_error(*error);
        Game::GameController& controller = Game::GameController::Get();
        controller.OnBtnLiftingClick();
        controller.timeToShowHand = 1.0e9f;    // the hand hint would be a change on screen
        for (int i = 0; i < 120; ++i) Step();  // past the lift's start and its tweens
        if (Game::ViewCurrentItem::Get().IsWaiting())
            throw std::runtime_error("the lift did not start");
    }

    // One frame of 1/60 s.
    void Step() { world->Step(1.f / 60.f); }
    Engine::World& GetWorld() { return *world; }

private:
    std::unique_ptr<Engine::World> world;
};

}  // namespace Testing
