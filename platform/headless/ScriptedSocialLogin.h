// A social-login service for headless runs and tests: it answers nothing by itself. The test
// sets whether it reports itself initialised, answers a pending initialisation when it
// chooses (AnswerInit), covers and uncovers the game (AnswerHideGame), and reads the calls it
// received. Main thread only: the test is the main thread, so its answers run there.
#pragma once

#include "engine/ISocialLogin.h"

#include <utility>

namespace Platform {

class ScriptedSocialLogin final : public Engine::ISocialLogin {
public:
    bool IsInitialized() const override { return initialized; }
    void Init(InitComplete onInitComplete, HideGame onHideGame) override {
        ++initCalls;
        initComplete = std::move(onInitComplete);
        hideGame = std::move(onHideGame);
    }
    void ActivateApp() override { ++activations; }

    void SetInitialized(bool value) { initialized = value; }
    // Ends the pending initialisation: sets the initialised flag, then calls the
    // init-complete callback once. Nothing happens when none is pending.
    void AnswerInit(bool success) {
        if (!initComplete) return;
        initialized = success;
        std::exchange(initComplete, {})();
    }
    // Calls the hide-game callback of the last Init, if any.
    void AnswerHideGame(bool isGameShown) {
        if (hideGame) hideGame(isGameShown);
    }
    int GetInitCalls() const { return initCalls; }
    int GetActivations() const { return activations; }

private:
    bool initialized = false;
    InitComplete initComplete;
    HideGame hideGame;
    int initCalls = 0;
    int activations = 0;
};

}  // namespace Platform
