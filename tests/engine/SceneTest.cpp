// Scenes and templates: registration, background loading, survivors, unknown names.
#include "engine/GameObject.h"
#include "engine/IRenderer.h"
#include "engine/Resources.h"
#include "engine/SceneLoad.h"
#include "engine/Scenes.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace Engine {
namespace {

// Drives a World by hand through scene changes, template copies and data lookups, then checks what
// is left in it. The scene tests share a fixture with two registered scenes whose roots have
// different names, so a lookup by name tells which scene has been built; background loads move on
// as the tests call Step. Marker copies its field when Awake runs, which shows both scene and
// template tests whether the builder's assignment came first. The resource test at the end gives
// its World a small in-memory reader instead.
struct Marker : Component {
    int value = 0;
    int valueAtAwake = -1;
    void Awake() override { valueAtAwake = value; }
};

class SceneTest : public ::testing::Test {
protected:
    // Second's Marker gets 5, which differs from both defaults in Marker (0 and -1), so an Awake
    // that ran too early or not at all can be told apart in the checks.
    SceneTest() {
        world.GetScenes().Register("First", [](World& w) { w.CreateObject("first-root"); });
        world.GetScenes().Register("Second", [](World& w) {
            GameObject& root = w.CreateObject("second-root");
            w.CreateObject("second-child", &root.GetTransform()).AddComponent<Marker>()->value = 5;
        });
    }
    World world;
};

// Load is called between frames here and no Step follows it, so the change has to be complete by
// the time Load returns.
TEST_F(SceneTest, LoadReplacesAllButSurvivors) {
    world.GetScenes().Load("First");
    GameObject& survivor = world.CreateObject("survivor");
    survivor.SetSurvivesSceneChange(true);
    world.CreateObject("survivor-child", &survivor.GetTransform());
    // A Handle, not a raw pointer, because it is tested after its object has been destroyed; a
    // pointer would dangle there.
    Handle<GameObject> first = world.Find("first-root");
    ASSERT_TRUE(first);

    world.GetScenes().Load("Second");
    EXPECT_FALSE(first) << "the open scene's objects are gone";
    EXPECT_NE(world.Find("survivor"), nullptr);
    EXPECT_NE(world.Find("survivor-child"), nullptr) << "children of a survivor survive";
    ASSERT_NE(world.Find("second-child"), nullptr);
    // 0 here would mean Awake ran inside AddComponent, before the builder's assignment; -1 would
    // mean it has not run yet.
    EXPECT_EQ(world.Find("second-child")->GetComponent<Marker>()->valueAtAwake, 5)
        << "scene builders set fields before Awake";
    EXPECT_EQ(world.GetScenes().GetActiveSceneName(), "Second");
}

TEST_F(SceneTest, LoadDuringAFrameWaitsForTheEndOfTheFrame) {
    world.GetScenes().Load("First");
    struct Loader : Component {
        bool sawOldSceneAfterLoad = false;
        void Update(float) override {
            GetWorld().GetScenes().Load("Second");
            // The old root must still be found right after Load: replacing the scene on the spot
            // would destroy objects while their frame is still being run.
            sawOldSceneAfterLoad = GetWorld().Find("first-root") != nullptr;
        }
    };
    GameObject& host = world.CreateObject("host");
    // The loader is read after the Step that replaces the scene. Without this flag its host would
    // go with First, and the pointer below would dangle.
    host.SetSurvivesSceneChange(true);
    Loader* loader = host.AddComponent<Loader>();
    world.Step(0.1f);
    EXPECT_TRUE(loader->sawOldSceneAfterLoad);
    EXPECT_EQ(world.Find("first-root"), nullptr);
    EXPECT_NE(world.Find("second-root"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadReportsProgressThenReplaces) {
    world.GetScenes().Load("First");
    auto load = world.GetScenes().LoadAsync("Second");
    EXPECT_FALSE(load->IsDone());
    float last = load->GetProgress();
    int frames = 0;
    // The cap of 10 frames turns a load that never ends into a failed check below instead of a
    // hanging test.
    while (!load->IsDone() && frames < 10) {
        // Checked before the Step, since the Step that finishes the load also removes the old
        // scene.
        EXPECT_NE(world.Find("first-root"), nullptr)
            << "the old scene stays until the load is done";
        world.Step(0.016f);
        ++frames;
        // Progress may stand still from one frame to the next, but it may not go back.
        EXPECT_GE(load->GetProgress(), last);
        last = load->GetProgress();
    }
    EXPECT_TRUE(load->IsDone());
    EXPECT_GT(frames, 1) << "a background load spreads over a few frames";
    EXPECT_FLOAT_EQ(load->GetProgress(), 1.f);
    EXPECT_FALSE(load->HasFailed());
    EXPECT_EQ(world.Find("first-root"), nullptr);
    EXPECT_NE(world.Find("second-root"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndEndsAtOnce) {
    ::Testing::RecordingLogSink log;
    world.GetScenes().Load("First");
    EXPECT_FALSE(world.GetScenes().Load("Nowhere"));
    auto load = world.GetScenes().LoadAsync("Nowhere");
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->HasFailed());
    EXPECT_FLOAT_EQ(load->GetProgress(), 1.f)
        << "nobody waits forever for a load that never started";
    // A frame in which a wrongly queued load could still replace the scene; First has to come
    // through it.
    world.Step(0.1f);
    EXPECT_NE(world.Find("first-root"), nullptr);
    // One error from Load and one from LoadAsync; the Step after them adds none.
    EXPECT_EQ(log.Count(LogLevel::Error, "'Nowhere'"), 2);
}

TEST_F(SceneTest, ACancelledLoadEndsAtOnceAndNeverBuildsItsScene) {
    world.GetScenes().Load("First");
    auto cancelled = world.GetScenes().LoadAsync("Second");
    // One frame passes first, so the cancelled load is already under way and not merely queued.
    world.Step(0.016f);
    auto other = world.GetScenes().LoadAsync("First");
    world.GetScenes().CancelLoad(cancelled);
    EXPECT_TRUE(cancelled->IsDone());
    EXPECT_TRUE(cancelled->HasFailed());
    EXPECT_FLOAT_EQ(cancelled->GetProgress(), 1.f);
    for (int i = 0; i < 10 && !other->IsDone(); ++i) {
        world.Step(0.016f);
        // Looked at after each frame: if Second were built and then replaced by the other load, a
        // single check at the end would miss it.
        EXPECT_EQ(world.Find("second-root"), nullptr) << "frame " << i;
    }
    EXPECT_TRUE(other->IsDone()) << "the other load goes on";
    EXPECT_FALSE(other->HasFailed());

    world.GetScenes().CancelLoad(other);
    EXPECT_FALSE(other->HasFailed()) << "an ended load is left as it is";
}

// Components write to a shared journal, so the order of their calls can be compared across frames.
TEST_F(SceneTest, SceneStartRunsBeforeTheFirstUpdate) {
    std::vector<std::string> journal;
    struct Step : Component {
        std::vector<std::string>* journal = nullptr;
        void Start() override { journal->push_back("Start"); }
        void Update(float) override { journal->push_back("Update"); }
    };
    world.GetScenes().Register(
        "Steps", [&](World& w) { w.CreateObject("s").AddComponent<Step>()->journal = &journal; });
    world.GetScenes().LoadAsync("Steps");
    // Six frames leave room for a load that takes several and for the new scene's first Update.
    for (int i = 0; i < 6; ++i) world.Step(0.016f);
    // An assertion that ends the test, since the lines below index the journal.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "Start");
    EXPECT_EQ(journal[1], "Update");
}

TEST_F(SceneTest, ASceneThatReplacesTheOpenOneHasStartedWhenItIsFirstDrawn) {
    std::vector<std::string> journal;
    struct Step : Component {
        std::vector<std::string>* journal = nullptr;
        void Start() override { journal->push_back("Start"); }
        void Update(float) override { journal->push_back("Update"); }
    };
    struct Drawing : IRenderer {
        std::vector<std::string>* journal = nullptr;
        void Render(World& w) override {
            // Frames drawn while the load is still pending leave no entry, so the journal begins
            // with the new scene.
            if (w.Find("s")) journal->push_back("Render");
        }
    } drawing;
    drawing.journal = &journal;
    world.SetRenderer(&drawing);
    world.GetScenes().Register(
        "Steps", [&](World& w) { w.CreateObject("s").AddComponent<Step>()->journal = &journal; });
    world.GetScenes().LoadAsync("Steps");
    for (int i = 0; i < 6; ++i) world.Step(0.016f);
    // The renderer is a local, while the world belongs to the fixture and is destroyed later; it
    // must not keep a pointer to it.
    world.SetRenderer(nullptr);
    ASSERT_GE(journal.size(), 3u);
    // Drawn before its scene-start step, a new scene would show its first picture bare
    // (labels not yet filled in, say).
    EXPECT_EQ(journal[0], "Start");
    EXPECT_EQ(journal[1], "Render");
    EXPECT_EQ(journal[2], "Update");
}

class TemplateTest : public ::testing::Test {
protected:
    World world;
};

TEST_F(TemplateTest, InstantiatesUnderAParentWithFieldsSetBeforeAwake) {
    world.GetResources().RegisterTemplate("Popup/PopupBag", [](GameObject& root) {
        root.AddComponent<Marker>()->value = 3;
        root.GetWorld().CreateObject("Body", &root.GetTransform());
    });
    GameObject& canvas = world.CreateObject("Canvas");
    GameObject* popup = world.GetResources().Instantiate("Popup/PopupBag", &canvas.GetTransform());
    ASSERT_NE(popup, nullptr);
    // The copy is named after the last part of its path: "Popup/PopupBag" gives "PopupBag".
    EXPECT_EQ(popup->GetName(), "PopupBag");
    EXPECT_EQ(popup->GetTransform().GetParent(), &canvas.GetTransform());
    EXPECT_EQ(popup->GetComponent<Marker>()->valueAtAwake, 3);
    EXPECT_NE(popup->GetTransform().Find("Body"), nullptr);

    GameObject* second = world.GetResources().Instantiate("Popup/PopupBag");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, popup) << "each instantiation is a new copy";
}

TEST_F(TemplateTest, TemplateStoredInactiveWakesAtFirstActivation) {
    world.GetResources().RegisterTemplate("Hidden", [](GameObject& root) {
        // Switched off before the component is added, so Awake is held back until SetActive(true)
        // below.
        root.SetActive(false);
        root.AddComponent<Marker>();
    });
    GameObject* o = world.GetResources().Instantiate("Hidden");
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->GetComponent<Marker>()->IsAwake());
    o->SetActive(true);
    EXPECT_TRUE(o->GetComponent<Marker>()->IsAwake());
}

TEST_F(TemplateTest, UnknownPathIsLoggedAndAnswersNone) {
    ::Testing::RecordingLogSink log;
    EXPECT_EQ(world.GetResources().Instantiate("Popup/Missing"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Popup/Missing"), 1);
    EXPECT_EQ(world.GetResources().LoadSprite("nothing"), nullptr);
    EXPECT_EQ(world.GetResources().LoadClip("nothing"), nullptr);
    EXPECT_FALSE(world.GetResources().LoadText("nothing").has_value())
        << "no reader: no text resources";
}

TEST(ResourceDataTest, DataFilesAreFoundWithTheirExtensionFirstThenAsNamed) {
    class Reader final : public IResourceReader {
    public:
        // "UI/coin" exists with and without its extension, so the answer shows which name is tried
        // first. "Sounds/Raw" has no ".wav" form and is reached through the fallback.
        std::optional<std::string> Read(std::string_view path) override {
            if (path == "UI/coin.png") return "coin picture";
            if (path == "UI/coin") return "file without extension";
            if (path == "Sounds/Raw") return "raw sound";
            return std::nullopt;
        }
    };
    World world{WorldOptions{.resourceReader = std::make_unique<Reader>()}};
    const Resources& resources = world.GetResources();
    EXPECT_EQ(resources.LoadData("UI/coin", ".png"), "coin picture");
    EXPECT_EQ(resources.LoadData("Sounds/Raw", ".wav"), "raw sound");
    // Neither "UI/gear.png" nor "UI/gear" is known to the reader, so both tries come back empty.
    EXPECT_EQ(resources.LoadData("UI/gear", ".png"), std::nullopt);
    EXPECT_EQ(resources.LoadData("", ".png"), std::nullopt) << "an empty path names nothing";
}

}  // namespace
}  // namespace Engine
