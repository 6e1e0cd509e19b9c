// Tests of the preference store's semantics and its hand-off to the writer thread, on a
// scripted in-memory back end.
#include "engine/PreferenceStore.h"
#include "tests/support/SnapshotValues.h"

#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Engine {
namespace {

using Testing::IntIn;
using Testing::TextIn;

// What the scripted back end has seen and how it should behave; shared between the test and
// the back end, which the store owns.
struct BackendScript {
    // Held by the helpers below and by the back end, because the test and the store's writer
    // thread use these fields at the same time. A test that reads a field directly while a store
    // is alive has to take it too.
    std::mutex mutex;
    // Two kinds of waiter share this: a test waiting for a write to start and a Write waiting for
    // the gate. That is why it is signalled with notify_all; waking just one could pick the wrong
    // waiter.
    std::condition_variable changed;
    PreferenceSnapshot loadResult;
    std::vector<PreferenceSnapshot> writes;  // every snapshot Write received, in order
    bool failWrites = false;
    bool gateOpen = true;   // while closed, Write waits inside (a slow disk)
    int writesEntered = 0;  // Write calls that have started

    int WriteCount() {
        std::lock_guard lock(mutex);
        return static_cast<int>(writes.size());
    }
    // Returns a copy, so the caller can look at it without the lock. Before the first successful
    // write the answer is an empty snapshot, the same as for a written empty store; WriteCount
    // tells the two apart.
    PreferenceSnapshot LastWrite() {
        std::lock_guard lock(mutex);
        return writes.empty() ? PreferenceSnapshot{} : writes.back();
    }
    void SetFailing(bool failing) {
        std::lock_guard lock(mutex);
        failWrites = failing;
    }
    void SetGate(bool open) {
        {
            // The inner scope releases the mutex before the notification, so a woken Write can
            // take it at once.
            std::lock_guard lock(mutex);
            gateOpen = open;
        }
        changed.notify_all();
    }
    // Blocks until the back end has begun at least this many writes, whether or not they have
    // finished. The predicate is tested before sleeping, so a write that started earlier is not
    // missed. There is no time limit: if the write never starts, the test hangs here.
    void WaitUntilWritesEntered(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return writesEntered >= count; });
    }
};

class ScriptedBackend final : public IPreferenceBackend {
public:
    // The script is shared because tests read it after the store, and this back end with it, has
    // been destroyed.
    explicit ScriptedBackend(std::shared_ptr<BackendScript> script) : script(std::move(script)) {}

    PreferenceSnapshot Load() override {
        std::lock_guard lock(script->mutex);
        return script->loadResult;
    }

    // Announces that it has started, then stays in the wait until the gate opens. The wait gives
    // up the mutex while it sleeps, which lets the test change the script or count writes in the
    // meantime.
    bool Write(const PreferenceSnapshot& snapshot) override {
        std::unique_lock lock(script->mutex);
        ++script->writesEntered;
        script->changed.notify_all();
        script->changed.wait(lock, [&] { return script->gateOpen; });
        // Read after the gate, so a failure set while the write is held still applies to it. A
        // failed write raises writesEntered but adds nothing to writes.
        if (script->failWrites) return false;
        script->writes.push_back(snapshot);
        return true;
    }

private:
    std::shared_ptr<BackendScript> script;
};

class PreferenceStoreTest : public ::testing::Test {
protected:
    // Every store made here gets its own back end on the fixture's one script, so the counts run
    // on if a test makes several.
    std::unique_ptr<PreferenceStore> MakeStore() {
        return std::make_unique<PreferenceStore>(std::make_unique<ScriptedBackend>(script));
    }

    ::Testing::RecordingLogSink log;
    std::shared_ptr<BackendScript> script = std::make_shared<BackendScript>();
};

// ---- Values ----------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, ValuesReadBackWithTheirType) {
    // A store built without a back end keeps its values in memory, which is enough for the tests
    // of values and of the change mark.
    PreferenceStore store;
    store.SetString("name", "Sam");
    store.SetInt("coins", -42);
    store.SetFloat("volume", 0.25f);
    EXPECT_EQ(store.GetString("name"), "Sam");
    EXPECT_EQ(store.GetInt("coins"), -42);
    EXPECT_EQ(store.GetFloat("volume"), 0.25f);
}

TEST_F(PreferenceStoreTest, MissingKeysAnswerTheDefault) {
    PreferenceStore store;
    EXPECT_EQ(store.GetString("nothing"), "");
    EXPECT_EQ(store.GetString("nothing", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("nothing"), 0);
    EXPECT_EQ(store.GetInt("nothing", 7), 7);
    EXPECT_EQ(store.GetFloat("nothing"), 0.f);
    EXPECT_EQ(store.GetFloat("nothing", 1.5f), 1.5f);
}

TEST_F(PreferenceStoreTest, GetOfAnotherTypeAnswersTheDefault) {
    PreferenceStore store;
    store.SetString("s", "12");
    store.SetInt("i", 12);
    store.SetFloat("f", 12.f);

    // The defaults differ from 12, so a store that converted between types, such as reading the
    // text "12" as a number, would show up here.
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1.f), -1.f);
    EXPECT_EQ(store.GetString("i", "def"), "def");
    EXPECT_EQ(store.GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store.GetString("f", "def"), "def");
    EXPECT_EQ(store.GetInt("f", -1), -1);
}

TEST_F(PreferenceStoreTest, SettingAnotherTypeReplacesTheValue) {
    PreferenceStore store;
    store.SetInt("k", 5);
    store.SetString("k", "five");
    EXPECT_EQ(store.GetString("k"), "five");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    // A key has a single entry whatever its type. The string took the integer's place and was not
    // stored beside it.
    EXPECT_EQ(store.GetContent().Size(), 1u);
}

TEST_F(PreferenceStoreTest, HasKeyDeleteKeyAndDeleteAll) {
    PreferenceStore store;
    EXPECT_FALSE(store.HasKey("a"));
    store.SetInt("a", 1);
    store.SetFloat("b", 2.f);
    store.SetString("c", "");
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c")) << "an empty string is still a value";

    store.DeleteKey("a");
    // Deleting a key that was never set is allowed and does nothing.
    store.DeleteKey("never-set");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 9), 9);
    EXPECT_TRUE(store.HasKey("b"));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(PreferenceStoreTest, ExtremeValuesAreKeptExactly) {
    PreferenceStore store;
    // The length is given because a plain C string would end at the NUL after "a". The 0xFF byte
    // is not valid UTF-8, so this also shows that values may hold arbitrary bytes, while keys may
    // not.
    const std::string bytes("a\0b\xff", 4);
    store.SetString("bytes", bytes);
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("negZero", -0.f);
    EXPECT_EQ(store.GetString("bytes"), bytes);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    // An equality check would not do for these two: NaN is unequal to itself, and -0 compares
    // equal to 0, which would hide a lost sign.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_TRUE(std::signbit(store.GetFloat("negZero")));
}

TEST_F(PreferenceStoreTest, KeyThatIsNotUtf8IsRefusedWithALogLine) {
    PreferenceStore store;
    // 0xC3 opens a two-byte sequence whose second byte is not there. The length 4 is the three
    // letters plus that byte.
    const std::string badKey("key\xc3", 4);
    store.SetInt(badKey, 1);
    EXPECT_FALSE(store.HasKey(badKey));
    EXPECT_FALSE(store.IsChanged());
    EXPECT_EQ(log.Count(LogLevel::Error, "PREFS: key is not valid UTF-8"), 1);
}

TEST_F(PreferenceStoreTest, ConstructionLoadsTheBackendsContent) {
    // The content has to be in the script before MakeStore, because the store calls Load while it
    // is being constructed. No store exists yet, so no other thread can be reading the script.
    script->loadResult.Set(PreferenceSnapshot::Entry::Int("coins", 300));
    script->loadResult.Set(PreferenceSnapshot::Entry::String("name", "Ana"));
    auto store = MakeStore();
    EXPECT_EQ(store->GetInt("coins"), 300);
    EXPECT_EQ(store->GetString("name"), "Ana");
    EXPECT_FALSE(store->IsChanged()) << "loading is not a change";
}

// ---- Changes and the hand-off ------------------------------------------------------------

TEST_F(PreferenceStoreTest, OnlyRealChangesMarkTheStoreChanged) {
    PreferenceStore store;
    store.SetInt("i", 1);
    store.SetFloat("f", 1.f);
    store.SetString("s", "x");
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // Clears the marks left by the setup, so that each case below is judged only by its own
    // action. This works without a back end as well.
    store.EndFrame();
    ASSERT_FALSE(store.IsChanged());

    struct Case {
        const char* what;
        void (*act)(PreferenceStore&);
        bool changes;
    };
    // The cases run in this order on one store and build on each other. "new int" leaves 2 under
    // "i", which the string "2" then replaces; "delete" removes the key the case before it added;
    // the last case needs the store already emptied. The float cases rule out a plain == test,
    // which would call a repeated NaN a change and -0 after 0 none.
    const Case cases[] = {
        {"same int", [](PreferenceStore& s) { s.SetInt("i", 1); }, false},
        {"same float", [](PreferenceStore& s) { s.SetFloat("f", 1.f); }, false},
        {"same NaN", [](PreferenceStore& s) { s.SetFloat("nan", std::nanf("")); }, false},
        {"same string", [](PreferenceStore& s) { s.SetString("s", "x"); }, false},
        {"delete of a missing key", [](PreferenceStore& s) { s.DeleteKey("zzz"); }, false},
        {"new int", [](PreferenceStore& s) { s.SetInt("i", 2); }, true},
        {"float -0 after 0", [](PreferenceStore& s) { s.SetFloat("f", -0.f); }, true},
        {"new string", [](PreferenceStore& s) { s.SetString("s", "y"); }, true},
        {"same digits, other type", [](PreferenceStore& s) { s.SetString("i", "2"); }, true},
        {"new key", [](PreferenceStore& s) { s.SetInt("new", 0); }, true},
        {"delete", [](PreferenceStore& s) { s.DeleteKey("new"); }, true},
        {"delete all", [](PreferenceStore& s) { s.DeleteAll(); }, true},
        {"delete all when empty", [](PreferenceStore& s) { s.DeleteAll(); }, false},
    };
    for (const Case& c : cases) {
        c.act(store);
        EXPECT_EQ(store.IsChanged(), c.changes)
            << c.what << ": expected changed=" << c.changes << ", got " << store.IsChanged();
        store.EndFrame();
        EXPECT_FALSE(store.IsChanged()) << c.what << ": EndFrame should clear the change";
    }
}

TEST_F(PreferenceStoreTest, EndFrameWritesOnlyWhenChanged) {
    auto store = MakeStore();
    store->EndFrame();
    // Save returns after any write handed over earlier, so the count read next cannot miss one
    // that is still on its way.
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(script->WriteCount(), 0) << "an unchanged store must not be written";

    store->SetInt("coins", 10);
    store->EndFrame();
    ASSERT_TRUE(store->Save());  // waits for that write, adds none
    EXPECT_EQ(script->WriteCount(), 1);
    EXPECT_EQ(IntIn(script->LastWrite(), "coins"), 10);

    store->SetInt("coins", 10);
    // Two frames end without a real change, so neither may hand over a snapshot.
    store->EndFrame();
    store->EndFrame();
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(script->WriteCount(), 1) << "setting the same value is not a change";
}

TEST_F(PreferenceStoreTest, EndFrameDoesNotWaitForTheDiskAndTheLatestSnapshotWins) {
    auto store = MakeStore();
    // Closed before the first EndFrame, so the write of frame 1 is certain to be held.
    script->SetGate(false);
    store->SetInt("frame", 1);
    store->EndFrame();
    // Without this wait the writer might not have picked up frame 1 before frame 2 replaced it,
    // and the number of writes would depend on thread timing.
    script->WaitUntilWritesEntered(1);  // the writer is now stuck in a slow write of frame 1

    for (int frame = 2; frame <= 5; ++frame) {
        store->SetInt("frame", frame);
        store->EndFrame();  // would hang here if the hand-off waited for the disk
    }
    // The gate must open before Save, which waits for the writes to finish and would otherwise
    // block forever.
    script->SetGate(true);
    ASSERT_TRUE(store->Save());

    // The list is read directly here, so the test takes the lock itself. WriteCount and LastWrite
    // must not be called while it is held, since they lock the same non-recursive mutex.
    std::lock_guard lock(script->mutex);
    ASSERT_EQ(script->writes.size(), 2u) << "frames 2 to 4 should have been replaced by 5";
    EXPECT_EQ(IntIn(script->writes[0], "frame"), 1);
    EXPECT_EQ(IntIn(script->writes[1], "frame"), 5);
}

TEST_F(PreferenceStoreTest, SaveWritesAtOnceAndReturnsAfterTheWrite) {
    auto store = MakeStore();
    store->SetString("name", "Kim");
    // There is no EndFrame before this: Save hands over the pending change on its own.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(script->WriteCount(), 1) << "Save must not return before the write";
    EXPECT_EQ(TextIn(script->LastWrite(), "name"), "Kim");
    EXPECT_FALSE(store->IsChanged());
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(script->WriteCount(), 1) << "nothing new to write";
}

TEST_F(PreferenceStoreTest, SaveWithoutBackendDoesNothingAndSucceeds) {
    PreferenceStore store;
    store.SetInt("coins", 1);
    // With nowhere to write, Save still reports success, so callers need no special case for a
    // store that lives in memory.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("coins"), 1);
}

// The first failure logs an error, further failures in the same run stay silent, and the first
// success afterwards logs one Info line. The log counts below check both ends of that run.
TEST_F(PreferenceStoreTest, FailedWritesAreLoggedOnceReportedBySaveAndRetried) {
    auto store = MakeStore();
    script->SetFailing(true);
    store->SetInt("coins", 1);
    EXPECT_FALSE(store->Save());
    store->SetInt("coins", 2);
    store->EndFrame();
    // The EndFrame above already handed this content over, so the change mark alone cannot tell
    // Save that 2 is still unsaved. The store has to remember that its last write failed.
    EXPECT_FALSE(store->Save()) << "Save should retry the content the failed write lost";
    EXPECT_EQ(log.Count(LogLevel::Error, "PREFS: could not save the preference store"), 1)
        << "a run of failures should be logged once";

    script->SetFailing(false);
    // Nothing was set since the failure, yet the write must happen now and carry the latest value,
    // 2.
    EXPECT_TRUE(store->Save()) << "unchanged since the failure, but not yet stored";
    EXPECT_EQ(IntIn(script->LastWrite(), "coins"), 2);
    EXPECT_EQ(log.Count(LogLevel::Info, "PREFS: preference store saved again"), 1);
}

TEST_F(PreferenceStoreTest, DestructionSavesPendingChanges) {
    {
        auto store = MakeStore();
        store->SetInt("coins", 77);  // no EndFrame: the process quits mid-frame
    }
    // The store and its back end are gone at this point. The count is final because the destructor
    // returns only after the write is done.
    ASSERT_EQ(script->WriteCount(), 1);
    EXPECT_EQ(IntIn(script->LastWrite(), "coins"), 77);
}

TEST_F(PreferenceStoreTest, DestructionWaitsForAWriteInProgress) {
    {
        auto store = MakeStore();
        script->SetGate(false);
        store->SetInt("coins", 1);
        store->EndFrame();
        script->WaitUntilWritesEntered(1);
        // Set while the write of 1 is held and never followed by EndFrame, so it is up to the
        // destructor to store it after the first write ends.
        store->SetInt("coins", 2);
        // Has to come before the scope closes, or the destructor would wait for a write that
        // cannot finish.
        script->SetGate(true);
    }
    std::lock_guard lock(script->mutex);
    ASSERT_EQ(script->writes.size(), 2u);
    EXPECT_EQ(IntIn(script->writes.back(), "coins"), 2);
}

// ---- Snapshot --------------------------------------------------------------------------

TEST(PreferenceSnapshotTest, StaysSortedWhateverTheInsertionOrder) {
    PreferenceSnapshot snapshot;
    // "b" is set twice and the second replaces the first, so six calls leave five entries.
    for (const char* key : {"m", "b", "z", "a", "k", "b"})
        snapshot.Set(PreferenceSnapshot::Entry::Int(key, 0));
    std::vector<std::string> keys;
    for (const auto& e : snapshot.entries) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "k", "m", "z"}));
    EXPECT_TRUE(snapshot.Erase("k"));
    // Erase tells whether it removed something, so a repeat answers false.
    EXPECT_FALSE(snapshot.Erase("k"));
    EXPECT_EQ(snapshot.Find("k"), nullptr);
    ASSERT_NE(snapshot.Find("m"), nullptr);
}

TEST(PreferenceSnapshotTest, Utf8Check) {
    struct Case {
        std::string text;
        bool valid;
    };
    // The invalid cases sit on the edges of the encoding. The bytes C0 AF would spell "/" in two
    // bytes where one is enough, and F4 90 80 80 is U+110000, the first value past the end. The
    // text "\xe2\x82" is kept apart from "a" because the letter is a hex digit and would be read
    // as part of the escape.
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xc3\xa9", true},        // é
        {"\xe2\x82\xac", true},       // €
        {"\xf0\x9f\x8f\x8b", true},   // U+1F3CB
        {"\xc3", false},              // cut short
        {"\xc0\xaf", false},          // overlong
        {"\xe0\x80\xaf", false},      // overlong, three bytes
        {"\xed\xa0\x80", false},      // UTF-16 surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xff", false},
        {"a\x80", false},  // lone continuation byte
        {"\xe2\x82"
         "a",
         false},  // bad continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferenceSnapshot::IsUtf8(c.text), c.valid)
            << "for bytes of \"" << c.text << "\": expected " << c.valid;
}

}  // namespace
}  // namespace Engine
