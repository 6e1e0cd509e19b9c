// The upgrade popup.
#include "game/PopupUpgrade.h"

#include "framework/ClickBinding.h"
#include "game/AppUtils.h"
#include "game/CoinButtonLook.h"
#include "game/GameConfig.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "sdk/TesselAdsSdk.h"

#include <fmt/format.h>

#include <functional>

namespace Game {
namespace {

// What differs between the two tracks.
struct Track {
    const UpgradeStepConfig* (GameConfig::*next)() const;
    void (GameData::*raise)();
    std::string (*valueText)(float);
    const char* placement;
};

constexpr Track LIFTING_SPEED{&GameConfig::GetNextLiftingSpeed, &GameData::UpgradeLiftingSpeed,
                              &PopupUpgrade::LiftingSpeedText,
                              PopupUpgrade::PLACEMENT_LIFTING_SPEED};
constexpr Track EARNING_SCALE{&GameConfig::GetNextEarningScale, &GameData::UpgradeEarningScale,
                              &PopupUpgrade::EarningScaleText,
                              PopupUpgrade::PLACEMENT_EARNING_SCALE};

// The general form of a 32-bit float: at most seven significant digits, no trailing zeros.
std::string FloatText(float value) {
    return fmt::format("{:.7g}", value);
}

void ShowTrack(const Track& track, Engine::Label& value, Engine::Label& price, Engine::Button& coin,
               Engine::Button& rewarded) {
    const UpgradeStepConfig* next = (GameConfig::Get().*track.next)();
    if (next) {
        value.SetText(track.valueText(next->value));
        price.SetText(AppUtils::FormatSortNumber(next->priceCoin));
    } else {
        value.SetText(PopupUpgrade::MAX_TEXT);
    }
    coin.GetGameObject().SetActive(next != nullptr);
    rewarded.GetGameObject().SetActive(next != nullptr);
}

// Greys the track's coin button while the coins fall short of its next step's price.
void AttachCoinLook(const Track& track, Engine::Button& coin) {
    auto* image = coin.GetGameObject().GetComponent<Engine::Image>();
    if (!image) return;
    const Track* chosen = &track;
    CoinButtonLook::Attach(*image, [chosen]() -> std::optional<std::int64_t> {
        const UpgradeStepConfig* next = (GameConfig::Get().*chosen->next)();
        if (!next) return std::nullopt;
        return next->priceCoin;
    });
}

// Raises the track's level. The upgrade marker is worked out again: the coin change of a
// purchase was announced, and the marker judged, while the old level's step was next.
void Raise(const Track& track) {
    (GameData::Get().*track.raise)();
    if (GameController::Exists()) GameController::Get().CheckWarningUpgrade();
}

// Buys the next step with coins; false when there is none or the coins fall short.
bool BuyWithCoins(const Track& track) {
    const UpgradeStepConfig* next = (GameConfig::Get().*track.next)();
    if (!next) return false;
    GameData& data = GameData::Get();
    if (!data.SpendCoin(next->priceCoin)) return false;
    Raise(track);
    return true;
}

// Gets the next step for a watched rewarded advertisement, no coins taken; `refresh` then
// redraws the popup, if it is still there.
void GetWithRewarded(const Track& track, std::function<void()> refresh) {
    if (!(GameConfig::Get().*track.next)()) return;
    const Track* chosen = &track;
    Tessel::TesselAdsSdk::ShowRewarded(
        [chosen, refresh = std::move(refresh)](bool success) {
            if (!success) return;
            Raise(*chosen);
            refresh();
        },
        track.placement, {});
}

}  // namespace

std::string PopupUpgrade::LiftingSpeedText(float value) {
    return FloatText(value) + " sec";
}
std::string PopupUpgrade::EarningScaleText(float value) {
    return "x" + FloatText(value);
}

void PopupUpgrade::Awake() {
    BasePopup::Awake();
    using TesselCommon::BindClick;
    BindClick<BasePopup>(*btnClose, *this, &BasePopup::Close);
    BindClick(*btnUpgradeLiftingSpeedCoin, *this, &PopupUpgrade::OnBtnUpgradeLiftingSpeedCoinClick);
    BindClick(*btnUpgradeLiftingSpeedRewarded, *this,
              &PopupUpgrade::OnBtnUpgradeLiftingSpeedRewardedClick);
    BindClick(*btnUpgradeEarningScaleCoin, *this, &PopupUpgrade::OnBtnUpgradeEarningScaleCoinClick);
    BindClick(*btnUpgradeEarningScaleRewarded, *this,
              &PopupUpgrade::OnBtnUpgradeEarningScaleRewardedClick);
    AttachCoinLook(LIFTING_SPEED, *btnUpgradeLiftingSpeedCoin);
    AttachCoinLook(EARNING_SCALE, *btnUpgradeEarningScaleCoin);
}

void PopupUpgrade::PopupShowBegin() {
    ShowTrack(LIFTING_SPEED, *textValueLiftingSpeed, *textPriceUpgradeLiftingSpeed,
              *btnUpgradeLiftingSpeedCoin, *btnUpgradeLiftingSpeedRewarded);
    ShowTrack(EARNING_SCALE, *textValueEarningScale, *textPriceUpgradeEarningScale,
              *btnUpgradeEarningScaleCoin, *btnUpgradeEarningScaleRewarded);
    const GameConfig& config = GameConfig::Get();
    if (textCurrentLiftingSpeed)
        textCurrentLiftingSpeed->SetText("now " + LiftingSpeedText(config.GetLiftingSpeed().value));
    if (textCurrentEarningScale)
        textCurrentEarningScale->SetText("now " + EarningScaleText(config.GetEarningScale().value));
}

void PopupUpgrade::OnBtnUpgradeLiftingSpeedCoinClick() {
    if (BuyWithCoins(LIFTING_SPEED)) PopupShowBegin();
}

void PopupUpgrade::OnBtnUpgradeEarningScaleCoinClick() {
    if (BuyWithCoins(EARNING_SCALE)) PopupShowBegin();
}

void PopupUpgrade::OnBtnUpgradeLiftingSpeedRewardedClick() {
    const Engine::Handle<PopupUpgrade> self(this);
    GetWithRewarded(LIFTING_SPEED, [self] {
        if (self) self->PopupShowBegin();
    });
}

void PopupUpgrade::OnBtnUpgradeEarningScaleRewardedClick() {
    const Engine::Handle<PopupUpgrade> self(this);
    GetWithRewarded(EARNING_SCALE, [self] {
        if (self) self->PopupShowBegin();
    });
}

}  // namespace Game
