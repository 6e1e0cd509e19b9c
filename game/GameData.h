// The player's progress: coins, unsold and total strength, unlocked items, the item in
// use, the best height and the two upgrade levels. Changed only through its operations,
// each of which announces the change on the bus and saves the record.
#pragma once

#include "framework/DataAttribute.h"
#include "framework/DataBase.h"
#include "framework/RecordField.h"
#include "game/ItemData.h"

#include <cstdint>
#include <tuple>
#include <vector>

namespace Game {

class GameData : public TesselCommon::DataBase<GameData> {
public:
    static constexpr TesselCommon::DataAttribute DATA_ATTRIBUTE{"GameData"};

    std::int64_t coin = 0;
    std::int64_t strength = 0;
    std::int64_t totalStrength = 0;
    std::vector<ItemData> listItemUnlock;
    std::int32_t itemIdUsed = 0;
    std::int64_t bestHeightFt = 7;
    std::int32_t upgradeLiftingSpeed = 0;
    std::int32_t upgradeEarningScale = 0;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("coin", &GameData::coin),
                          Field("strength", &GameData::strength),
                          Field("totalStrength", &GameData::totalStrength),
                          Field("listItemUnlock", &GameData::listItemUnlock),
                          Field("itemIdUsed", &GameData::itemIdUsed),
                          Field("bestHeightFt", &GameData::bestHeightFt),
                          Field("upgradeLiftingSpeed", &GameData::upgradeLiftingSpeed),
                          Field("upgradeEarningScale", &GameData::upgradeEarningScale)};
    }

    // The live record; throws Engine::MissingObjectError before the game's start-up ran.
    static GameData& Get();

    // Adds dCoin (negative to spend; the result never goes below 0 and saturates at the
    // 64-bit limits), announces "UPDATE_COIN", then saves.
    void UpdateCoin(std::int64_t dCoin);
    // The same for strength ("UPDATE_STRENGTH"); a gain also adds to totalStrength.
    void UpdateStrength(std::int64_t dStrength);
    // Records item `id` as unlocked (again, if it was), puts it in use, saves, then
    // announces "USE_ITEM" with isUnlockNewItem true.
    void UnlockItem(std::int32_t id);
    // Puts item `id` in use, saves, then announces "USE_ITEM" with isUnlockNewItem false.
    void UseItem(std::int32_t id);
    // Puts item `id` in use: an owned item through UseItem (no second entry, not announced
    // as new), any other through UnlockItem.
    void UseOrUnlockItem(std::int32_t id);
    // Takes `price` coins (UpdateCoin) and answers true when the record holds that many.
    // False, nothing changed, when it does not, and for a price below 0, which is logged: a
    // purchase never pays the player (the configuration refuses such prices).
    bool SpendCoin(std::int64_t price);
    // Gets item `id` for `price` coins and puts it in use: an owned item costs nothing and
    // is only put in use; another is unlocked once SpendCoin took its price. False, nothing
    // changed, when the coins fall short.
    bool BuyItem(std::int32_t id, std::int64_t price);
    // Raise a track's level by one, save, and refresh the step cached by GameManager.
    void UpgradeLiftingSpeed();
    void UpgradeEarningScale();
    // Records a new best height; true (and saved) only when `heightFt` beats the best.
    bool UpdateHeightFt(std::int64_t heightFt);

    bool EnoughCoin(std::int64_t amount) const { return coin >= amount; }
    bool IsUsed(std::int32_t id) const { return id == itemIdUsed; }
    // Item 0 is always unlocked, whatever the list holds.
    bool IsUnlocked(std::int32_t id) const;
    // Whether `id` follows the item in use in the configuration.
    bool IsNextUnlock(std::int32_t id) const;

protected:
    // Adds the entry of item 0, at every start (a restored record gets one more).
    void InitData() override;
};

}  // namespace Game

extern template class TesselCommon::DataBase<Game::GameData>;
