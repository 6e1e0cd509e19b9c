// The first-session guidance hand.
#include "game/FirstSessionGuide.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "framework/OpenPopups.h"
#include "game/AppUtils.h"
#include "game/GameConfig.h"
#include "game/GameController.h"
#include "game/GameData.h"
#include "game/ViewNextItem.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Game {
namespace {

// Where the hand sits beside each target, in canvas units from the target's centre: below
// and to the right, as it sits beside the lift button, its finger on the button. The sell
// button is low, so the hand stays clear of the banner; the bag button is at the right
// edge, so the hand comes in under it.
glm::vec3 Offset(GuideHint hint) {
    switch (hint) {
        case GuideHint::Sell:
            return {125.f, -55.f, 0.f};
        case GuideHint::Buy:
            return {15.f, -60.f, 0.f};
        case GuideHint::Bag:
            return {35.f, -110.f, 0.f};
        case GuideHint::None:
            break;
    }
    return {0.f, 0.f, 0.f};
}

// Items owned, each once (the list may hold one twice) and the first one always: counted in
// place, as this runs every frame and a steady frame allocates nothing.
std::int32_t DistinctItems(const std::vector<ItemData>& list) {
    std::int32_t count = 1;  // item 0
    for (auto it = list.begin(); it != list.end(); ++it) {
        const bool seen = it->id == 0 || std::any_of(list.begin(), it, [&](const ItemData& e) {
                              return e.id == it->id;
                          });
        if (!seen) ++count;
    }
    return count;
}

bool IsShown(const Engine::GameObject* object) {
    return object && object->IsActiveInHierarchy();
}

}  // namespace

void FirstSessionGuide::Start(const GameController& controller) {
    progress.Load();
    restLocalPosition = controller.hand->GetTransform().GetLocalPosition();
}

bool FirstSessionGuide::IsScreenCovered() {
    // The ad service holds game time while its full-screen ad is up.
    return TesselCommon::OpenPopups::IsAnyShown() ||
           Engine::World::Current().GetClock().IsGameTimeHeld();
}

GuideRules::Situation FirstSessionGuide::ReadSituation(const GameController& controller) {
    const GameData& data = GameData::Get();
    GuideRules::Situation now;
    now.coin = data.coin;
    now.saleValue =
        AppUtils::TruncateToInt64(controller.GetEarningScale() * static_cast<float>(data.strength));
    if (const ItemConfig* next = controller.nextItemConfig.Get()) now.nextPrice = next->priceCoin;
    now.ownedItems = DistinctItems(data.listItemUnlock);
    now.covered = IsScreenCovered();
    return now;
}

Engine::GameObject* FirstSessionGuide::Target(const GameController& controller, GuideHint hint) {
    Engine::GameObject* target = nullptr;
    switch (hint) {
        case GuideHint::Sell:
            target = &controller.btnSell->GetGameObject();
            break;
        case GuideHint::Buy:
            if (ViewNextItem::Exists() && ViewNextItem::Get().btnBuyCoin)
                target = &ViewNextItem::Get().btnBuyCoin->GetGameObject();
            break;
        case GuideHint::Bag:
            target = &controller.btnBag->GetGameObject();
            break;
        case GuideHint::None:
            break;
    }
    return IsShown(target) ? target : nullptr;
}

bool FirstSessionGuide::Update(const GameController& controller, float dt) {
    Engine::Transform& hand = controller.hand->GetTransform();
    const GuideHint hint = GuideRules::Pick(progress.GetLearned(), ReadSituation(controller));
    Engine::GameObject* target = Target(controller, hint);
    const GuideHint now = target ? hint : GuideHint::None;
    if (now != shown) {
        if (now != GuideHint::None) Engine::Log::Info("GUIDE: pointing at {}", GuideHintName(now));
        shown = now;
        clock = 0.f;
    }
    if (!target) {
        hand.SetLocalPosition(restLocalPosition);
        return false;
    }
    clock += dt;
    // A tap: toward the button and back, once per TAP_SECONDS.
    const float phase =
        0.5f - 0.5f * std::cos(2.f * std::numbers::pi_v<float> * clock / TAP_SECONDS);
    const glm::vec3 offset = Offset(now);
    const glm::vec3 reach = offset - TAP_REACH * phase * glm::normalize(offset);
    const glm::vec3 canvasScale =
        hand.GetParent() ? hand.GetParent()->GetLossyScale() : glm::vec3(1.f);
    hand.SetPosition(target->GetTransform().GetPosition() + reach * canvasScale);
    controller.hand->SetActive(true);
    return true;
}

}  // namespace Game
