// The social-login wrapper: a single instance that starts the platform's social-login
// service when it is created and pauses the game while that service covers the screen.
// Created on first access to Instance() by the game's start-up, which then calls Init
// (nothing to do there: the work is done on creation). Main thread only.
#pragma once

#include "framework/Singleton.h"

namespace TesselCommon {

class FacebookSdk final : public Singleton<FacebookSdk> {
public:
    // Logs "FacebookSdk Init"; a service that is initialised already gets the app
    // activation at once, else it is initialised with InitCallback and OnHideGame.
    void Awake() override;
    void Init() override {}
    // The hide-game callback: time scale 1 while the game is shown, 0 while the service
    // covers it (game time stands still; the unscaled clock runs on).
    void OnHideGame(bool isGameShown);

private:
    // The init-complete callback: the app activation once initialised, else one log line.
    void InitCallback();
};

}  // namespace TesselCommon
