// The lift cycle and the boosts that speed it up.
#include "game/ViewCurrentItem.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "game/Character.h"
#include "game/GameConfig.h"
#include "game/GameController.h"
#include "game/GameManager.h"
#include "game/ItemDisplay.h"
#include "sdk/RemoteConfig.h"

#include <cstdint>
#include <limits>

namespace Game {
namespace {

const Engine::ProcessStatics::Registrar resetViewCurrentItem([] {
    ViewCurrentItem::INSTANCE.Reset();
});

constexpr float X2_SPEED_FACTOR = 0.5f;
// The share of the lifting phase after which the lift counts: the item is overhead.
constexpr float LIFT_CREDITED_AT = 0.5f;

// A remote boost length as the countdown's whole seconds. Out-of-range values would wrap
// into nonsense lengths (a negative or a tiny count), so they are held at the range.
int BoostSeconds(std::int64_t remoteSeconds, const char* remoteName) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int32_t>::max();
    if (remoteSeconds >= 0 && remoteSeconds <= MAX) return static_cast<int>(remoteSeconds);
    const std::int64_t held = remoteSeconds < 0 ? 0 : MAX;
    Engine::Log::Warning(
        "BOOST: remote value {} = {} is not a length of 0 to {} seconds; the boost runs {} s. "
        "Fix the value in the remote configuration",
        remoteName, remoteSeconds, MAX, held);
    return static_cast<int>(held);
}

}  // namespace

ViewCurrentItem& ViewCurrentItem::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(ViewCurrentItem));
    return *INSTANCE;
}

void ViewCurrentItem::Awake() {
    INSTANCE = this;
}

// --- the cycle

float ViewCurrentItem::GetTimeWaiting() const {
    return GameConfig::Get().timeWaiting;
}

float ViewCurrentItem::GetTimeLifting() const {
    if (GameManager::upgradeStepConfigLiftingSpeed)
        return GameManager::upgradeStepConfigLiftingSpeed->value;
    return GameConfig::Get().timeLifting;
}

void ViewCurrentItem::BeginWaiting() {
    waiting = true;
    float t = GetTimeWaiting();
    if (x2Speed) t *= X2_SPEED_FACTOR;
    time = t;
    currentMaxTime = t;
    imgProgress->SetFillAmount(0.f);
}

void ViewCurrentItem::BeginLifting() {
    waiting = false;
    lifting = false;
    float t = GetTimeLifting();
    if (x2Speed) t *= X2_SPEED_FACTOR;
    time = t;
    currentMaxTime = t;
    Character::Get().Lifting(false);
}

void ViewCurrentItem::RunProgress(std::function<void()> action) {
    liftingCompleteAction = std::move(action);
    running = true;
    if (currentMaxTime != 0.f) return;
    BeginWaiting();
}

void ViewCurrentItem::Update(float dt) {
    if (!running) return;
    time -= dt;
    if (waiting) {
        if (time < 0.f || autoClick) BeginLifting();
        return;
    }
    // Infinite in the first frame of a phase of length 0, so that frame credits and ends it.
    const float p = (currentMaxTime - time) / currentMaxTime;
    imgProgress->SetFillAmount(p);
    if (p > LIFT_CREDITED_AT && !lifting) {
        lifting = true;
        if (liftingCompleteAction) liftingCompleteAction();
    }
    if (p > 1.f) BeginWaiting();
}

void ViewCurrentItem::CheckToLifting() {
    if (autoClick) return;
    if (!waiting) return;
    BeginLifting();
}

void ViewCurrentItem::InitItem(const ItemConfig& itemConfig) {
    ItemDisplay::Show(itemConfig, *textItemName, *textItemStrength, *imgIcon);
}

// --- boosts

void ViewCurrentItem::SetX2Speed() {
    if (x2Speed) return;
    StartBoost(&ViewCurrentItem::x2Speed, countDownX2Speed, GameController::Get().btnX2Speed,
               Tessel::RemoteConfig::CONFIG.timeX2Speed, "timeX2Speed");
}

void ViewCurrentItem::SetAutoClick() {
    if (autoClick) return;
    StartBoost(&ViewCurrentItem::autoClick, countDownAutoClick, GameController::Get().btnAutoClick,
               Tessel::RemoteConfig::CONFIG.timeAutoClick, "timeAutoClick");
}

void ViewCurrentItem::StartBoost(bool ViewCurrentItem::*flag,
                                 const Engine::Handle<TextCountDown>& countDownHandle,
                                 const Engine::Handle<Engine::Button>& buttonHandle,
                                 std::int64_t remoteSeconds, const char* remoteName) {
    // Both are resolved before the flag goes on: a missing one must not leave a boost
    // running that no countdown will ever end.
    TextCountDown& countDown = *countDownHandle;
    Engine::Button& button = *buttonHandle;
    this->*flag = true;
    countDown.GetGameObject().SetActive(true);
    button.GetGameObject().SetActive(false);
    Engine::Handle<ViewCurrentItem> self(this);
    Engine::Handle<TextCountDown> countDownLater(countDownHandle);
    Engine::Handle<Engine::Button> buttonLater(buttonHandle);
    countDown.StartCountDown(BoostSeconds(remoteSeconds, remoteName), 0,
                             [self, flag, countDownLater, buttonLater] {
                                 if (self) self.Get()->*flag = false;
                                 countDownLater->GetGameObject().SetActive(false);
                                 buttonLater->GetGameObject().SetActive(true);
                             });
}

}  // namespace Game
