// The game scene's controller.
#include "game/GameController.h"

#include "engine/Clock.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Transform.h"
#include "engine/TweenManager.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "framework/ClickBinding.h"
#include "framework/OpenPopups.h"
#include "framework/SoundConstant.h"
#include "framework/SoundManager.h"
#include "game/AppUtils.h"
#include "game/Character.h"
#include "game/CoinFly.h"
#include "game/GameConfig.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/PopupAutoClick.h"
#include "game/PopupBag.h"
#include "game/PopupSetting.h"
#include "game/PopupUpgrade.h"
#include "game/PopupX2Speed.h"
#include "game/ViewCurrentItem.h"
#include "game/ViewNextItem.h"
#include "game/ViewNextItem2.h"
#include "game/ViewShowTextFx.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TesselAdsSdk.h"

#include <optional>
#include <string>

namespace Game {
namespace {

Engine::Handle<GameController> instance;
const Engine::ProcessStatics::Registrar resetGameController([] { instance = {}; });

// A remote waiting period in seconds; one that is not positive would run the routine every
// frame (offers that come back as soon as they are declined), so it is logged and the
// built-in default is waited instead.
float CheckPeriod(std::int64_t seconds, std::int64_t fallback, const char* name) {
    if (seconds > 0) return static_cast<float>(seconds);
    Engine::Log::Warning(
        "GAME: remote {} of {} s is not a positive period; waiting the default {} s", name, seconds,
        fallback);
    return static_cast<float>(fallback);
}

// The game has no modes or levels: the banner rule is asked for the first level (the mode
// is not consulted).
constexpr int BANNER_MODE = 0;
constexpr int BANNER_LEVEL = 0;

void ShowBottomBanner() {
    Tessel::TesselAdsSdk::ShowBanner(BANNER_MODE, BANNER_LEVEL, Tessel::AdsBannerPosition::Bottom);
}

// Each button of the scene and what its clicks do, in the order they are attached. Only the
// marketing scenes have the test button.
struct ButtonAction {
    Engine::Handle<Engine::Button> GameController::*button;
    void (GameController::*onClick)();
    bool optional = false;
};
constexpr ButtonAction BUTTON_ACTIONS[] = {
    {&GameController::btnSell, &GameController::OnBtnSellClick},
    {&GameController::btnLifting, &GameController::OnBtnLiftingClick},
    {&GameController::btnSellX2, &GameController::OnBtnSellX2Click},
    {&GameController::btnAutoClick, &GameController::OnBtnAutoClick},
    {&GameController::btnX2Speed, &GameController::OnBtnX2SpeedClick},
    {&GameController::btnTest, &GameController::OnBtnTestClick, true},
    {&GameController::btnBag, &GameController::OnBtnBagClick},
    {&GameController::btnUpgrade, &GameController::OnBtnUpgradeClick},
    {&GameController::btnSetting, &GameController::OnBtnSettingClick},
};

std::string BestHeightText() {
    return "Best: " + AppUtils::FormatNumber(GameData::Get().bestHeightFt) + "ft";
}

}  // namespace

GameController& GameController::Get() {
    return *instance;
}
bool GameController::Exists() {
    return instance.IsAlive();
}

void GameController::Awake() {
    EventBehaviour::Awake();
    instance = Engine::Handle<GameController>(this);
    GameManager::Init();
    // The buttons live on other objects and may outlive this one: they hold it weakly.
    for (const ButtonAction& action : BUTTON_ACTIONS) {
        const Engine::Handle<Engine::Button>& button = this->*action.button;
        if (action.optional && !button) continue;
        TesselCommon::BindClick(*button, *this, action.onClick);
    }
}

void GameController::OnDestroy() {
    EventBehaviour::OnDestroy();
}

void GameController::Start() {
    LoadGame();
    guide.Start(*this);
    // The advertisement start.
    TesselCommon::SoundManager::Play(TesselCommon::SoundConstant::MUSIC);
    ShowBottomBanner();
    StartRoutine(HandlerShowInterstitial());
    StartRoutine(HandlerShowPopupOffer());  // not kept in timerShowOffer
    textBestHeight->SetText(BestHeightText());
    CheckWarningUpgrade();
}

void GameController::LoadGame() {
    state = GameState::LOADING;
    LoadItem();
    textStrength->SetText(AppUtils::FormatSortNumber(GameData::Get().strength));
    textCoin->SetText(AppUtils::FormatSortNumber(GameData::Get().coin));
    GamePlay();
}

void GameController::LoadItem() {
    const GameConfig& config = GameConfig::Get();
    const std::int32_t used = GameData::Get().itemIdUsed;
    const ItemConfig* item = config.GetItemConfig(used);
    const ItemConfig* next = config.GetNextItemConfig(used);
    const ItemConfig* afterNext = config.GetNextItemConfig2(used);
    usedItemConfig = ItemConfigHandle(item);
    nextItemConfig = ItemConfigHandle(next);
    if (!item) Engine::ThrowMissingObject(typeid(ItemConfig));
    ViewCurrentItem::Get().InitItem(*item);
    ViewNextItem::Get().InitItem(next);
    if (ViewNextItem2::Exists()) ViewNextItem2::Get().InitItem(afterNext);
}

void GameController::GamePlay() {
    state = GameState::PLAYING;
    // The lift cycle lives on another object and may outlive this one.
    const Engine::Handle<GameController> self(this);
    ViewCurrentItem::Get().RunProgress([self] {
        if (self) self->LiftingComplete();
    });
}

void GameController::LiftingComplete() {
    const ItemConfig* item = usedItemConfig.Get();
    if (!item) return;
    const std::int64_t gain = item->strength;
    GameData::Get().UpdateStrength(gain);
    ViewShowTextFx::Get().ShowStrengthFx(gain);
}

float GameController::GetEarningScale() const {
    return GameManager::upgradeStepConfigEarningScale
               ? GameManager::upgradeStepConfigEarningScale->value
               : 1.f;
}

void GameController::OnBtnSellClick() {
    Sell(GetEarningScale() * static_cast<float>(GameData::Get().strength));
}

void GameController::Sell(float product) {
    guide.Learn(GuideHint::Sell);
    GameData& data = GameData::Get();
    // A product past the 64-bit range (absurd strength) is held at it.
    const std::int64_t gain = AppUtils::TruncateToInt64(product);
    data.UpdateCoin(gain);
    data.UpdateStrength(-data.strength);
    CoinFly::Get().FlyCoin();
}

void GameController::OnBtnLiftingClick() {
    timeToShowHand = TIME_TO_SHOW_HAND;
    if (guide.GetShown() == GuideHint::None) hand->SetActive(false);  // a hint stays
    ViewCurrentItem::Get().CheckToLifting();
}

void GameController::OnBtnBagClick() {
    guide.Learn(GuideHint::Bag);
    PopupBag::INSTANCE().Show();
}
void GameController::OnBtnUpgradeClick() {
    PopupUpgrade::INSTANCE().Show();
}
void GameController::OnBtnSettingClick() {
    PopupSetting::INSTANCE().Show();
}

void GameController::CheckWarningUpgrade() {
    const GameConfig& config = GameConfig::Get();
    const std::int64_t coin = GameData::Get().coin;
    const UpgradeStepConfig* speed = config.GetNextLiftingSpeed();
    const UpgradeStepConfig* earning = config.GetNextEarningScale();
    const bool affordable =
        (speed && coin >= speed->priceCoin) || (earning && coin >= earning->priceCoin);
    waringUpgrade->SetActive(affordable);
}

void GameController::EventUseItem(const UseItemEvent& evt) {
    if (evt.isUnlockNewItem) guide.Learn(GuideHint::Buy);
    LoadItem();
    // The offer and banner step.
    const ItemConfig* item = usedItemConfig.Get();
    if (evt.isUnlockNewItem && item &&
        item->priceCoin > Tessel::RemoteConfig::CONFIG.minCoinToShowPopupOffer) {
        const Engine::Handle<GameController> self(this);
        Engine::World::Current().GetTweens().DelayedCall(OFFER_AFTER_UNLOCK_SECONDS, [self] {
            if (self) self->ShowPopupOffer();
        });
    }
    ShowBottomBanner();
}

// --- rewarded actions and offers

void GameController::OnBtnSellX2Click() {
    const Engine::Handle<GameController> self(this);
    Tessel::TesselAdsSdk::ShowRewarded(
        [self](bool success) {
            if (!success || !self) return;
            // The strength when the reward arrives, doubled as a whole number first (held
            // at the top of the range, as the record holds the strength itself).
            const std::int64_t strength = GameData::Get().strength;
            const std::int64_t doubled = strength > INT64_MAX / 2 ? INT64_MAX : 2 * strength;
            self->Sell(self->GetEarningScale() * static_cast<float>(doubled));
        },
        PLACEMENT_SELL_X2, {});
}

void GameController::OnBtnAutoClick() {
    Tessel::TesselAdsSdk::ShowRewarded(
        [](bool success) {
            if (success) PopupAutoClick::GrantBoost();
        },
        PLACEMENT_AUTO_CLICK, {});
}

void GameController::OnBtnX2SpeedClick() {
    Tessel::TesselAdsSdk::ShowRewarded(
        [](bool success) {
            if (success) PopupX2Speed::GrantBoost();
        },
        PLACEMENT_X2_SPEED, {});
}

void GameController::OnBtnTestClick() {
    if (!isMarketingBuild) return;
    for (const Engine::Handle<Engine::GameObject>& ob : listOb)
        if (ob) ob->SetActive(!ob->IsActiveSelf());
}

Engine::Routine GameController::HandlerShowInterstitial() {
    for (;;) {
        co_await Engine::WaitForSeconds{
            CheckPeriod(Tessel::RemoteConfig::CONFIG.timeToCheckShowInterstitialInGame,
                        Tessel::RemoteConfig{}.timeToCheckShowInterstitialInGame,
                        "timeToCheckShowInterstitialInGame")};
        if (IsFreeForUnaskedPopup())
            Tessel::TesselAdsSdk::ShowInterstitial(nullptr, PLACEMENT_SHOW_WHEN_PLAY, {});
        ShowBottomBanner();
    }
}

Engine::Routine GameController::HandlerShowPopupOffer() {
    co_await Engine::WaitForSeconds{
        CheckPeriod(Tessel::RemoteConfig::CONFIG.timeToCheckShowPopupOffer,
                    Tessel::RemoteConfig{}.timeToCheckShowPopupOffer, "timeToCheckShowPopupOffer")};
    ShowPopupOffer();
}

void GameController::ShowPopupOffer() {
    const ViewCurrentItem& cycle = ViewCurrentItem::Get();
    if (!cycle.x2Speed && !cycle.autoClick && IsFreeForUnaskedPopup()) {
        if (indexShowPopupOffer % 2 == 0)
            PopupX2Speed::INSTANCE().Show();
        else
            PopupAutoClick::INSTANCE().Show();
        ++indexShowPopupOffer;
    }
    if (!timerShowOffer.IsNone()) StopRoutine(timerShowOffer);
    timerShowOffer = StartRoutine(HandlerShowPopupOffer());
}

bool GameController::IsFreeForUnaskedPopup() const {
    if (TesselCommon::OpenPopups::IsAnyShown()) return false;
    Engine::World& world = GetWorld();
    // The ad service holds game time while its full-screen ad is up.
    if (world.GetClock().IsGameTimeHeld()) return false;
    const std::optional<double> lastTap = world.GetUI().GetLastTapRealtime();
    return !lastTap ||
           world.GetClock().GetRealtimeSinceStartup() - *lastTap >= QUIET_SECONDS_AFTER_TAP;
}

void GameController::EventUpdateCoin(const UpdateCoinEvent&) {
    textCoin->SetText(AppUtils::FormatSortNumber(GameData::Get().coin));
    CheckWarningUpgrade();
}

void GameController::EventUpdateStrength(const UpdateStrengthEvent&) {
    textStrength->SetText(AppUtils::FormatSortNumber(GameData::Get().strength));
}

void GameController::Update(float dt) {
    timeToShowHand -= dt;
    if (timeToShowHand < 0.f) timeToShowHand = 0.f;
    // Without a first-session hint the hand is the lift hint, shown once the timer ran out
    // (a lift tap starts it again, OnBtnLiftingClick), and kept away while a popup is open.
    if (!guide.Update(*this, dt))
        hand->SetActive(timeToShowHand <= 0.f && !FirstSessionGuide::IsScreenCovered());
    Character& character = Character::Get();
    // A height past the 64-bit range (an absurd growth setting) is held at it.
    const std::int64_t h = AppUtils::TruncateToInt64(character.GetHeightFt());
    if (h == lastHeightFt) return;
    lastHeightFt = h;
    // HeightLabelPlacement places the label every frame.
    textHeight->SetText(AppUtils::FormatNumber(h) + "ft");
    if (GameData::Get().UpdateHeightFt(h)) textBestHeight->SetText(BestHeightText());
}

}  // namespace Game
