// The progress record's operations.
#include "game/GameData.h"

#include "engine/Handle.h"
#include "engine/Log.h"
#include "framework/DataBaseDefinitions.h"
#include "framework/EventManager.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/UpdateCoinEvent.h"
#include "game/UpdateStrengthEvent.h"
#include "game/UseItemEvent.h"

#include <algorithm>
#include <limits>

namespace Game {
namespace {

// a + b, held at the 64-bit limits instead of wrapping.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Two addends overflow only when they share a sign, so the sign of b alone tells which limit
    // was crossed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

GameData& GameData::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(GameData));
    return *INSTANCE;
}

void GameData::InitData() {
    listItemUnlock.push_back(ItemData{0});
}

// Takes gains and costs alike; the total stops at 0, so 30 coins and a change of -50 leave 0. The
// event carries no amount: GameController reads the total back from the record, so it is set
// first.
void GameData::UpdateCoin(std::int64_t dCoin) {
    coin = std::max<std::int64_t>(0, SaturatingAdd(coin, dCoin));
    TesselCommon::EventManager::PushEvent(UpdateCoinEvent());
    Save();
}

void GameData::UpdateStrength(std::int64_t dStrength) {
    strength = std::max<std::int64_t>(0, SaturatingAdd(strength, dStrength));
    // Only gains count here: a sale passes the negated strength, which empties strength but leaves
    // the running total alone.
    if (dStrength > 0) totalStrength = SaturatingAdd(totalStrength, dStrength);
    TesselCommon::EventManager::PushEvent(UpdateStrengthEvent());
    Save();
}

// Appends without looking for a duplicate; UseOrUnlockItem makes that check first. The true in the
// event marks a new unlock, which GameController answers with its hint and offer steps.
void GameData::UnlockItem(std::int32_t id) {
    listItemUnlock.push_back(ItemData{id});
    itemIdUsed = id;
    Save();
    TesselCommon::EventManager::PushEvent(UseItemEvent(true));
}

void GameData::UseItem(std::int32_t id) {
    itemIdUsed = id;
    Save();
    TesselCommon::EventManager::PushEvent(UseItemEvent(false));
}

void GameData::UseOrUnlockItem(std::int32_t id) {
    if (IsUnlocked(id))
        UseItem(id);
    else
        UnlockItem(id);
}

bool GameData::SpendCoin(std::int64_t price) {
    // Must come before the payment: negating a price below 0 would add coins.
    if (price < 0) {
        Engine::Log::Error(
            "GAME: a price of {} coins is below 0; nothing is bought (fix the "
            "price in the configuration)",
            price);
        return false;
    }
    if (!EnoughCoin(price)) return false;
    UpdateCoin(-price);
    return true;
}

bool GameData::BuyItem(std::int32_t id, std::int64_t price) {
    // An item already unlocked skips the payment, and a refused payment leaves the item in use
    // unchanged.
    if (!IsUnlocked(id) && !SpendCoin(price)) return false;
    UseOrUnlockItem(id);
    return true;
}

void GameData::UpgradeLiftingSpeed() {
    // The level rises first because GetLiftingSpeed() picks the step from the record's level.
    ++upgradeLiftingSpeed;
    Save();
    GameManager::upgradeStepConfigLiftingSpeed = GameConfig::Get().GetLiftingSpeed();
}

void GameData::UpgradeEarningScale() {
    ++upgradeEarningScale;
    Save();
    // GameController::GetEarningScale reads this stored step, so without the refresh sales would
    // keep the old factor.
    GameManager::upgradeStepConfigEarningScale = GameConfig::Get().GetEarningScale();
}

bool GameData::UpdateHeightFt(std::int64_t heightFt) {
    // Equalling the best is no new record: no save, and false tells the caller to leave its label.
    if (bestHeightFt >= heightFt) return false;
    bestHeightFt = heightFt;
    Save();
    return true;
}

bool GameData::IsUnlocked(std::int32_t id) const {
    if (id == 0) return true;
    return std::any_of(listItemUnlock.begin(), listItemUnlock.end(),
                       [id](const ItemData& i) { return i.id == id; });
}

bool GameData::IsNextUnlock(std::int32_t id) const {
    // Counts from the item in use, not the highest one unlocked; after the last item next is null
    // and the answer false.
    const ItemConfig* next = GameConfig::Get().GetNextItemConfig(itemIdUsed);
    return next && next->id == id;
}

}  // namespace Game

template class TesselCommon::DataBase<Game::GameData>;
