// The single-instance bases and the popup base: finding or making the instance, the
// template under the canvas, the show and close animations, the data bag, and a missing
// template.
#include "framework/BaseInstance.h"
#include "framework/BasePopup.h"
#include "framework/OpenPopups.h"
#include "framework/Singleton.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace TesselCommon {
namespace {

// One frame at 60 frames per second. Step counts its time in these.
constexpr float POPUP_DT = 1.f / 60.f;

// Tallies of hook calls, shared by the popups and the services of these tests.
struct Counts {
    int begin = 0;
    int complete = 0;
    int init = 0;
};
// Kept outside the instances because popups are destroyed and made anew within a test, while the
// tallies must go on. It also outlives each fixture, so whoever needs a fresh count has to reset
// it.
Counts counts;

class TestPopup : public BasePopup<TestPopup> {
public:
    // The name must match the one the fixture registers the template under. The index lies far
    // beyond the number of children the canvas has.
    static constexpr ResourcePathAttribute RESOURCE_PATH{.name = "Prefabs/Popup/TestPopup",
                                                         .siblingIndex = 100};
    // Makes the begin hook call Close while Show is still running.
    bool closeInBegin = false;

protected:
    void PopupShowBegin() override {
        ++counts.begin;
        if (closeInBegin) Close();
    }
    void PopupShowComplete() override { ++counts.complete; }

    // Friendship with TestPopup lets this one test use protected members inherited from the base,
    // as long as it goes through a TestPopup.
    FRIEND_TEST(PopupBaseTest, GetDataReadsTheLatestShow);
};

// Declared with a template path that nothing is registered under.
class MissingPopup : public BasePopup<MissingPopup> {
public:
    static constexpr ResourcePathAttribute RESOURCE_PATH{.name = "Prefabs/Popup/MissingPopup",
                                                         .siblingIndex = 100};

protected:
    void PopupShowBegin() override { ++counts.begin; }
    void PopupShowComplete() override { ++counts.complete; }
};

// Two classes with the same body, so that a difference in their behaviour can only come from state
// held per type. Both raise the same init tally.
class ServiceA : public Singleton<ServiceA> {
public:
    void Init() override { ++counts.init; }
};
class ServiceB : public Singleton<ServiceB> {
public:
    void Init() override { ++counts.init; }
};

// Needs no code of its own. The base supplies INSTANCE.
class Changer : public BaseInstance<Changer> {};

class PopupBaseTest : public ::testing::Test {
protected:
    PopupBaseTest() {
        // The tallies are global and would otherwise carry over from the test before.
        counts = {};
        world.CreateObject("Canvas").AddComponent<Engine::Canvas>();
        // The canvas gets one child beforehand, so a popup placed last lands at index 1 and not at
        // 0, where first and last would look alike.
        world.CreateObject("banner", &world.Find("Canvas")->GetTransform());
        // The function builds the content of a copy on the root it is handed, so every new
        // instance starts with its own body and default settings.
        world.GetResources().RegisterTemplate(
            "Prefabs/Popup/TestPopup", [](Engine::GameObject& root) {
                root.SetActive(false);  // shown by Show
                root.GetTransform().MakeRect();
                // Anchors at the two opposite corners stretch the popup over the whole of its
                // parent.
                root.GetTransform().SetAnchors({0.f, 0.f}, {1.f, 1.f});
                Engine::GameObject& panel =
                    root.GetWorld().CreateObject("body", &root.GetTransform());
                TestPopup& popup = *root.AddComponent<TestPopup>();
                // The body is what the animations scale. Without this assignment Show and Close
                // would take the path that has no animation.
                popup.body = &panel;
            });
    }
    // Turns seconds into whole frames. Adding 0.5 before the cast rounds to the nearest count, so
    // 0.3 s gives 18 frames even if the division yields slightly less than 18.
    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / POPUP_DT + 0.5f); ++i) world.Step(POPUP_DT);
    }
    // Reads x only, which stands for the whole scale in these tests.
    static float BodyScale(TestPopup& popup) {
        return popup.body->GetTransform().GetLocalScale().x;
    }

    ::Testing::RecordingLogSink log;
    Engine::World world;
};

// Follows one popup through its life. The close animation is still running 6 frames after Close
// and has ended by frame 15, and only then does INSTANCE make another copy.
TEST_F(PopupBaseTest, InstanceIsMadeOnceUnderTheCanvasAndAnewAfterTheCloseAnimation) {
    EXPECT_FALSE(TestPopup::IsCreated());
    EXPECT_EQ(world.Find("TestPopup"), nullptr) << "IsCreated makes nothing";
    TestPopup& first = TestPopup::INSTANCE();
    // Kept by value because the first popup is gone when the two are compared. Addresses would
    // prove nothing, as a new object may get the memory of the old one.
    const Engine::ObjectId firstId = first.GetId();
    EXPECT_TRUE(TestPopup::IsCreated());
    EXPECT_EQ(&first, &TestPopup::INSTANCE());
    Engine::GameObject& object = first.GetGameObject();
    EXPECT_EQ(object.GetName(), "TestPopup");
    EXPECT_TRUE(object.SurvivesSceneChange());
    ASSERT_NE(object.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(object.GetTransform().GetParent()->GetGameObject().GetName(), "Canvas");
    EXPECT_EQ(object.GetTransform().GetSiblingIndex(), 1)
        << "a sibling index past the last puts it last";
    EXPECT_EQ(counts.begin, 0) << "INSTANCE alone shows nothing";

    first.Show();
    EXPECT_EQ(counts.begin, 1);
    // Show sets the scale to 0 at once, before any frame has run.
    EXPECT_EQ(BodyScale(first), 0.f);
    Step(0.3f);
    EXPECT_EQ(counts.complete, 1);
    EXPECT_FLOAT_EQ(BodyScale(first), 1.f);

    first.Close();
    Step(0.1f);
    EXPECT_TRUE(TestPopup::IsCreated()) << "still closing";
    Step(0.15f);
    EXPECT_FALSE(TestPopup::IsCreated());
    TestPopup& second = TestPopup::INSTANCE();
    EXPECT_NE(second.GetId(), firstId) << "expected a fresh copy after the close animation";
}

TEST_F(PopupBaseTest, ShowDuringTheCloseAnimationKeepsThePopup) {
    // A second Close (a double tap on the close button) starts a second animation; Show
    // must stop both, or the first one's end destroys the popup just shown again.
    for (const int closes : {1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << closes << " Close calls before Show");
        // All rounds share one fixture, so the tallies are reset by hand to make the expected 2
        // hold in each.
        counts = {};
        TestPopup& popup = TestPopup::INSTANCE();
        popup.Show();
        Step(0.3f);
        for (int i = 0; i < closes; ++i) {
            popup.Close();
            // Three rounds of this add up to 0.15 s, so even the first of three close animations
            // is still under way when Show comes.
            Step(0.05f);
        }
        EXPECT_LT(BodyScale(popup), 1.f);
        popup.Show();
        EXPECT_EQ(counts.begin, 2) << "PopupShowBegin runs again";
        EXPECT_EQ(BodyScale(popup), 0.f);
        // Long enough for the show animation and for the end of any close animation that was left
        // running, so a destruction that is merely late would be noticed too.
        Step(0.5f);
        ASSERT_TRUE(TestPopup::IsCreated()) << "the stopped close animation must not destroy it";
        EXPECT_EQ(&popup, &TestPopup::INSTANCE());
        EXPECT_FLOAT_EQ(BodyScale(popup), 1.f);
        EXPECT_FALSE(popup.IsClosing());

        popup.Close();
        Step(0.3f);
        ASSERT_FALSE(TestPopup::IsCreated()) << "a last Close ends it for the next round";
    }
}

// The shown state covers the close animation as well, and it follows the object's activity after
// Show without a further call.
TEST_F(PopupBaseTest, APopupCountsAsShownFromShowUntilItIsDestroyedOrHidden) {
    TestPopup& popup = TestPopup::INSTANCE();
    EXPECT_FALSE(OpenPopups::IsAnyShown()) << "made, not shown";
    popup.Show();
    EXPECT_TRUE(OpenPopups::IsAnyShown());
    popup.Close();
    Step(0.1f);
    EXPECT_TRUE(OpenPopups::IsAnyShown()) << "still on the screen while it scales out";
    Step(0.15f);
    EXPECT_FALSE(OpenPopups::IsAnyShown());

    TestPopup& again = TestPopup::INSTANCE();
    again.Show();
    // The second Show must not count the popup twice. If it did, the single SetActive(false) below
    // would leave one behind and IsAnyShown would stay true.
    again.Show();
    again.GetGameObject().SetActive(false);
    EXPECT_FALSE(OpenPopups::IsAnyShown()) << "a hidden popup is not on the screen";
    again.GetGameObject().SetActive(true);
    EXPECT_TRUE(OpenPopups::IsAnyShown());
}

TEST_F(PopupBaseTest, WithoutBodyOrAnimationShowCompletesAtOnce) {
    TestPopup& popup = TestPopup::INSTANCE();
    // Switches off the show animation only. The body is still set, so this covers a different
    // reason for completing at once than the missing body further down.
    popup.advancedConfig.animScaleWhenShow = false;
    popup.Show();
    EXPECT_EQ(counts.complete, 1) << "expected PopupShowComplete inside Show";

    popup.body = nullptr;
    popup.Close();
    EXPECT_TRUE(popup.GetGameObject().IsDestroying()) << "without a body Close destroys at once";
    // Close has only marked the object. The step carries out the destruction.
    world.Step(POPUP_DT);
    EXPECT_FALSE(TestPopup::IsCreated());

    TestPopup& bare = TestPopup::INSTANCE();
    bare.body = nullptr;
    bare.Show();
    // One completion from each of the two popups shown so far.
    EXPECT_EQ(counts.complete, 2);

    // Opened again in the frame it was closed in: a fresh copy, not the one being destroyed.
    bare.Close();
    TestPopup& again = TestPopup::INSTANCE();
    // The closed popup still exists until the next step, so the two addresses belong to live
    // objects and can be compared.
    EXPECT_NE(&again, &bare);
    again.Show();
    // The old popup is destroyed in this step, after the new one has been shown. Its end must not
    // clear the instance that has taken its place.
    world.Step(POPUP_DT);
    ASSERT_TRUE(TestPopup::IsCreated());
    EXPECT_TRUE(TestPopup::INSTANCE().GetGameObject().IsActiveInHierarchy());
}

// Show calls the begin hook, which calls Close. Show must then go no further: no completion is
// counted, and the popup is gone although nobody closed it from outside.
TEST_F(PopupBaseTest, AHookThatClosesStopsTheShow) {
    TestPopup& popup = TestPopup::INSTANCE();
    popup.closeInBegin = true;
    popup.Show();
    Step(0.5f);
    EXPECT_EQ(counts.complete, 0);
    EXPECT_FALSE(TestPopup::IsCreated());
}

// Covers a key that is absent, present, present but empty, and present with another type, then a
// bag with a duplicate key.
TEST_F(PopupBaseTest, GetDataReadsTheLatestShow) {
    TestPopup& popup = TestPopup::INSTANCE();
    popup.Show();
    EXPECT_EQ(popup.GetData<int>("level", 7), 7);
    // The name is wrapped in std::string because a bare literal would be stored as a const char
    // pointer and could not be read as a string.
    popup.Show({{"level", 3}, {"name", std::string("bag")}, {"none", std::any{}}});
    EXPECT_EQ(popup.GetData<int>("level", 7), 3);
    EXPECT_EQ(popup.GetData<std::string>("name", ""), "bag");
    // The key exists, so the default of 7 is not used. An empty value reads as a value-initialised
    // int, which is 0.
    EXPECT_EQ(popup.GetData<int>("none", 7), 0);
    // The stored type has to match exactly. An int is not converted to float.
    EXPECT_THROW(popup.GetData<float>("level", 0.f), std::bad_any_cast);
    // Pairs go in one after another, so the first a is already stored when the second one throws.
    EXPECT_THROW(popup.Show({{"a", 1}, {"a", 2}}), std::invalid_argument);
    EXPECT_EQ(popup.GetData<int>("a", 0), 1) << "pairs before the duplicate stay";
}

// The object found has no popup component at first. INSTANCE supplies one there and leaves the
// object where it stands, with neither the canvas nor the scene-change mark applied.
TEST_F(PopupBaseTest, AnActiveObjectNamedAfterTheClassIsUsed) {
    Engine::GameObject& existing = world.CreateObject("TestPopup");
    TestPopup& popup = TestPopup::INSTANCE();
    EXPECT_EQ(&popup.GetGameObject(), &existing);
    EXPECT_FALSE(existing.SurvivesSceneChange()) << "a found object is not marked";
    EXPECT_EQ(existing.GetTransform().GetParent(), nullptr);
}

TEST_F(PopupBaseTest, AMissingTemplateIsLoggedAndAnEmptyObjectStandsIn) {
    MissingPopup& popup = MissingPopup::INSTANCE();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "MissingPopup"), 2)
        << "the resources' line and the popup's line";
    EXPECT_EQ(popup.GetName(), "MissingPopup");
    // The popup itself is the only component, so nothing from a template has been added.
    EXPECT_EQ(popup.GetGameObject().GetComponents().size(), 1u);
    EXPECT_EQ(popup.GetTransform().GetParent(), nullptr) << "not placed under the canvas";
    popup.Show();
    EXPECT_EQ(counts.complete, 1) << "no body: shown at once";
    popup.Close();
    world.Step(POPUP_DT);
    EXPECT_FALSE(MissingPopup::IsCreated());
}

// Both canvases exist here, and the plain one was made first by the fixture, so the choice does
// not depend on the order of creation.
TEST_F(PopupBaseTest, PopupCanvasIsPreferredOverCanvas) {
    world.CreateObject("PopupCanvas").AddComponent<Engine::Canvas>();
    EXPECT_EQ(TestPopup::INSTANCE().GetTransform().GetParent()->GetGameObject().GetName(),
              "PopupCanvas");
}

// Three cases in a row: an instance already in the world is adopted, a missing one is made and
// initialised, and a destroyed one is not replaced.
TEST_F(PopupBaseTest, SingletonFindsOrMakesOnePerTypeUntilQuitting) {
    Engine::GameObject& holder = world.CreateObject("holder");
    ServiceA& found = *holder.AddComponent<ServiceA>();
    EXPECT_EQ(ServiceA::Instance(), &found);
    EXPECT_EQ(counts.init, 0) << "Init is only for an instance the getter made";

    ServiceB* made = ServiceB::Instance();
    ASSERT_NE(made, nullptr);
    // The name holds the fully qualified type, including the unnamed namespace this class is
    // declared in.
    EXPECT_EQ(made->GetName(), "(Singleton) TesselCommon::(anonymous namespace)::ServiceB");
    EXPECT_TRUE(made->GetGameObject().SurvivesSceneChange());
    EXPECT_EQ(ServiceB::Instance(), made);
    EXPECT_EQ(counts.init, 1);

    world.Destroy(made->GetGameObject());
    world.Step(POPUP_DT);
    EXPECT_EQ(ServiceB::Instance(), nullptr) << "after a B singleton was destroyed";
    EXPECT_EQ(ServiceA::Instance(), &found) << "statics are per type";
}

// Unlike Singleton, this base hands out an instance again after the previous one was destroyed.
TEST_F(PopupBaseTest, BaseInstanceStoresItselfOrIsMade) {
    Changer& made = Changer::INSTANCE();
    EXPECT_EQ(made.GetName(), "Changer");
    EXPECT_FALSE(made.GetGameObject().SurvivesSceneChange());
    EXPECT_EQ(&Changer::INSTANCE(), &made);
    world.Destroy(made.GetGameObject());
    world.Step(POPUP_DT);
    // The object is not named after the class, so a search by name could not lead to this
    // component.
    Changer& woken = *world.CreateObject("own").AddComponent<Changer>();
    EXPECT_EQ(&Changer::INSTANCE(), &woken);
}

}  // namespace
}  // namespace TesselCommon
