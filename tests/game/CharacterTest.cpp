// The character's growth with the strength, its "state" rule, the camera's framing, the
// height from the collider, the item in the hands and the lift's animation, sound and
// vibration.
#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MissingObjectError.h"
#include "engine/World.h"
#include "framework/SoundBuilder.h"
#include "framework/SoundConstant.h"
#include "framework/SoundManager.h"
#include "game/CameraFollow.h"
#include "game/Character.h"
#include "game/GameData.h"
#include "tests/game/GameFixture.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace Game {
namespace {

using Engine::LogLevel;
using Testing::GameFixture;

// Drives a hand-built character by changing the strength in GameData, stepping time and reading
// what follows. A change of strength sends the camera to its new place at once and starts a growth
// of the body from its present scale; when a growth ends, the animator's "state" is set from the
// old and new scales. The tests therefore look at three moments: straight after the change,
// partway through the growth and after its end. Most of them call Settle first, so that the
// movements begun at creation do not mix with their own.
constexpr glm::vec3 CAMERA_POS{0.f, 5.f, -10.f};
constexpr float SCALE_50 = 1.3104f;
constexpr float SCALE_100 = 1.5874f;

// Compares axis by axis but prints both whole vectors, so one failed axis still shows the full
// position. A tolerance of 0 demands exact equality.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance)
            << what << ": expected (" << expected.x << ", " << expected.y << ", " << expected.z
            << "), got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// A character of 6 ft at scale 1 over the small configuration, a main camera at
// CAMERA_POS with the follower, and the game's sounds.
class CharacterTest : public GameFixture {
protected:
    // The build scope lasts to the end of this method, so the Character's fields can be filled in
    // after AddComponent and still be in place when it starts work.
    void SetUp() override {
        StartWorld();
        Engine::World::BuildScope scope(*world);
        TesselCommon::SoundBuilder::BuildSoundManager(*world);

        cameraObject = &world->CreateObject(Engine::Camera::MAIN_CAMERA_NAME);
        cameraObject->AddComponent<Engine::Camera>()->SetMain(true);
        cameraObject->GetTransform().SetLocalPosition(CAMERA_POS);
        cameraObject->AddComponent<CameraFollow>();

        Engine::GameObject& root = world->CreateObject("Character");
        animator = root.AddComponent<Engine::Animator>();
        animator->AddState(0, {.name = "Idle", .length = 2.f, .loop = true});
        animator->AddState(1, {.name = "Empty"});
        // The lift names "Empty" as its next state, so layer 1 comes back to rest by itself when
        // the clip ends.
        animator->AddState(1, {.name = "Armature|Lifting", .length = 1.f, .next = "Empty"});
        animator->AddInteger("state", 2);  // not 0, so that the rule's 0 shows
        body = &world->CreateObject("body", &root.GetTransform());
        Engine::BoxCollider& collider = *body->AddComponent<Engine::BoxCollider>();
        collider.SetSize({1.f, 1.83f, 1.f});
        // The centre is half the height, so the box runs from y 0 to 1.83 and keeps its foot on
        // the body's origin at any scale.
        collider.SetCenter({0.f, 0.915f, 0.f});
        holder = &world->CreateObject("obParent", &body->GetTransform());
        holder->GetTransform().SetLocalPosition({0.f, 1.f, -0.5f});
        // The turn gives the item test something to undo: a model that simply inherited it would
        // not be upright in the world.
        holder->GetTransform().SetLocalEulerAngles({0.f, 30.f, 0.f});

        character = root.AddComponent<Character>();
        character->body = body;
        character->animator = animator;
        character->bodyCollider = &collider;
        character->obParent = holder;
    }

    // Lets the growth at creation and the camera's first move end.
    void Settle() { StepSeconds(0.4f); }

    glm::vec3 BodyScale() const { return body->GetTransform().GetLocalScale(); }
    int State() const { return animator->GetInteger("state"); }
    glm::vec3 CameraPos() const { return cameraObject->GetTransform().GetPosition(); }
    // Changes the unsold strength to `target` through the record, as lifts and sales do.
    static void SetStrength(std::int64_t target) {
        // UpdateStrength takes a change, not a total, so the difference is passed: going from 100
        // to 0 sends -100.
        GameData::Get().UpdateStrength(target - GameData::Get().strength);
    }

    Engine::GameObject* cameraObject = nullptr;
    Engine::GameObject* body = nullptr;
    Engine::GameObject* holder = nullptr;
    Engine::Animator* animator = nullptr;
    Character* character = nullptr;
};

TEST_F(CharacterTest, NewPlayerStandsAtScaleOneAndTheCameraRisesByAFifth) {
    EXPECT_EQ(&Character::Get(), character);
    EXPECT_FLOAT_EQ(character->newScale, 1.f);
    ExpectNear(CameraFollow::Get().GetNormalPos(), CAMERA_POS, 0.f, "remembered framing");

    // The camera is still under way at 0.15 s and has arrived by 0.4 s. At scale 1 its height goes
    // from 5 to 5 * 1.2 = 6, while z stays at -10.
    StepSeconds(0.15f);
    EXPECT_GT(CameraPos().y, 5.f) << "the camera moves smoothly";
    EXPECT_LT(CameraPos().y, 6.f) << "the camera moves smoothly";
    StepSeconds(0.25f);
    ExpectNear(CameraPos(), {0.f, 6.f, -10.f}, 1e-4f, "camera for scale 1");
    ExpectNear(BodyScale(), glm::vec3(1.f), 1e-6f, "body");
    // The fixture set the state to 2, so a 0 here shows that the rule ran at the end of the first
    // growth.
    EXPECT_EQ(State(), 0);
}

TEST_F(CharacterTest, LiftsGrowTheBodyAndASaleShrinksItBack) {
    Settle();
    struct Step {
        std::int64_t strength;
        float expectedScale;
        int expectedState;
    };
    // The steps build on each other: the scale goes 1 to 1.3104, then to 1.5874, then back to 1 in
    // a single growth.
    const Step steps[] = {{50, SCALE_50, 1}, {100, SCALE_100, 2}, {0, 1.f, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE("strength " + std::to_string(s.strength));
        const float before = BodyScale().x;
        const int stateBefore = State();
        SetStrength(s.strength);
        StepSeconds(0.1f);
        EXPECT_GT(std::abs(BodyScale().x - before), 0.01f) << "the growth has begun";
        EXPECT_GT(std::abs(BodyScale().x - s.expectedScale), 0.01f) << "and is not over";
        EXPECT_EQ(State(), stateBefore) << "the state waits for the growth to end";
        // With the 0.1 s above this makes 0.25 s, by which time the growth must have ended and the
        // state been written.
        StepSeconds(0.15f);
        ExpectNear(BodyScale(), glm::vec3(s.expectedScale), 1e-4f, "body scale");
        EXPECT_EQ(State(), s.expectedState);
    }
}

TEST_F(CharacterTest, TheStateRuleComparesTheScalesOfTheGrowth) {
    Settle();
    // Taken from the game's own function because the "no change" case needs old and new scale to
    // be equal; the rounded constant 1.5874 would count as a small growth.
    const float scaleOf100 = Character::GetBodyScale(100, 100, 1.5f);
    struct Case {
        float startScale;
        std::int64_t strength;
        int stateBefore;
        int expectedState;
        const char* what;
    };
    // The state before matters only in the two cases without a change of scale. Growing from 1.3
    // gives 2 although growing from 1.1 gives 1, so the starting scale counts as well as the final
    // one.
    const Case cases[] = {
        {1.1f, 40, 0, 1, "1.1 -> 1.25: past t1 only"},
        {1.f, 200, 0, 2, "1 -> 2.08: past both thresholds"},
        {1.3f, 66, 1, 2, "1.3 -> 1.41: growing between the thresholds"},
        {1.6f, 122, 1, 2, "1.6 -> 1.70: growing above t2"},
        {1.6f, 100, 2, 0, "1.6 -> 1.59: shrinking above t2"},
        {1.7f, 0, 2, 0, "1.7 -> 1: a sale"},
        {scaleOf100, 100, 1, 1, "no change at or above t1 leaves the state"},
        {1.f, 0, 2, 0, "no change below t1 sets 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetStrength(0);
        // The return to scale 1 has to end first; a growth still running would overwrite the scale
        // and the state that are set by hand below.
        StepSeconds(0.3f);
        body->GetTransform().SetLocalScale(glm::vec3(c.startScale));
        animator->SetInteger("state", c.stateBefore);
        // In the cases with strength 0 the change passed on is 0, yet the size is still worked out
        // again: the body goes from the hand-set 1.7 back to 1.
        SetStrength(c.strength);
        EXPECT_FLOAT_EQ(character->oldScale, c.startScale);
        StepSeconds(0.3f);
        EXPECT_EQ(State(), c.expectedState);
    }
}

TEST_F(CharacterTest, ASecondLiftDuringAGrowthStartsFromTheScaleReached) {
    Settle();
    SetStrength(50);
    StepSeconds(0.1f);
    const float reached = BodyScale().x;
    ASSERT_GT(reached, 1.f);
    ASSERT_LT(reached, SCALE_50);

    SetStrength(100);
    // The new growth starts from where the body is, not from the first growth's target, so the
    // body does not jump.
    EXPECT_FLOAT_EQ(character->oldScale, reached);
    EXPECT_NEAR(character->newScale, SCALE_100, 1e-4f);
    // The first growth has now had 0.22 s and is over, while the second has had 0.12 s and is not.
    // Alone, the first would have set the state to 1, as in the step to strength 50.
    StepSeconds(0.12f);
    EXPECT_EQ(State(), 2) << "the first growth's end reads the second growth's scales";
    EXPECT_LT(BodyScale().x, SCALE_100 - 1e-3f) << "while the second goes on";
    StepSeconds(0.15f);
    ExpectNear(BodyScale(), glm::vec3(SCALE_100), 1e-4f, "body scale");
    EXPECT_EQ(State(), 2);
}

TEST_F(CharacterTest, TheCameraFramesTheScaleFromItsScenePosition) {
    Settle();
    // By now the camera is at height 6. The expected 12 is 5 * 2 * 1.2 from the scene position;
    // working from the present height would give 14.4 and the camera would drift further with each
    // change.
    CameraFollow::Get().SetScale(2.f);
    StepSeconds(0.15f);
    EXPECT_GT(CameraPos().y, 6.f);
    EXPECT_LT(CameraPos().y, 12.f);
    EXPECT_LT(CameraPos().z, -10.f);
    EXPECT_GT(CameraPos().z, -20.f);
    StepSeconds(0.2f);
    ExpectNear(CameraPos(), {0.f, 12.f, -20.f}, 1e-4f, "camera for scale 2");

    SetStrength(100);
    // The target is read without stepping any time. For 1.5874 it is about (0, 9.52, -15.87).
    ExpectNear(CameraFollow::Get().GetTargetPos(), {0.f, 5.f * SCALE_100 * 1.2f, -10.f * SCALE_100},
               1e-3f, "the camera is sent at once, not after the growth");
}

TEST_F(CharacterTest, HeightIsTheVerticalSizeOfTheColliderBounds) {
    Settle();
    EXPECT_NEAR(character->GetHeight(), 1.83f, 1e-5f);
    EXPECT_NEAR(character->GetHeightFt(), 1.83f * 3.28f, 1e-4f);
    SetStrength(100);
    StepSeconds(0.3f);
    // The collider sits on the body and is scaled with it, so the height is read after the growth:
    // 1.83 * 1.5874 is about 2.905.
    EXPECT_NEAR(character->GetHeight(), 1.83f * SCALE_100, 1e-3f);
}

TEST_F(CharacterTest, TheModelOfTheItemInUseSitsInTheHands) {
    StepFrames(1);
    ASSERT_EQ(holder->GetTransform().GetChildCount(), 1);
    const Engine::Transform& model = *holder->GetTransform().GetChild(0);
    EXPECT_EQ(model.GetGameObject().GetName(), "item0");
    EXPECT_EQ(character->GetItem().Get(), &model.GetGameObject());
    ExpectNear(model.GetLocalPosition(), glm::vec3(0.f), 0.f, "position in the holder");
    ExpectNear(model.GetLocalScale(), glm::vec3(1.f), 0.f, "scale in the holder");
    const glm::quat world = model.GetRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. The holder's
    // 30 degrees, if inherited, would give a w of cos 15 = 0.966 and fail.
    EXPECT_NEAR(std::abs(world.w), 1.f, 1e-5f)
        << "no rotation in the world, though the holder turns";

    character->Lifting(false);
    // The lift is now 0.3 of the way through its 1 s clip. Had the change of item restarted it,
    // the normalized time checked at the end would be close to 0.
    StepSeconds(0.3f);
    GameData::Get().UnlockItem(3);
    EXPECT_EQ(character->GetItem()->GetName(), "item3") << "replaced at once";
    StepFrames(1);
    ASSERT_EQ(holder->GetTransform().GetChildCount(), 1) << "the old model is gone";
    EXPECT_EQ(holder->GetTransform().GetChild(0)->GetGameObject().GetName(), "item3");
    const Engine::AnimatorStateInfo lift = animator->GetCurrentStateInfo(1);
    EXPECT_EQ(lift.name, "Armature|Lifting") << "the lift goes on";
    EXPECT_GT(lift.normalizedTime, 0.25f);
}

TEST_F(CharacterTest, AnItemMissingFromTheConfigurationFailsWithAMissingObject) {
    StepFrames(1);
    // The id is written straight into the record, so the failure comes from the LoadItem call
    // below and not from unlocking the item.
    GameData::Get().itemIdUsed = 42;
    // A try block is used instead of EXPECT_THROW so that the message can be read; it must name
    // the id that was not found.
    try {
        character->LoadItem();
        FAIL() << "expected a MissingObjectError";
    } catch (const Engine::MissingObjectError& e) {
        EXPECT_NE(std::string(e.what()).find("CHARACTER: the item in use, id 42"),
                  std::string::npos)
            << e.what();
    }
}

// Haptic requests of a world without haptics reach only the debug log.
class DebugLogLevel {
public:
    DebugLogLevel() { Engine::Log::SetLevel(LogLevel::Debug); }
    // Runs on an early return from a failed ASSERT too, so the debug level does not leak into
    // later tests.
    ~DebugLogLevel() { Engine::Log::SetLevel(saved); }

private:
    // This initialiser runs before the constructor's body, so it keeps the level from before the
    // change to Debug.
    LogLevel saved = Engine::Log::GetLevel();
};

TEST_F(CharacterTest, LiftingPlaysTheLiftFromItsStartWithSoundAndVibration) {
    DebugLogLevel debug;
    Settle();
    const auto& liftSound =
        TesselCommon::SoundManager::INSTANCE->GetDicSound().at(TesselCommon::SoundConstant::LIFT);
    // The sound must be silent beforehand, or the check after the lift would prove nothing.
    ASSERT_FALSE(liftSound->GetAudioSound()->IsPlaying());

    character->Lifting(false);
    EXPECT_EQ(animator->GetCurrentStateInfo(1).name, "Armature|Lifting");
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(1).normalizedTime, 0.f);
    EXPECT_TRUE(liftSound->GetAudioSound()->IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Debug, "HAPTICS:"), 1);

    StepSeconds(0.5f);
    // The second call comes halfway through the clip and with the other argument: the animation
    // goes back to 0 and one more haptic request is logged, making two in all.
    character->Lifting(true);
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(1).normalizedTime, 0.f)
        << "played again from its start";
    EXPECT_EQ(log.Count(LogLevel::Debug, "HAPTICS:"), 2);
    StepSeconds(1.1f);
    EXPECT_EQ(animator->GetCurrentStateInfo(1).name, "Empty");
}

TEST_F(CharacterTest, WithoutACameraTheGrowthBeginsAndTheCallFails) {
    Settle();
    world->Destroy(*cameraObject);
    StepFrames(1);
    EXPECT_THROW(CameraFollow::Get(), Engine::MissingObjectError);

    // Written directly instead of through UpdateStrength, so that the exception can be caught
    // around the one call to UpdateSize.
    GameData::Get().strength = 100;
    EXPECT_THROW(character->UpdateSize(), Engine::MissingObjectError);
    StepSeconds(0.3f);
    // The body reaches its full scale despite the exception, so UpdateSize has to start the growth
    // before it looks for the camera.
    ExpectNear(BodyScale(), glm::vec3(SCALE_100), 1e-4f, "body scale");

    world->Destroy(character->GetGameObject());
    StepFrames(1);
    EXPECT_THROW(Character::Get(), Engine::MissingObjectError);
}

}  // namespace
}  // namespace Game
