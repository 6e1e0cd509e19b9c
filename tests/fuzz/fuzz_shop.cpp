// Fuzzes the shop over the real game scene: a game configuration the checks accept is
// played, and every price it holds can be spent. The input is the configuration, then a
// line "--shop--" and one byte per action (see Act); without that line a fixed round of
// every action is played. After each action the progress must keep its promises: coins
// and strength never below 0, every unlocked item known and unlocked once, the item in use
// owned, levels within their tracks, and no purchase that adds coins or charges for an
// item already owned. An error line logged by the game counts as a fault too.
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Scenes.h"
#include "engine/World.h"
#include "game/GameConfig.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/PopupBag.h"
#include "game/PopupUpgrade.h"
#include "game/SceneFieldMap.h"
#include "game/ViewNextItem.h"
#include "sdk/TesselAdsSdk.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/FakeAdsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view SEPARATOR = "\n--shop--\n";
// Every action, with the coins to take both ways of paying, and an older item equipped
// before the owned ones after it are got again.
constexpr std::string_view EVERY_ACTION = "cbcbrRe0bre1rk2K2cCbbe0bKe0k1xlscuUvVzuvxf";
constexpr float FRAME = 1.f / 60.f;

// Swallows the log, but remembers the first error line of the game or of the engine's
// callback boundary (an exception escaped): the shop logs none in play. A model template
// that the configuration names but the game lacks is the resources' line, and played.
class ErrorLog final : public Engine::ILogSink {
public:
    ErrorLog() { Engine::Log::SetSink(this); }
    void Write(Engine::LogLevel level, std::string_view line) override {
        if (level == Engine::LogLevel::Error && first.empty() &&
            (line.starts_with("GAME:") || line.starts_with("ENGINE:")))
            first = line;
    }
    std::string first;
};

[[noreturn]] void Fault(const std::string& what) {
    Fuzz::Fault("fuzz_shop", what);
}

enum class Paid { COINS, WATCHED, NOT_WATCHED, NOTHING };
enum class Where { NEXT_VIEW, BAG, UPGRADE };

// The actions that get something: the button clicked, where it is, and how it is paid.
struct PurchaseAction {
    char op;
    Where where;
    const char* field;
    Paid paid;
};
constexpr PurchaseAction PURCHASES[] = {
    {'b', Where::NEXT_VIEW, "ViewNextItem.btnBuyCoin", Paid::COINS},
    {'r', Where::NEXT_VIEW, "ViewNextItem.btnBuyRewarded", Paid::WATCHED},
    {'R', Where::NEXT_VIEW, "ViewNextItem.btnBuyRewarded", Paid::NOT_WATCHED},
    {'e', Where::BAG, "PopupBag.btnEquip", Paid::NOTHING},
    {'k', Where::BAG, "PopupBag.btnBuyCoin", Paid::COINS},
    {'K', Where::BAG, "PopupBag.btnBuyRewarded", Paid::WATCHED},
    {'u', Where::UPGRADE, "PopupUpgrade.btnUpgradeLiftingSpeedCoin", Paid::COINS},
    {'U', Where::UPGRADE, "PopupUpgrade.btnUpgradeLiftingSpeedRewarded", Paid::WATCHED},
    {'v', Where::UPGRADE, "PopupUpgrade.btnUpgradeEarningScaleCoin", Paid::COINS},
    {'V', Where::UPGRADE, "PopupUpgrade.btnUpgradeEarningScaleRewarded", Paid::WATCHED},
};

class Shop {
public:
    Shop(Engine::World& world, Tessel::FakeAdsManager::Shared& ads) : world(world), ads(ads) {}

    // One action: a purchase of PURCHASES, or 'l' a lift, 's' a sale, 'c' the coins for the
    // dearest price in sight, 'C' the most coins there are, 'z' none, 'o' the bag opened,
    // 'x' the popups closed, 'f' a second of frames; a frame follows each. Answers whether
    // it took `arg`, the next byte, to pick an item in the bag (a digit picks that place).
    bool Act(char op, std::uint8_t arg) {
        for (const PurchaseAction& action : PURCHASES) {
            if (action.op != op) continue;
            if (action.where == Where::BAG) {
                if (!Game::PopupBag::IsCreated()) Click("GameController.btnBag");
                const std::size_t count = Game::GameConfig::Get().listItem.size();
                const std::size_t place = arg >= '0' && arg <= '9' ? arg - '0' : arg;
                Click(fmt::format("ItemBag[{}].btnSelect", place % count));
            } else if (action.where == Where::UPGRADE && !Game::PopupUpgrade::IsCreated()) {
                Click("GameController.btnUpgrade");
            }
            Purchase(action.field, action.paid);
            return action.where == Where::BAG;
        }
        Game::GameData& data = Game::GameData::Get();
        if (op == 'l') Game::GameController::Get().LiftingComplete();
        if (op == 's') Click("GameController.btnSell");
        if (op == 'c') data.UpdateCoin(PriceInSight());
        if (op == 'C') data.UpdateCoin(std::numeric_limits<std::int64_t>::max());
        if (op == 'z') data.UpdateCoin(std::numeric_limits<std::int64_t>::min());
        if (op == 'o') Click("GameController.btnBag");
        if (op == 'x') {
            Click("PopupBag.btnClose");
            Click("PopupUpgrade.btnClose");
            Frames(20);
        }
        Frames(op == 'f' ? 60 : 1);
        return false;
    }

    // The promises of the progress record after any action.
    void Check() const {
        const Game::GameConfig& config = Game::GameConfig::Get();
        const Game::GameData& data = Game::GameData::Get();
        if (data.coin < 0 || data.strength < 0)
            Fault(fmt::format("coin {} or strength {} below 0", data.coin, data.strength));
        std::set<std::int32_t> seen;
        for (const Game::ItemData& item : data.listItemUnlock) {
            if (!config.GetItemConfig(item.id))
                Fault(fmt::format("unknown item {} unlocked", item.id));
            if (!seen.insert(item.id).second) Fault(fmt::format("item {} unlocked twice", item.id));
        }
        if (!config.GetItemConfig(data.itemIdUsed) || !data.IsUnlocked(data.itemIdUsed))
            Fault(fmt::format("item {} in use is not owned", data.itemIdUsed));
        if (data.upgradeLiftingSpeed < 0 ||
            data.upgradeLiftingSpeed > Top(config.listUpgradeLiftingSpeed) ||
            data.upgradeEarningScale < 0 ||
            data.upgradeEarningScale > Top(config.listUpgradeEarningScale))
            Fault(fmt::format("levels {} and {} outside their tracks", data.upgradeLiftingSpeed,
                              data.upgradeEarningScale));
    }

private:
    static std::int32_t Top(const std::vector<Game::UpgradeStepConfig>& track) {
        return static_cast<std::int32_t>(track.size()) - 1;
    }

    void Click(const std::string& field) {
        Engine::GameObject* object = Game::SceneFieldMap::FindIn(world, field);
        if (!object) return;  // the popup is not open
        // What a player could press: shown and taking taps (covering and scrolling aside,
        // so that every cell of a long bag can be reached).
        auto* button = object->GetComponent<Engine::Button>();
        if (button && object->IsActiveInHierarchy() && button->IsInteractable()) button->Click();
        world.Step(FRAME);
    }

    // Clicks `field` and answers the rewarded advertisement it asked for, if it did. What
    // was gained (a new entry, a level) must have cost exactly its price when paid with
    // coins and nothing otherwise: an item owned already, got again, costs nothing.
    void Purchase(const std::string& field, Paid paid) {
        const Game::GameConfig& config = Game::GameConfig::Get();
        const Game::GameData& data = Game::GameData::Get();
        const std::int64_t coinBefore = data.coin;
        const std::size_t entriesBefore = data.listItemUnlock.size();
        const std::int32_t speedBefore = data.upgradeLiftingSpeed,
                           scaleBefore = data.upgradeEarningScale;
        Click(field);
        if (ads.onRewarded && (paid == Paid::WATCHED || paid == Paid::NOT_WATCHED)) {
            auto answer = std::move(ads.onRewarded);
            ads.onRewarded = nullptr;
            answer(paid == Paid::WATCHED);
        }
        std::vector<std::int64_t> gained;
        for (std::size_t i = entriesBefore; i < data.listItemUnlock.size(); ++i)
            gained.push_back(config.GetItemConfig(data.listItemUnlock[i].id)->priceCoin);
        if (data.upgradeLiftingSpeed > speedBefore)
            gained.push_back(config.GetLiftingSpeed(data.upgradeLiftingSpeed).priceCoin);
        if (data.upgradeEarningScale > scaleBefore)
            gained.push_back(config.GetEarningScale(data.upgradeEarningScale).priceCoin);
        if (gained.size() > 1)
            Fault(fmt::format("clicking {} gained {} things", field, gained.size()));
        const std::int64_t cost = gained.empty() ? 0 : gained[0];
        const std::int64_t taken = coinBefore - data.coin;
        if (taken != (paid == Paid::COINS ? cost : 0))
            Fault(fmt::format("clicking {} took {} coins ({} before) for what costs {}", field,
                              taken, coinBefore, cost));
    }

    // The frames go on with the lift cycle, the offers and the interstitials, which are
    // closed at once.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(FRAME);
            if (ads.onInterstitialClosed) {
                auto closed = std::move(ads.onInterstitialClosed);
                ads.onInterstitialClosed = nullptr;
                closed();
            }
        }
    }

    // The largest price the player may want to pay next: the item on offer or a step.
    static std::int64_t PriceInSight() {
        const Game::GameConfig& config = Game::GameConfig::Get();
        std::int64_t price = 0;
        if (const Game::ItemConfig* next =
                config.GetNextItemConfig(Game::GameData::Get().itemIdUsed))
            price = next->priceCoin;
        for (const Game::UpgradeStepConfig* step :
             {config.GetNextLiftingSpeed(), config.GetNextEarningScale()})
            if (step) price = std::max(price, step->priceCoin);
        return price;
    }

    Engine::World& world;
    Tessel::FakeAdsManager::Shared& ads;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ErrorLog log;
    log.first.clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find(SEPARATOR);
    const std::string_view config = input.substr(0, cut);
    const std::string_view actions =
        cut == std::string_view::npos ? EVERY_ACTION : input.substr(cut + SEPARATOR.size());

    Engine::WorldOptions options;
    options.resourceReader =
        std::make_unique<Fuzz::MemoryResources>(std::map<std::string, std::string, std::less<>>{
            {Game::GameConfig::RESOURCE_PATH, std::string(config)}});
    Engine::World world(std::move(options));
    Fuzz::MakeRepeatable(world);
    Game::GameScene::Register(world);
    try {
        Game::GameManager::Init();
    } catch (const Game::GameConfigError&) {
        return 0;  // refused, as fuzz_game_config checks
    }
    Tessel::FakeAdsManager::Shared ads;
    Tessel::TesselAdsSdk::InstallManager(std::make_unique<Tessel::FakeAdsManager>(ads));
    world.GetScenes().Load(Game::GameScene::NAME);
    world.Step(0.f);
    if (!log.first.empty()) Fault("the scene's start logged: " + log.first);

    Shop shop(world, ads);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const char op = actions[i];
        const std::uint8_t arg =
            i + 1 < actions.size() ? static_cast<std::uint8_t>(actions[i + 1]) : 0;
        if (shop.Act(op, arg)) ++i;
        shop.Check();
        if (!log.first.empty()) Fault(fmt::format("action '{}' logged: {}", op, log.first));
    }
    return 0;
}
