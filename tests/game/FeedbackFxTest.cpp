// The coin burst after a sale and the floating strength gains: what each shows, how it
// moves, and how reuse is handled (a burst in flight, the text pool in turn).
#include "engine/AudioClip.h"
#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/MissingObjectError.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "framework/SoundBuilder.h"
#include "framework/SoundConstant.h"
#include "framework/SoundManager.h"
#include "game/CoinFly.h"
#include "game/ItemTextFx.h"
#include "game/ViewShowTextFx.h"
#include "tests/game/GameFixture.h"

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Game {
namespace {

using Engine::LogLevel;
using Testing::GameFixture;

// Sets off the two effects by hand, steps time and reads the coins and labels they move. Both
// reuse a fixed set of objects: CoinFly treats an inactive coin as free and stops at the first
// active one, while ViewShowTextFx takes its texts in a circle without waiting for one to finish.
// The coin sound serves as a second sign of whether a burst was launched.
constexpr glm::vec3 FROM{100.f, 200.f, 0.f};
constexpr glm::vec3 TO{900.f, 1800.f, 0.f};
constexpr int COINS = 5;
// Fewer than the four gains shown in the pool test, so that the fourth has to wrap round to the
// first text.
constexpr int TEXTS = 3;

// Five idle coins between two points, a pool of three floating texts, and the game's
// sounds with a coin sound short enough that a later burst is told from the first.
class FeedbackFxTest : public GameFixture {
protected:
    void SetUp() override {
        StartWorld();
        // At 0.05 s the clip is over long before the 0.8 s burst, so a sound heard during the
        // burst can only come from another launch.
        world->GetResources().RegisterClip(Engine::AudioClip{
            TesselCommon::SoundBuilder::ClipPath(TesselCommon::SoundConstant::COIN_COLLECTED),
            0.05f});
        Engine::World::BuildScope scope(*world);
        TesselCommon::SoundBuilder::BuildSoundManager(*world);

        Engine::GameObject& coinRoot = world->CreateObject("CoinFly");
        coinFly = coinRoot.AddComponent<CoinFly>();
        Engine::GameObject& from = world->CreateObject("from", &coinRoot.GetTransform());
        from.GetTransform().SetPosition(FROM);
        to = &world->CreateObject("to", &coinRoot.GetTransform());
        to->GetTransform().SetPosition(TO);
        coinFly->from = &from;
        coinFly->to = to;
        for (int i = 0; i < COINS; ++i) {
            Engine::GameObject& coin =
                world->CreateObject("coin" + std::to_string(i), &coinRoot.GetTransform());
            // Inactive means free to launch; a coin left active here would stop every burst at its
            // place in the list.
            coin.SetActive(false);
            coins.push_back(&coin);
            coinFly->listCoin.emplace_back(&coin);
        }

        Engine::GameObject& textRoot = world->CreateObject("ViewShowTextFx");
        texts = textRoot.AddComponent<ViewShowTextFx>();
        for (int i = 0; i < TEXTS; ++i) {
            Engine::GameObject& text =
                world->CreateObject("text" + std::to_string(i), &textRoot.GetTransform());
            ItemTextFx& fx = *text.AddComponent<ItemTextFx>();
            // The label sits on the same object as its effect, so the tests can reach the floating
            // object itself through the label.
            fx.textValue = text.AddComponent<Engine::Label>();
            text.SetActive(false);
            labels.push_back(fx.textValue.Get());
            texts->listTextFxStrength.emplace_back(&fx);
        }
    }

    bool CoinSoundPlays() const {
        return TesselCommon::SoundManager::INSTANCE->GetDicSound()
            .at(TesselCommon::SoundConstant::COIN_COLLECTED)
            ->GetAudioSound()
            ->IsPlaying();
    }
    int ActiveCoins() const {
        int n = 0;
        for (const Engine::GameObject* coin : coins) n += coin->IsActiveSelf();
        return n;
    }
    // Keeps the order of the coins, so two snapshots can be compared element by element to see
    // whether any coin moved.
    std::vector<glm::vec3> CoinPositions() const {
        std::vector<glm::vec3> at;
        for (const Engine::GameObject* coin : coins)
            at.push_back(coin->GetTransform().GetPosition());
        return at;
    }

    CoinFly* coinFly = nullptr;
    Engine::GameObject* to = nullptr;
    std::vector<Engine::GameObject*> coins;
    ViewShowTextFx* texts = nullptr;
    std::vector<Engine::Label*> labels;
};

TEST_F(FeedbackFxTest, ABurstPopsUpAroundFromAndFliesToWhereToIsThen) {
    coinFly->FlyCoin();
    EXPECT_TRUE(CoinSoundPlays());
    // Collects the distinct starting points. More than one is enough to show that the coins do not
    // share an offset, even if two of them happen to coincide.
    std::set<std::pair<float, float>> places;
    for (const Engine::GameObject* coin : coins) {
        const glm::vec3 at = coin->GetTransform().GetPosition();
        EXPECT_TRUE(coin->IsActiveSelf());
        // The coins start at scale 0 and grow as they pop up, so they are active but have no size
        // at launch.
        EXPECT_EQ(coin->GetTransform().GetLocalScale(), glm::vec3(0.f));
        EXPECT_LE(std::abs(at.x - FROM.x), 50.f) << coin->GetName();
        EXPECT_LE(std::abs(at.y - FROM.y), 100.f) << coin->GetName();
        EXPECT_EQ(at.z, 0.f) << coin->GetName();
        places.insert({at.x, at.y});
    }
    EXPECT_GT(places.size(), 1u) << "each coin has its own offset";

    StepSeconds(0.1f);
    const glm::vec3 movedTo{700.f, 1700.f, 0.f};
    // The target moves 0.1 s after the launch. The coins must still land on the new point, so its
    // position cannot be fixed when the burst starts.
    to->GetTransform().SetPosition(movedTo);
    // At 0.35 s the pop-up is over and the coins are still in flight, with final sizes between 0.6
    // and 1.
    StepSeconds(0.25f);
    for (const Engine::GameObject* coin : coins) {
        const glm::vec3 size = coin->GetTransform().GetLocalScale();
        EXPECT_GE(size.x, 0.6f) << coin->GetName();
        EXPECT_LE(size.x, 1.f) << coin->GetName();
        EXPECT_EQ(size.y, size.x) << "the same factor on every axis";
        EXPECT_EQ(size.z, size.x) << "the same factor on every axis";
    }
    EXPECT_EQ(ActiveCoins(), COINS);

    // That makes 0.85 s in all, just past the burst's 0.8 s. The coins are switched off where they
    // landed, so their positions can still be checked.
    StepSeconds(0.5f);
    EXPECT_EQ(ActiveCoins(), 0) << "one burst lasts 0.8 s";
    for (const glm::vec3& at : CoinPositions()) {
        EXPECT_NEAR(at.x, movedTo.x, 1e-3f);
        EXPECT_NEAR(at.y, movedTo.y, 1e-3f);
    }
}

TEST_F(FeedbackFxTest, ASaleDuringABurstShowsNoCoinsAndOneASecondLaterAFullBurst) {
    coinFly->FlyCoin();
    StepSeconds(0.5f);
    // The first burst's sound must have ended, or the silence after the second call could not be
    // told from it.
    ASSERT_FALSE(CoinSoundPlays());
    const std::vector<glm::vec3> inFlight = CoinPositions();

    coinFly->FlyCoin();
    EXPECT_FALSE(CoinSoundPlays());
    // No time passes between the two snapshots, so exact equality holds unless the second call put
    // the coins back at the start.
    EXPECT_EQ(CoinPositions(), inFlight) << "no coin was launched again";
    EXPECT_EQ(ActiveCoins(), COINS);

    // One second after the first launch the coins are free again, so the refused call has not
    // prolonged the burst.
    StepSeconds(0.5f);
    ASSERT_EQ(ActiveCoins(), 0);
    coinFly->FlyCoin();
    EXPECT_TRUE(CoinSoundPlays());
    EXPECT_EQ(ActiveCoins(), COINS);
}

TEST_F(FeedbackFxTest, TheWalkStopsAtTheFirstCoinStillActive) {
    // With coin 2 busy, coins 0 and 1 are launched and 3 and 4 are left alone although they are
    // free. Such a partial launch makes no sound.
    coins[2]->SetActive(true);
    coinFly->FlyCoin();
    EXPECT_TRUE(coins[0]->IsActiveSelf());
    EXPECT_TRUE(coins[1]->IsActiveSelf());
    EXPECT_FALSE(coins[3]->IsActiveSelf());
    EXPECT_FALSE(coins[4]->IsActiveSelf());
    EXPECT_FALSE(CoinSoundPlays());
}

TEST_F(FeedbackFxTest, FloatingTextsTakeThePoolInTurn) {
    // The gains go to texts 0, 1, 2 and 0 again, so +40 replaces +10 and the index is left on 1,
    // the next text to be used.
    for (std::int64_t gain : {10, 20, 30, 40}) texts->ShowStrengthFx(gain);
    EXPECT_EQ(labels[0]->GetText(), "+40");
    EXPECT_EQ(labels[1]->GetText(), "+20");
    EXPECT_EQ(labels[2]->GetText(), "+30");
    EXPECT_EQ(texts->indexTextFxStrength, 1);
}

TEST_F(FeedbackFxTest, AFloatingTextShowsTheWholeGainAndDriftsUpForASecond) {
    texts->ShowStrengthFx(1500);
    Engine::GameObject& text = labels[0]->GetGameObject();
    EXPECT_EQ(labels[0]->GetText(), "+1500");
    EXPECT_TRUE(text.IsActiveSelf());
    const glm::vec3 start = text.GetTransform().GetLocalPosition();
    // The start is scattered by up to 200 sideways and 300 up or down, so the later checks measure
    // from this recorded point instead of a fixed one.
    EXPECT_LE(std::abs(start.x), 200.f);
    EXPECT_LE(std::abs(start.y), 300.f);
    EXPECT_EQ(start.z, 0.f);

    StepSeconds(0.5f);
    const glm::vec3 midway = text.GetTransform().GetLocalPosition();
    EXPECT_GT(midway.y, start.y);
    // The text rises by 50 in all, so halfway through it must lie strictly between the start and
    // that height.
    EXPECT_LT(midway.y, start.y + 50.f);
    EXPECT_EQ(midway.x, start.x);
    EXPECT_TRUE(text.IsActiveSelf());

    // The total is now 1.05 s, just past the one second of drift.
    StepSeconds(0.55f);
    EXPECT_FALSE(text.IsActiveSelf());
    EXPECT_NEAR(text.GetTransform().GetLocalPosition().y, start.y + 50.f, 1e-3f);
}

TEST_F(FeedbackFxTest, AnEmptyPoolIsLoggedAndShowsNothing) {
    texts->listTextFxStrength.clear();
    EXPECT_NO_THROW(texts->ShowStrengthFx(5));
    EXPECT_EQ(log.Count(LogLevel::Warning, "FX: 'ViewShowTextFx' has no floating texts"), 1);
}

TEST_F(FeedbackFxTest, InstancesReadAbsentOnceDestroyed) {
    EXPECT_EQ(&CoinFly::Get(), coinFly);
    EXPECT_EQ(&ViewShowTextFx::Get(), texts);
    world->Destroy(coinFly->GetGameObject());
    world->Destroy(texts->GetGameObject());
    // Destruction is given a frame to take effect. From then on Get must throw instead of handing
    // out a pointer to an object that is gone.
    StepFrames(1);
    EXPECT_THROW(CoinFly::Get(), Engine::MissingObjectError);
    EXPECT_THROW(ViewShowTextFx::Get(), Engine::MissingObjectError);
}

}  // namespace
}  // namespace Game
