// Order of the component lifecycle steps, deferred destruction and handles.
#include "engine/GameObject.h"
#include "engine/ObjectTable.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

// Appends "<name>.<step>" to a shared journal for every lifecycle call.
class Recorder : public Component {
public:
    // Stores a reference, so the journal must outlive the component, including the OnDestroy call
    // made when its world is torn down.
    explicit Recorder(std::vector<std::string>& journal) : journal(journal) {}
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update(float) override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // The name is read at each call, also from OnDestroy, so the owning object must still be
    // reachable while its components are being destroyed.
    void Note(const char* step) { journal.push_back(GetName() + "." + step); }
    std::vector<std::string>& journal;
};

class LifecycleTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // declared first: the world's teardown still writes to it
    World world;
};

TEST_F(LifecycleTest, StepsRunInOrderAndOncePerFrame) {
    GameObject& a = world.CreateObject("a");
    a.AddComponent<Recorder>(journal);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake"}))
        << "Awake runs at creation of an active object";

    world.Step(0.1f);
    // A second frame shows that Start is not repeated: the journal gains only another Update.
    world.Step(0.1f);
    world.Destroy(a);
    EXPECT_EQ(journal.back(), "a.Update") << "destruction waits for the end of the frame";
    world.Step(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update", "a.Update",
                                                 "a.OnDestroy"}))
        << "a destroyed object gets no Update in the frame it was destroyed in";
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivation) {
    GameObject& parent = world.CreateObject("parent");
    parent.SetActive(false);
    GameObject& child = world.CreateObject("child", &parent.GetTransform());
    // The child is active itself, but only its state in the hierarchy counts, so adding the
    // component does not wake it.
    child.AddComponent<Recorder>(journal);
    world.Step(0.1f);
    EXPECT_TRUE(journal.empty()) << "nothing runs under an inactive parent";
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_TRUE(child.IsActiveSelf());

    parent.SetActive(true);
    // Awake has run inside SetActive, before any frame. Start and Update wait for the next step.
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Awake"}));
    world.Step(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Awake", "child.Start", "child.Update"}));

    parent.SetActive(false);
    parent.SetActive(true);
    world.Step(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.Awake"), 1)
        << "Awake runs once, ever";
}

TEST_F(LifecycleTest, BuildScopeDefersAwakeUntilFieldsAreSet) {
    struct NeedsField : Component {
        int field = 0;
        // Starts at -1 to tell the failures apart: -1 would mean Awake never ran, and 0 that it
        // ran before the field was set.
        int seenInAwake = -1;
        void Awake() override { seenInAwake = field; }
    };
    NeedsField* c = nullptr;
    {
        // While the scope lives, new components are not woken. Its destructor at the closing brace
        // runs the Awake calls held back, so fields must be set inside the braces.
        World::BuildScope scope(world);
        c = world.CreateObject("o").AddComponent<NeedsField>();
        c->field = 7;
        EXPECT_FALSE(c->IsAwake());
    }
    EXPECT_EQ(c->seenInAwake, 7);
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        std::vector<std::string>* journal = nullptr;
        bool spawned = false;
        void Update(float) override {
            // Without this guard the spawner would add another object in the second frame, and its
            // Awake would spoil the expected journal.
            if (spawned) return;
            spawned = true;
            // Awake runs at once even in the middle of an update pass, but the newcomer does not
            // join that pass. Its Start and first Update come one frame later.
            GetWorld().CreateObject("late").AddComponent<Recorder>(*journal);
        }
    };
    // Setting the pointer after the component was created is in time, because it is first read in
    // Update.
    world.CreateObject("spawner").AddComponent<Spawner>()->journal = &journal;
    world.Step(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake"}));
    world.Step(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrder) {
    for (const char* name : {"first", "second", "third"})
        world.CreateObject(name).AddComponent<Recorder>(journal);
    journal.clear();
    world.Step(0.1f);
    // The first frame also wrote the Start entries. Clearing after it leaves just one frame's
    // updates to compare.
    journal.clear();
    world.Step(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Update", "second.Update", "third.Update"}));
}

TEST_F(LifecycleTest, DestroyTakesChildrenAndHandlesReadAbsent) {
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.GetTransform());
    Handle<Recorder> childComponent = child.AddComponent<Recorder>(journal);
    Handle<GameObject> parentHandle = &parent;
    world.Step(0.1f);

    world.Destroy(parent);
    EXPECT_TRUE(childComponent.IsAlive()) << "still there until the end of the frame";
    // Only the parent was passed to Destroy; the mark has already spread to the child, while
    // handles still resolve until the frame ends.
    EXPECT_TRUE(child.IsDestroying());
    world.Step(0.1f);

    EXPECT_FALSE(childComponent.IsAlive());
    EXPECT_FALSE(parentHandle);
    EXPECT_EQ(childComponent.Get(), nullptr);
    EXPECT_TRUE(childComponent == nullptr);
    // Get() answers nullptr for an absent target, whereas -> and * throw. Code that may outlive
    // its target should test the handle first.
    EXPECT_THROW(childComponent->GetName(), MissingObjectError);
    EXPECT_THROW(*parentHandle, MissingObjectError);
    EXPECT_EQ(journal.back(), "child.OnDestroy");

    // A handle that was never set throws the same error as one whose target has gone, so callers
    // have one case to deal with.
    Handle<Recorder> never;
    EXPECT_THROW(never->GetName(), MissingObjectError);
}

TEST_F(LifecycleTest,
       ManyDestroyedInOneFrameEachGetOneOnDestroyInQueueOrderAndTheRestKeepTheirOrder) {
    // The count covers the whole process, including the fixture's own world, so the test compares
    // against this starting value and not against 0.
    const int live = ObjectTable::LiveCount();
    GameObject& parent = world.CreateObject("parent");
    std::vector<Handle<Recorder>> cells;
    // Builds 300 cells, each with one label child, and both carry a Recorder. A cell and its label
    // are created in turn, which is why their updates alternate below.
    for (int i = 0; i < 300; ++i) {
        GameObject& cell = world.CreateObject("c" + std::to_string(i), &parent.GetTransform());
        cells.push_back(cell.AddComponent<Recorder>(journal));
        world.CreateObject("label", &cell.GetTransform()).AddComponent<Recorder>(journal);
    }
    world.Step(0.1f);
    journal.clear();

    // Every third cell, newest first, one by one; then a cell and its child both asked for.
    std::vector<std::string> expected, survivors;
    // Lists the updates of the destroying frame. Cells marked before the step are left out, since
    // they get no update in it: each index divisible by 3, and 100.
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0 && i != 100)
            expected.push_back("c" + std::to_string(i) + ".Update"),
                expected.push_back("label.Update");
    // Marks 100 cells from c297 down to c0. Going against creation order makes queue order visible
    // in the journal, with each label following its cell.
    for (int i = 297; i >= 0; i -= 3) {
        world.Destroy(cells[static_cast<size_t>(i)]->GetGameObject());
        expected.push_back("c" + std::to_string(i) + ".OnDestroy");
        expected.push_back("label.OnDestroy");
    }
    GameObject& hundred = cells[100]->GetGameObject();
    // The label is marked on its own before its cell. The expected entries still have c100 ahead
    // of its label, and each of them just once despite the two requests.
    world.Destroy(hundred.GetTransform().GetChild(0)->GetGameObject());
    world.Destroy(hundred);
    expected.insert(expected.end(), {"c100.OnDestroy", "label.OnDestroy"});
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0 && i != 100) survivors.push_back("c" + std::to_string(i));
    world.Step(0.1f);

    EXPECT_EQ(journal, expected)
        << "updates in creation order, then one OnDestroy each in queue order";
    std::vector<std::string> children;
    for (const Transform* child : parent.GetTransform().GetChildren())
        children.push_back(child->GetGameObject().GetName());
    EXPECT_EQ(children, survivors) << "the remaining siblings keep their order";
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(cells[static_cast<size_t>(i)].IsAlive(), i % 3 != 0 && i != 100) << "cell " << i;
    // Of 300 cells, 100 + 1 are destroyed and 199 survive. Each survivor accounts for a cell, a
    // label and two Recorders, so the count rises by 1 + 4 x 199 = 797.
    EXPECT_EQ(ObjectTable::LiveCount(), live + 1 + 2 * 2 * static_cast<int>(survivors.size()))
        << "the parent and each survivor's two objects and two components";

    journal.clear();
    world.Step(0.1f);
    // Two updates for each of the 199 survivors make 398 entries, beginning with c1 because c0 is
    // gone.
    EXPECT_EQ(journal.size(), 2 * survivors.size()) << "only the survivors update";
    EXPECT_EQ(journal.front(), "c1.Update");
}

// What one OnDestroy sees of the others destroyed in the same frame, and what it destroys.
TEST_F(LifecycleTest, OnDestroySeesEarlierOnesOfItsFrameGoneAndWhatItDestroysGoesInTheSameFrame) {
    // Holds handles, not pointers, because it asks about an object that may already be deleted by
    // then.
    struct Watcher : Component {
        Watcher(std::vector<std::string>& journal, Handle<GameObject> other,
                Handle<GameObject> toDestroy)
            : journal(journal), other(other), toDestroy(toDestroy) {}
        void OnDestroy() override {
            journal.push_back(GetName() + (other.IsAlive() ? " sees it" : " sees it gone"));
            // The first watcher is given no target, so the handle is tested before it is
            // dereferenced.
            if (toDestroy) World::Current().Destroy(*toDestroy);
        }
        std::vector<std::string>& journal;
        Handle<GameObject> other, toDestroy;
    };
    GameObject& first = world.CreateObject("first");
    GameObject& second = world.CreateObject("second");
    GameObject& later = world.CreateObject("later");
    later.AddComponent<Recorder>(journal);
    first.AddComponent<Watcher>(journal, &second, nullptr);
    second.AddComponent<Watcher>(journal, &first, &later);
    world.Step(0.1f);
    journal.clear();

    // The order of these two calls decides the result. When first goes, second is only marked and
    // still alive; when second goes, first has been fully removed, not merely marked.
    world.Destroy(first);
    world.Destroy(second);
    world.Step(0.1f);
    // Nothing had marked later when the updates ran, so it still gets its Update. It is queued
    // during second's OnDestroy and goes in the same pass, which therefore has to pick up entries
    // added while it runs.
    EXPECT_EQ(journal, (std::vector<std::string>{"later.Update", "first sees it",
                                                 "second sees it gone", "later.OnDestroy"}));
    EXPECT_TRUE(world.GetRoots().empty());
}

TEST_F(LifecycleTest, StaleHandleNeverResolvesToALaterObject) {
    Handle<GameObject> old = &world.CreateObject("old");
    // The handle is dereferenced while its target is alive; after the step this same expression
    // would throw.
    world.Destroy(*old);
    world.Step(0.1f);
    for (int i = 0; i < 10; ++i) world.CreateObject("new");  // reuses the freed slot
    // A handle that knew its target by slot alone would now read as alive and lead to one of the
    // new objects.
    EXPECT_FALSE(old.IsAlive());
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject& o = world.CreateObject("o");
    Handle<Recorder> r = o.AddComponent<Recorder>(journal);
    world.Step(0.1f);
    // Passing the component, not its object, limits the destruction to that one part.
    world.Destroy(*r);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr)
        << "a component marked for destruction is not found";
    world.Step(0.1f);
    EXPECT_FALSE(r.IsAlive());
    // The object itself is still there, and its transform is not counted in this list.
    EXPECT_EQ(o.GetComponents().size(), 0u);
    EXPECT_EQ(journal.back(), "o.OnDestroy");
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedEachFrameAndOthersStillRun) {
    struct Thrower : Component {
        void Update(float) override { throw std::runtime_error("boom"); }
    };
    ::Testing::RecordingLogSink log;
    // Created first, so it updates before the good object. The two good.Update entries show that
    // the exception ends only its own call, and the two log lines that the thrower is not switched
    // off.
    world.CreateObject("bad").AddComponent<Thrower>();
    world.CreateObject("good").AddComponent<Recorder>(journal);
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(log.Count(LogLevel::Error, "Update of Thrower on 'bad' threw: boom"), 2)
        << "expected one error line per frame";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "good.Update"), 2);
}

TEST_F(LifecycleTest, WorldTeardownRunsOnDestroy) {
    {
        // A second world beside the fixture's. No frame is ever run in it, so the OnDestroy entry
        // can come only from its destructor; the journal belongs to the fixture and is still valid
        // then.
        World inner;
        inner.CreateObject("x").AddComponent<Recorder>(journal);
    }
    EXPECT_EQ(journal.back(), "x.OnDestroy");
}

}  // namespace
}  // namespace Engine
