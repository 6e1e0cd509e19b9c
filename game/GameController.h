// The component that runs the game scene: wires the screen's buttons, loads the saved game
// into the views, starts the lift cycle, turns completed lifts into strength and sold
// strength into coins, and keeps the strength, coin and height labels current.
#pragma once

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Label.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "engine/Text3D.h"
#include "framework/EventBehaviour.h"
#include "framework/EventHandlerMethod.h"
#include "game/EventConst.h"
#include "game/FirstSessionGuide.h"
#include "game/GameState.h"
#include "game/ItemConfigHandle.h"
#include "game/UpdateCoinEvent.h"
#include "game/UpdateStrengthEvent.h"
#include "game/UseItemEvent.h"

#include <cstdint>
#include <vector>

namespace Game {

class GameController : public TesselCommon::EventBehaviour {
public:
    static constexpr float TIME_TO_SHOW_HAND = 30.f;

    // The controller of the open game scene; throws Engine::MissingObjectError when none.
    static GameController& Get();
    static bool Exists();

    // --- set in the scene
    bool isMarketingBuild = false;
    Engine::Handle<Engine::Label> textStrength;
    Engine::Handle<Engine::Label> textCoin;
    Engine::Handle<Engine::Text3D> textHeight;
    Engine::Handle<Engine::Label> textBestHeight;
    Engine::Handle<Engine::Button> btnSell;
    Engine::Handle<Engine::Button> btnSellX2;
    Engine::Handle<Engine::Button> btnLifting;
    Engine::Handle<Engine::Button> btnBag;
    Engine::Handle<Engine::Button> btnUpgrade;
    Engine::Handle<Engine::Button> btnX2Speed;
    Engine::Handle<Engine::Button> btnAutoClick;
    Engine::Handle<Engine::Button> btnSetting;
    Engine::Handle<Engine::GameObject> hand;
    Engine::Handle<Engine::GameObject> waringUpgrade;
    Engine::Handle<Engine::Button> btnTest;
    std::vector<Engine::Handle<Engine::GameObject>> listOb;

    // --- state
    GameState state = GameState::NON;
    // Found again in the configuration in force at each read: a replaced configuration
    // leaves none of its items behind here.
    ItemConfigHandle usedItemConfig;
    ItemConfigHandle nextItemConfig;
    float timeToShowHand = TIME_TO_SHOW_HAND;
    // The first-session hints, which borrow the hand while one is due.
    FirstSessionGuide guide;
    std::int64_t lastHeightFt = 0;
    // The pending boost-offer timer (not the one started with the scene) and the count of
    // offers shown since the game started: even offers double speed, odd ones auto-lift.
    Engine::RoutineHandle timerShowOffer;
    std::int32_t indexShowPopupOffer = 0;

    // Advertisement placements of the controller's own requests.
    static constexpr const char* PLACEMENT_SELL_X2 = "Game_BtnX2Shell";
    static constexpr const char* PLACEMENT_AUTO_CLICK = "Game_BtnAutoClick";
    static constexpr const char* PLACEMENT_X2_SPEED = "Game_BtnX2Speed";
    static constexpr const char* PLACEMENT_SHOW_WHEN_PLAY = "Game_ShowWhenPlay";
    // Real seconds from an expensive unlock to the offer it brings forward.
    static constexpr float OFFER_AFTER_UNLOCK_SECONDS = 2.f;
    // Real seconds after the player's last tap during which no offer or interstitial opens
    // by itself: a button that appears under a finger still tapping takes a tap meant for
    // something else, and ad networks forbid placements made for accidental taps.
    static constexpr double QUIET_SECONDS_AFTER_TAP = 1.0;

    // Binds the bus handlers, stores the instance, runs the game start-up (once per
    // process) and attaches the sell, lift, bag, upgrade and settings buttons' handlers
    // (the rewarded buttons get theirs with the advertisements).
    void Awake() override;
    void OnDestroy() override;
    // Loads the saved game into the views and starts the cycle; the best height and the
    // upgrade marker.
    void Start() override;
    // The hand: pointing at the first-session hint in force, else at the lift button once
    // its timer ran out; and the height label (rewritten only when the whole feet change).
    void Update(float dt) override;

    // --- buttons
    void OnBtnSellClick();
    void OnBtnLiftingClick();
    // Open the bag, upgrade and settings popups.
    // Sells the strength for twice the coins once a rewarded ad ran to its end.
    void OnBtnSellX2Click();
    // Start the auto-lift or double-speed boost once a rewarded ad ran to its end.
    void OnBtnAutoClick();
    void OnBtnX2SpeedClick();
    // Marketing builds only: shows each object of listOb that is hidden, hides the others.
    void OnBtnTestClick();
    void OnBtnBagClick();
    void OnBtnUpgradeClick();
    void OnBtnSettingClick();

    // --- bus
    TESSEL_EVENT_HANDLER(GameController, EventUseItem,
                         TesselCommon::EventAttribute(EventConst::USE_ITEM, true));
    void EventUseItem(const UseItemEvent& evt);
    TESSEL_EVENT_HANDLER(GameController, EventUpdateCoin,
                         TesselCommon::EventAttribute(EventConst::UPDATE_COIN, true));
    void EventUpdateCoin(const UpdateCoinEvent& evt);
    TESSEL_EVENT_HANDLER(GameController, EventUpdateStrength,
                         TesselCommon::EventAttribute(EventConst::UPDATE_STRENGTH, true));
    void EventUpdateStrength(const UpdateStrengthEvent& evt);

    // Called by the lift cycle once per lift, at its middle: credits the item in use.
    void LiftingComplete();
    // The sale factor in force, 1 when none.
    float GetEarningScale() const;

    // Offers a boost (double speed and auto-lift in turn) when neither runs and the player
    // is not busy (IsFreeForUnaskedPopup), and restarts the offer timer.
    void ShowPopupOffer();
    // Whether something the player did not ask for (a boost offer, the periodic
    // interstitial) may open now: no popup on the screen, no full-screen ad covering the
    // game, and no tap in the last QUIET_SECONDS_AFTER_TAP. When it may not, it waits for
    // its next turn.
    bool IsFreeForUnaskedPopup() const;

    void LoadGame();
    void LoadItem();
    void GamePlay();
    void CheckWarningUpgrade();

private:
    // The five steps of a sale, for a gain of `product` coins (cut toward zero).
    void Sell(float product);
    // Every timeToCheckShowInterstitialInGame game seconds: an interstitial if the pacing
    // allows, and the banner.
    Engine::Routine HandlerShowInterstitial();
    // One wait of timeToCheckShowPopupOffer game seconds, then ShowPopupOffer.
    Engine::Routine HandlerShowPopupOffer();
};

}  // namespace Game
