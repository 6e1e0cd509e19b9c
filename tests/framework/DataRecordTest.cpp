// The persisted records: DataBase records through AntiCheatPref and BasePref records
// through EncryptUtils, across restarts (a new World over the same stored data), with
// older and unreadable stored texts.
#include "framework/AntiCheatPref.h"
#include "framework/Base64.h"
#include "framework/BasePref.h"
#include "framework/BasePrefDefinitions.h"
#include "framework/DataBase.h"
#include "framework/DataBaseDefinitions.h"
#include "framework/EncryptUtils.h"
#include "framework/RecordJson.h"

#include "tests/support/SharedPreferenceBackend.h"

#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TesselCommon {
namespace {

// --- records shaped like the game's progress record and the server client's state

struct ItemRecord {
    // The zeros matter on their own: an entry read from {"id":3} has no strength member and must
    // come out as id 3, strength 0.
    std::int32_t id = 0;
    std::int64_t strength = 0;

    // Pairs each member's stored name with its address. The order given here is the order of the
    // members in the text, so renaming or reordering an entry changes the texts that the tests
    // compare.
    static constexpr auto Fields() {
        return std::tuple{Field("id", &ItemRecord::id), Field("strength", &ItemRecord::strength)};
    }
};

// Carries each kind of value a DataBase record has to store: 64-bit and 32-bit integers, a float,
// a string, a list of numbers and a list of nested records. The live object sits behind
// DataBase<ProgressRecord>::INSTANCE and is replaced as a whole by Init.
class ProgressRecord : public DataBase<ProgressRecord> {
public:
    // With the "anticheat_" prefix this name gives the storage key "anticheat_ProgressRecord",
    // which the tests also use directly on the store.
    static constexpr DataAttribute DATA_ATTRIBUTE{"ProgressRecord"};

    std::int64_t coin = 0;
    std::int64_t strength = 0;
    std::int64_t totalStrength = 0;
    std::vector<ItemRecord> listItemUnlock;
    std::int32_t itemIdUsed = 0;
    // A start value other than zero tells "kept from the constructor" apart from "set to zero": an
    // older text without this member must leave 7 here. liftSeconds, playerName and levels serve
    // in the same way.
    std::int64_t bestHeightFt = 7;
    std::int32_t upgradeLiftingSpeed = 0;
    std::int32_t upgradeEarningScale = 0;
    float liftSeconds = 1.5f;
    std::string playerName = "lifter";
    std::vector<std::int32_t> levels{1, 2};

    static constexpr auto Fields() {
        return std::tuple{Field("coin", &ProgressRecord::coin),
                          Field("strength", &ProgressRecord::strength),
                          Field("totalStrength", &ProgressRecord::totalStrength),
                          Field("listItemUnlock", &ProgressRecord::listItemUnlock),
                          Field("itemIdUsed", &ProgressRecord::itemIdUsed),
                          Field("bestHeightFt", &ProgressRecord::bestHeightFt),
                          Field("upgradeLiftingSpeed", &ProgressRecord::upgradeLiftingSpeed),
                          Field("upgradeEarningScale", &ProgressRecord::upgradeEarningScale),
                          Field("liftSeconds", &ProgressRecord::liftSeconds),
                          Field("playerName", &ProgressRecord::playerName),
                          Field("levels", &ProgressRecord::levels)};
    }

    // Static, because Init replaces the record object and a count inside it would be lost. It also
    // outlives the World, so Restart and some tests set it back to zero.
    static inline int initDataRuns = 0;

protected:
    // Runs on fresh and on restored records, so the entry is added only to an empty list. Without
    // that check a restored list of 15 entries would grow to 16 at the next start; a stored
    // "listItemUnlock":[] still gets its one entry.
    void InitData() override {
        ++initDataRuns;
        if (listItemUnlock.empty()) listItemUnlock.push_back(ItemRecord{});
    }
};

// The storage name comes from a base class's declaration.
struct SharedName {
    static constexpr DataAttribute DATA_ATTRIBUTE{"SharedName"};
};
// Has no DATA_ATTRIBUTE of its own; the name is found through the second base class by ordinary
// member lookup, which gives the key "anticheat_SharedName".
class InheritedNameRecord : public DataBase<InheritedNameRecord>, public SharedName {
public:
    std::int32_t value = 0;
    static constexpr auto Fields() {
        return std::tuple{Field("value", &InheritedNameRecord::value)};
    }
};

// Without any DATA_ATTRIBUTE the record still compiles and works, but Init and Save each log an
// error and use the empty name.
class UnnamedRecord : public DataBase<UnnamedRecord> {
public:
    std::int32_t value = 0;
    static constexpr auto Fields() { return std::tuple{Field("value", &UnnamedRecord::value)}; }
};

// A nested record with members that may be absent and a map of free names. An empty optional is
// written as null, and each value of the map has to be a string to be read.
struct UserRecord {
    std::optional<std::string> id;
    std::int32_t rank = 0;
    std::optional<std::string> country;
    std::map<std::string, std::string> properties;

    static constexpr auto Fields() {
        return std::tuple{Field("id", &UserRecord::id), Field("rank", &UserRecord::rank),
                          Field("country", &UserRecord::country),
                          Field("properties", &UserRecord::properties)};
    }
};

// The BasePref counterpart of ProgressRecord. It is created by the first call of Instance rather
// than by an explicit Init, and its Save also flushes the store.
class ServerStateRecord : public BasePref<ServerStateRecord> {
public:
    // This name does not appear in the store: the key is its enciphered form, 24 characters of
    // Base64.
    static constexpr TesselCommon::Pref PREF{"remote_pref"};

    std::optional<std::string> AccessToken;
    std::int32_t LaunchCount = 0;
    std::optional<UserRecord> UserInfo;
    std::int32_t RemoteConfigId = 0;

    static constexpr auto Fields() {
        return std::tuple{Field("AccessToken", &ServerStateRecord::AccessToken),
                          Field("LaunchCount", &ServerStateRecord::LaunchCount),
                          Field("UserInfo", &ServerStateRecord::UserInfo),
                          Field("RemoteConfigId", &ServerStateRecord::RemoteConfigId)};
    }

    static inline int initRuns = 0;
    // Unlike InitData above, this hook is left out for a record read back from the store, so the
    // count tells a fresh record (1) from a restored one (0).
    void Init() override { ++initRuns; }
};

// --- fixture: a World over a stored "disk" that survives restarts

class DataRecordTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so disk already exists when Restart
    // passes it to the first backend.
    DataRecordTest() { Restart(); }

    // Ends the running World (its store is written out, as at quit) and starts a new one
    // over the same stored data, as a new process would.
    void Restart() {
        // The old World has to end before the new one is made. With the assignment below alone,
        // the new World would be built first and would read the disk before the old store was
        // written out.
        world.reset();
        Engine::WorldOptions options;
        // Each World gets a backend of its own, but all of them share the one disk object; that is
        // what carries the data over a restart.
        options.preferenceBackend = std::make_unique<Testing::SharedPreferenceBackend>(disk);
        world = std::make_unique<Engine::World>(std::move(options));
        // The counters are statics of the record classes and know nothing of Worlds. Set to zero
        // here, they count the hook runs since the latest restart.
        ProgressRecord::initDataRuns = 0;
        ServerStateRecord::initRuns = 0;
    }

    // Asks the current World on each call, so it stays right after Restart has replaced world.
    Engine::PreferenceStore& Store() { return world->GetPreferences(); }
    // Init must have run since the last Restart, because INSTANCE is null until then. Call this
    // again after Init instead of keeping the reference, as Init puts another object in place.
    static ProgressRecord& Progress() { return *DataBase<ProgressRecord>::INSTANCE; }

    // The fixture keeps its own share, so that tests can count the writes, look at the written
    // content, or plant content while no World is running.
    std::shared_ptr<Testing::PreferenceDisk> disk = std::make_shared<Testing::PreferenceDisk>();
    std::unique_ptr<Engine::World> world;
    ::Testing::RecordingLogSink log;
};

// Stored texts that cannot be read as a record, for either family: a raw stored text, or
// a plain text to encipher (one for each test record, with the same fault).
struct UnreadableCase {
    const char* why;
    // When not empty, this is stored as it stands for both families and the plain texts are
    // ignored. When empty, the family's plain text is enciphered first, so that deciphering
    // succeeds and the fault shows only when the JSON is read.
    std::string raw;
    std::string progressPlain;
    std::string serverPlain;
};
// The integer cases lie just past a limit: 4294967296 is 2^32, which cut to 32 bits would silently
// become 0, and -2147483649 is one below the smallest 32-bit value. Because 0 is also the fresh
// value of the field, the tests rely on the ".bad" copy and the logged error as well.
std::vector<UnreadableCase> UnreadableCases() {
    return {
        {"not Base64", "this is not base64!", "", ""},
        {"not a whole cipher block", "YWJj", "", ""},
        {"not JSON", "", "{\"coin\":12,", "{\"LaunchCount\":12,"},
        {"a member of the wrong kind", "", "{\"coin\":\"many\"}", "{\"LaunchCount\":\"many\"}"},
        {"a nested member of the wrong kind", "", "{\"listItemUnlock\":[{\"id\":1.5}]}",
         "{\"UserInfo\":{\"properties\":{\"a\":1}}}"},
        {"an integer out of range", "", "{\"itemIdUsed\":4294967296}",
         "{\"RemoteConfigId\":-2147483649}"},
        {"not an object", "", "[1,2,3]", "[1,2,3]"},
        // Found by fuzzing: the JSON reader throws another error for such a number.
        {"a number past the double range", "", "{\"coin\":-92e2337}", "{\"LaunchCount\":1e999}"},
        {"null", "", "null", "null"},
    };
}

// --- DataBase records

TEST_F(DataRecordTest, FirstStartGivesTheConstructorValuesAndRunsTheHook) {
    // With nothing stored, the record consists of its member initialisers plus whatever InitData
    // adds.
    DataBase<ProgressRecord>::Init();
    ASSERT_NE(DataBase<ProgressRecord>::INSTANCE, nullptr);
    EXPECT_EQ(ProgressRecord::initDataRuns, 1);
    // Comparing the whole text checks the order and names from Fields() together with the values.
    // The single listItemUnlock entry comes from the hook, not from the constructor.
    EXPECT_EQ(RecordJson::ToText(Progress()),
              "{\"coin\":0,\"strength\":0,\"totalStrength\":0,\"listItemUnlock\":[{\"id\":0,"
              "\"strength\":0}],\"itemIdUsed\":0,\"bestHeightFt\":7,\"upgradeLiftingSpeed\":0,"
              "\"upgradeEarningScale\":0,\"liftSeconds\":1.5,\"playerName\":\"lifter\","
              "\"levels\":[1,2]}");
    EXPECT_FALSE(Store().HasKey("anticheat_ProgressRecord")) << "Init alone stores nothing";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

// Uses values that a careless conversion would change, saves them, and compares after a restart
// both field by field and as one text.
TEST_F(DataRecordTest, EveryFieldReadsBackUnchangedAfterARestart) {
    DataBase<ProgressRecord>::Init();
    ProgressRecord& saved = Progress();
    // This is 2^53 + 1. A reader that went through double would give back 9007199254740992.
    saved.coin = 9007199254740993;  // not representable as a double
    saved.strength = -1;
    saved.totalStrength = std::numeric_limits<std::int64_t>::max();
    saved.listItemUnlock.clear();
    // The ids repeat, so the list has to keep its duplicates and its order: entry 8, for example,
    // is id 1 with strength 8000.
    for (int i = 0; i < 15; ++i) saved.listItemUnlock.push_back({i % 7, 1000LL * i});
    saved.itemIdUsed = std::numeric_limits<std::int32_t>::min();
    saved.bestHeightFt = 123;
    saved.upgradeLiftingSpeed = 4;
    saved.upgradeEarningScale = 5;
    // 0.1f has no exact binary form, so the text must carry enough digits to lead back to the very
    // same float; the check below is for equality, not for nearness.
    saved.liftSeconds = 0.1f;
    // Mixes UTF-8 bytes with characters that JSON must escape: quotes, a backslash, a newline, a
    // tab and a control character. "\x01" stands last because a hex escape would swallow a hex
    // digit that followed it.
    saved.playerName = "L\xC3\xA9o \"the\" \\ lifter\n\t\x01";
    saved.levels = {-3, 0, 2147483647};
    DataBase<ProgressRecord>::Save();
    // The text and the name are copied now, because the record that saved refers to is no longer
    // the live one after the restart.
    const std::string savedText = RecordJson::ToText(saved);
    const std::string savedName = saved.playerName;

    Restart();
    EXPECT_EQ(DataBase<ProgressRecord>::INSTANCE, nullptr) << "a new process has no record yet";
    DataBase<ProgressRecord>::Init();
    const ProgressRecord& loaded = Progress();
    EXPECT_EQ(loaded.coin, 9007199254740993);
    EXPECT_EQ(loaded.strength, -1);
    EXPECT_EQ(loaded.totalStrength, std::numeric_limits<std::int64_t>::max());
    ASSERT_EQ(loaded.listItemUnlock.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(loaded.listItemUnlock[i].id, i % 7) << "entry " << i;
        EXPECT_EQ(loaded.listItemUnlock[i].strength, 1000LL * i) << "entry " << i;
    }
    EXPECT_EQ(loaded.itemIdUsed, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(loaded.bestHeightFt, 123);
    EXPECT_EQ(loaded.upgradeLiftingSpeed, 4);
    EXPECT_EQ(loaded.upgradeEarningScale, 5);
    EXPECT_EQ(loaded.liftSeconds, 0.1f);
    EXPECT_EQ(loaded.playerName, savedName);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(loaded.levels, (std::vector<std::int32_t>{-3, 0, 2147483647}));
    // Covers the record as a whole, including a field that is added later but forgotten in the
    // single checks above.
    EXPECT_EQ(RecordJson::ToText(loaded), savedText);
    EXPECT_EQ(ProgressRecord::initDataRuns, 1) << "the hook runs on a restored record too";
}

// A reset replaces the stored record as a whole by a first start's record, which a restart
// then reads back.
TEST_F(DataRecordTest, AResetStoresAFirstStartsRecordThatARestartReadsBack) {
    DataBase<ProgressRecord>::Init();
    Progress().coin = 500;
    Progress().levels = {9};
    // The hook has already put one entry in the list, so two entries are saved here and a reset
    // that kept old entries would show.
    Progress().listItemUnlock.push_back({4, 40});
    DataBase<ProgressRecord>::Save();
    // Cleared after the first Init, so that the count of 1 below belongs to Reset alone.
    ProgressRecord::initDataRuns = 0;

    DataBase<ProgressRecord>::Reset();
    const std::string fresh = RecordJson::ToText(Progress());
    EXPECT_EQ(Progress().coin, 0);
    EXPECT_EQ(Progress().listItemUnlock.size(), 1u) << "the hook's entry only";
    EXPECT_EQ(ProgressRecord::initDataRuns, 1);
    // The stored text equals the live record with the hook's entry in it, so the hook runs before
    // Reset stores.
    EXPECT_EQ(AntiCheatPref::GetString("ProgressRecord", ""), fresh) << "stored at once";

    Restart();
    DataBase<ProgressRecord>::Init();
    EXPECT_EQ(Progress().coin, 0);
    EXPECT_EQ(Progress().levels, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(Progress().listItemUnlock.size(), 1u) << "the fresh record's one entry";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

TEST_F(DataRecordTest, AnOlderStoredTextKeepsTheConstructorValuesOfNewFields) {
    // SetString adds the prefix and enciphers, so the text reaches Init as a valid stored one. It
    // lacks several of today's members and has one, removedField, that the record does not know.
    AntiCheatPref::SetString("ProgressRecord",
                             "{\"coin\":12,\"listItemUnlock\":[{\"id\":0},{\"id\":3}],"
                             "\"itemIdUsed\":3,\"removedField\":[1,{\"x\":2}]}");
    DataBase<ProgressRecord>::Init();
    EXPECT_EQ(Progress().coin, 12);
    EXPECT_EQ(Progress().itemIdUsed, 3);
    ASSERT_EQ(Progress().listItemUnlock.size(), 2u);
    EXPECT_EQ(Progress().listItemUnlock[1].id, 3);
    EXPECT_EQ(Progress().listItemUnlock[1].strength, 0) << "a missing nested member";
    // This and the next three checks are on members missing from the text: they keep 7, 1.5,
    // "lifter" and {1, 2} instead of becoming zero or empty.
    EXPECT_EQ(Progress().bestHeightFt, 7);
    EXPECT_EQ(Progress().liftSeconds, 1.5f);
    EXPECT_EQ(Progress().playerName, "lifter");
    EXPECT_EQ(Progress().levels, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << "unknown members are ignored";
}

// Each fault must lead to the same result: a usable fresh record, the unreadable text unchanged
// under the ".bad" key, and exactly one logged error.
TEST_F(DataRecordTest, AnUnreadableStoredRecordStartsFreshAndIsKeptAside) {
    for (const UnreadableCase& c : UnreadableCases()) {
        SCOPED_TRACE(c.why);
        // All cases share one World, so the text and the ".bad" copy of the last case have to go
        // first, and the log is emptied for the counts of one. Init can simply run again, as it
        // replaces the live record.
        Store().DeleteAll();
        log.Clear();
        ProgressRecord::initDataRuns = 0;
        const std::string stored = c.raw.empty() ? AntiCheatPref::Encrypt(c.progressPlain) : c.raw;
        // Written to the store directly, since AntiCheatPref::SetString would encipher the text a
        // second time.
        Store().SetString("anticheat_ProgressRecord", stored);

        DataBase<ProgressRecord>::Init();
        ASSERT_NE(DataBase<ProgressRecord>::INSTANCE, nullptr);
        EXPECT_EQ(Progress().coin, 0);
        EXPECT_EQ(Progress().listItemUnlock.size(), 1u);
        EXPECT_EQ(ProgressRecord::initDataRuns, 1);
        EXPECT_EQ(Store().GetString("anticheat_ProgressRecord.bad"), stored);
        // One error in total, and one for each of the two phrases, means that it is a single
        // message holding both the tag and the name of the backup key.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "PREFS: "), 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "anticheat_ProgressRecord.bad"), 1);

        // The game goes on: the next save replaces the bad text, the backup stays.
        Progress().coin = 3;
        DataBase<ProgressRecord>::Save();
        // Reads the text just saved, which shows that the bad one has been replaced and that
        // reading a good text leaves the backup alone.
        DataBase<ProgressRecord>::Init();
        EXPECT_EQ(Progress().coin, 3);
        EXPECT_EQ(Store().GetString("anticheat_ProgressRecord.bad"), stored);
    }
}

// The disk holds the current content and the generation written before it. Each case damages only
// the current one, so a coin of 5 can come only from the older generation, while 6 would mean that
// the damaged text had been used.
TEST_F(DataRecordTest, ADamagedRecordIsRestoredFromThePreviousGeneration) {
    const std::string older = AntiCheatPref::Encrypt(R"({"coin":5,"listItemUnlock":[]})");
    const std::string newer = AntiCheatPref::Encrypt(R"({"coin":6,"listItemUnlock":[]})");
    std::string oneCharacter = newer;
    // Puts 'B' in place of an 'A' and 'A' in place of anything else, so the character is certain
    // to differ and is still one of the Base64 alphabet. The fault therefore lies in the
    // enciphered data, not in its form.
    oneCharacter[newer.size() / 2] = oneCharacter[newer.size() / 2] == 'A' ? 'B' : 'A';
    const struct {
        const char* why;
        // In the shortened case, 5 characters are cut off. Base64 text has a length divisible by
        // 4, so what remains cannot be complete.
        std::string stored;
    } cases[] = {
        {"one character changed", oneCharacter},
        {"cut short", newer.substr(0, newer.size() - 5)},
        {"not Base64", "this is not base64!"},
        {"not JSON", AntiCheatPref::Encrypt("{\"coin\":6,")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // No World may be running while the disk is filled by hand, or its final write would
        // replace the planted content.
        world.reset();  // its store is written out at the end
        log.Clear();
        disk->previous = {};
        disk->previous.Set(
            Engine::PreferenceSnapshot::Entry::String("anticheat_ProgressRecord", older));
        disk->content = {};
        disk->content.Set(
            Engine::PreferenceSnapshot::Entry::String("anticheat_ProgressRecord", c.stored));
        // world is already null, so this only starts a new World, which reads what was planted.
        Restart();

        DataBase<ProgressRecord>::Init();
        EXPECT_EQ(Progress().coin, 5) << "the previous generation, one write older";
        // The store holds exactly the older text, without the entry the hook has added in memory,
        // because Init does not save the record. The next start can read this text without the
        // backup.
        EXPECT_EQ(Store().GetString("anticheat_ProgressRecord"), older) << "put back in the store";
        EXPECT_EQ(Store().GetString("anticheat_ProgressRecord.bad"), c.stored);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "from the backup"), 1);
    }
    // Without a readable previous generation the record starts fresh, as it says.
    world.reset();
    log.Clear();
    disk->content = {};
    disk->content.Set(
        Engine::PreferenceSnapshot::Entry::String("anticheat_ProgressRecord", oneCharacter));
    // Both generations now hold the same damaged text, so there is nothing left to restore from
    // and the constructor values are used.
    disk->previous = disk->content;
    Restart();
    DataBase<ProgressRecord>::Init();
    EXPECT_EQ(Progress().coin, 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "starting with a new ProgressRecord"), 1);
}

TEST_F(DataRecordTest, SavingStoresWithoutFlushing) {
    // No record is live yet, so Save has nothing to turn into text and must leave the store empty.
    DataBase<ProgressRecord>::Save();
    EXPECT_TRUE(Store().GetContent().IsEmpty()) << "nothing to save before Init";

    DataBase<ProgressRecord>::Init();
    Progress().coin = 5;
    DataBase<ProgressRecord>::Save();
    ASSERT_TRUE(Store().HasKey("anticheat_ProgressRecord"));
    EXPECT_EQ(AntiCheatPref::GetString("ProgressRecord", ""), RecordJson::ToText(Progress()));
    // The save reaches the store in memory only. The changed mark checked next shows that the text
    // still waits to be written.
    EXPECT_EQ(disk->Writes(), 0) << "a DataBase save leaves writing to the engine";
    EXPECT_TRUE(Store().IsChanged());

    // A second Init replaces the live record by a newly restored one.
    Progress().coin = 99;
    // The 99 was not saved, so reading the store again brings back 5.
    DataBase<ProgressRecord>::Init();
    EXPECT_EQ(Progress().coin, 5);
}

TEST_F(DataRecordTest, TheStorageNameComesFromTheDeclarationOrIsMissing) {
    DataBase<InheritedNameRecord>::Init();
    DataBase<InheritedNameRecord>::INSTANCE->value = 4;
    DataBase<InheritedNameRecord>::Save();
    EXPECT_TRUE(Store().HasKey("anticheat_SharedName"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);

    DataBase<UnnamedRecord>::Init();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Cannot find atrtribute: "), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "UnnamedRecord"), 1);
    DataBase<UnnamedRecord>::INSTANCE->value = 6;
    DataBase<UnnamedRecord>::Save();
    // The empty name adds nothing to the prefix, so the key is "anticheat_" alone.
    EXPECT_EQ(AntiCheatPref::GetString("", ""), "{\"value\":6}") << "stored under the bare prefix";
    // The name is looked up at each use: the first error came from Init, the second from Save.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Cannot find atrtribute: "), 2) << "not cached";
}

// --- BasePref records

TEST_F(DataRecordTest, APrefRecordIsStoredUnderItsEncipheredNameAndFlushed) {
    // The first call of Instance creates the record; as the store is empty, it counts as fresh.
    ServerStateRecord& state = ServerStateRecord::Instance();
    EXPECT_EQ(ServerStateRecord::initRuns, 1) << "a fresh record runs its hook";
    EXPECT_EQ(RecordJson::ToText(state),
              "{\"AccessToken\":null,\"LaunchCount\":0,\"UserInfo\":null,\"RemoteConfigId\":0}");
    // Later calls return the same object and do not run the hook again.
    EXPECT_EQ(&ServerStateRecord::Instance(), &state);
    EXPECT_EQ(ServerStateRecord::initRuns, 1);

    state.LaunchCount = 1;
    state.Save();
    // Enciphering gives the same text for the same name each time, so the key can be computed anew
    // here. Were it different on each call, a stored record could not be found again.
    const std::string key = EncryptUtils::Encrypt("remote_pref");
    EXPECT_EQ(key.size(), 24u);
    EXPECT_TRUE(Store().HasKey(key));
    EXPECT_FALSE(Store().HasKey("remote_pref"));
    // One entry in all: the record is not stored a second time under a readable name.
    EXPECT_EQ(Store().GetContent().Size(), 1u);
    EXPECT_EQ(EncryptUtils::Decrypt(Store().GetString(key)), RecordJson::ToText(state));
    EXPECT_EQ(disk->Writes(), 1) << "a BasePref save flushes the store";
    EXPECT_NE(disk->Content().Find(key), nullptr);
}

TEST_F(DataRecordTest, APrefRecordReadsBackAfterARestartWithoutItsHook) {
    ServerStateRecord& state = ServerStateRecord::Instance();
    state.AccessToken = "tok\xC3\xA9n";
    state.LaunchCount = 3;
    // country stays empty, so the restart also has to bring an absent nested member back as absent
    // rather than as an empty string.
    state.UserInfo = UserRecord{"u1", 17, std::nullopt, {{"level", "12"}, {"name", "Li"}}};
    // Save on any record object stores the live one.
    ServerStateRecord().Save();

    Restart();
    // Fetched anew, because state refers to the record from before the restart.
    const ServerStateRecord& loaded = ServerStateRecord::Instance();
    EXPECT_EQ(ServerStateRecord::initRuns, 0);
    EXPECT_EQ(loaded.AccessToken, "tok\xC3\xA9n");
    EXPECT_EQ(loaded.LaunchCount, 3);
    ASSERT_TRUE(loaded.UserInfo.has_value());
    EXPECT_EQ(loaded.UserInfo->id, "u1");
    EXPECT_EQ(loaded.UserInfo->rank, 17);
    EXPECT_EQ(loaded.UserInfo->country, std::nullopt);
    EXPECT_EQ(loaded.UserInfo->properties,
              (std::map<std::string, std::string>{{"level", "12"}, {"name", "Li"}}));
    EXPECT_EQ(loaded.RemoteConfigId, 0);
}

TEST_F(DataRecordTest, AnUnreadablePrefRecordStartsFreshAndIsKeptAside) {
    // The key depends on the name alone, so one computation serves the Worlds of all cases.
    const std::string key = EncryptUtils::Encrypt("remote_pref");
    for (const UnreadableCase& c : UnreadableCases()) {
        SCOPED_TRACE(c.why);
        // A record once created stays live and is not read again, so each case needs a new World.
        // The old World writes out the texts of the last case as it ends, which is why the store
        // is emptied after the restart and not before.
        Restart();
        Store().DeleteAll();
        log.Clear();
        // Uses the cipher of this family, EncryptUtils, so that the plain text faults get past
        // deciphering here too.
        const std::string stored = c.raw.empty() ? EncryptUtils::Encrypt(c.serverPlain) : c.raw;
        Store().SetString(key, stored);

        ServerStateRecord& state = ServerStateRecord::Instance();
        EXPECT_EQ(state.LaunchCount, 0);
        EXPECT_EQ(state.UserInfo, std::nullopt);
        EXPECT_EQ(ServerStateRecord::initRuns, 1) << "counts as nothing stored";
        EXPECT_EQ(Store().GetString(key + ".bad"), stored);
        EXPECT_EQ(Store().GetString(key), stored) << "the original stays until the next save";
        // Together with the next check: a single error, and it carries the "PREFS: " tag.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "PREFS: "), 1);
    }
}

}  // namespace
}  // namespace TesselCommon
