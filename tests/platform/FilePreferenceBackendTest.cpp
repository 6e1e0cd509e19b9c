// Tests of the desktop preference file: round trips through a real file, the atomic write
// with its backup, and what happens to every kind of damaged file.
#include "platform/local/FilePreferenceBackend.h"

#include "engine/PreferenceStore.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/SnapshotValues.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <tuple>

namespace Engine {
namespace {

using Entry = PreferenceSnapshot::Entry;
using Testing::TempFolder;

// Runs the preference file backend on a real temporary folder and checks the result through new
// backends, the raw file text, the folder listing and the captured log. The usual path is to write
// one or two versions, damage or replace a file, and load: a bad store file gives way to the
// backup, and a bad backup to an empty snapshot. A backend remembers what its Load met, such as a
// file it could not open or the previous generation. Tests of that memory therefore keep one
// backend for Load and Write, while a new backend on the same folder stands for a restart.
constexpr const char* STORE = "prefs.json";
constexpr const char* BACKUP = "prefs.json.bak";

using Testing::IntIn;
using Testing::TextIn;

// All three values depend on n, so comparing snapshots tells versions apart and would also show a
// mix of two. Version(1) has version 1, name "player 1" and volume 0.5 + 1 = 1.5.
PreferenceSnapshot Version(int n) {
    PreferenceSnapshot s;
    s.Set(Entry::Int("version", n));
    s.Set(Entry::String("name", "player " + std::to_string(n)));
    s.Set(Entry::Float("volume", 0.5f + static_cast<float>(n)));
    return s;
}

// Backend() and Store() build a new object on each call, so only the files in the folder carry
// over from one to the next. The parameterized tests of damaged files derive from this class and
// share its helpers.
class FilePreferenceBackendTest : public ::testing::Test {
protected:
    Platform::FilePreferenceBackend Backend() const {
        return Platform::FilePreferenceBackend(folder.GetPath());
    }
    std::unique_ptr<PreferenceStore> Store() const {
        return std::make_unique<PreferenceStore>(
            std::make_unique<Platform::FilePreferenceBackend>(folder.GetPath()));
    }
    // prefs.json holds version 2 and prefs.json.bak version 1, as after two saves.
    void WriteTwoVersions() const {
        Platform::FilePreferenceBackend backend = Backend();
        // A failed ASSERT returns from the function it stands in, so here it ends this helper but
        // not the test that called it.
        ASSERT_TRUE(backend.Write(Version(1)));
        ASSERT_TRUE(backend.Write(Version(2)));
    }
    // Returns names relative to the folder, which callers join to it again. Pass BACKUP to look
    // for a backup that was moved aside.
    std::vector<std::string> BadFiles(const std::string& of = STORE) const {
        return folder.ListStartingWith(of + ".bad-");
    }

    TempFolder folder;
    ::Testing::RecordingLogSink log;
};

// ---- Round trips -----------------------------------------------------------------------

TEST_F(FilePreferenceBackendTest, TypedValuesSurviveARestart) {
    // Values that a careless text format would lose: -0 has a sign to keep, 0.1 has no exact
    // binary form, and infinities and NaN have no JSON number. 16777217 is 2^24 + 1, which already
    // rounds to 16777216 as a float, so that is what must come back.
    const float floats[] = {0.1f,
                            -0.f,
                            3.14159265f,
                            1e-30f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            16777217.f};
    // The explicit length keeps the null byte inside the string, where a plain literal would end:
    // 3 + 1 + 6 = 10. The string after it is not valid UTF-8, so it cannot be written as JSON text
    // as it stands.
    const std::string strings[] = {"",
                                   "Sam",
                                   "quote \" backslash \\ newline \n tab \t",
                                   "caf\xc3\xa9 \xf0\x9f\x8f\x8b",
                                   std::string("nul\0inside", 10),
                                   "\xff\xfe not UTF-8 \xc3",
                                   std::string(5000, 'x')};
    const std::int32_t ints[] = {0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    {
        // The enclosing block destroys this store before the next one opens the same folder, so
        // the values can only come back through the file.
        auto store = Store();
        for (std::size_t i = 0; i < std::size(floats); ++i)
            store->SetFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i)
            store->SetString("s" + std::to_string(i), strings[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i)
            store->SetInt("i" + std::to_string(i), ints[i]);
        store->SetInt("caf\xc3\xa9 key with spaces", 3);
        ASSERT_TRUE(store->Save());
    }
    auto store = Store();  // a new process would do the same
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float got = store->GetFloat("f" + std::to_string(i), 42.f);
        // Compares bits because NaN is unequal even to itself, and because 0 == -0 would hide a
        // lost sign. The default of 42 is not among the stored floats, so a missing key fails too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(floats[i]))
            << "float " << i << ": expected " << floats[i] << ", got " << got;
    }
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store->GetString("s" + std::to_string(i), "missing"), strings[i])
            << "string " << i;
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store->GetInt("i" + std::to_string(i), 42), ints[i]) << "int " << i;
    EXPECT_EQ(store->GetInt("caf\xc3\xa9 key with spaces"), 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(FilePreferenceBackendTest, FileIsJsonInTheDocumentedFormat) {
    PreferenceSnapshot s;
    s.Set(Entry::Int("coins", 1200));
    s.Set(Entry::Float("volume", 0.8f));
    s.Set(Entry::Float("broken", std::numeric_limits<float>::quiet_NaN()));
    s.Set(Entry::String("name", "Sam"));
    // The byte 0xff never occurs in UTF-8, so this value has to go out under "hex" instead of
    // "value", two digits a byte: "00ff".
    s.Set(Entry::String("blob", std::string("\x00\xff", 2)));
    ASSERT_TRUE(Backend().Write(s));

    const auto doc = nlohmann::json::parse(folder.Read(STORE));
    EXPECT_EQ(doc["format"], "lift-prefs");
    EXPECT_EQ(doc["version"], 1);
    const auto& values = doc["values"];
    EXPECT_EQ(values["coins"], (nlohmann::json{{"type", "int"}, {"value", 1200}}));
    EXPECT_EQ(values["name"], (nlohmann::json{{"type", "string"}, {"value", "Sam"}}));
    EXPECT_EQ(values["blob"], (nlohmann::json{{"type", "string"}, {"hex", "00ff"}}));
    // JSON has no number for NaN, so the value is the text "nan" while the type stays "float".
    EXPECT_EQ(values["broken"], (nlohmann::json{{"type", "float"}, {"value", "nan"}}));
    EXPECT_EQ(values["volume"]["type"], "float");
    // Looks at the raw text, since parsing would hide how the number was spelled. Widened to
    // double, 0.8f is about 0.80000001192, so printing it as a double would show those extra
    // digits. The newline in the pattern rules them out.
    EXPECT_NE(folder.Read(STORE).find("\"value\": 0.8\n"), std::string::npos)
        << "floats should be written in their short form, got " << folder.Read(STORE);
}

TEST_F(FilePreferenceBackendTest, SaveIsOnDiskBeforeItReturns) {
    auto store = Store();
    store->SetInt("coins", 55);
    ASSERT_TRUE(store->Save());
    // The store is still alive: a kill now must find the value in the file.
    EXPECT_EQ(IntIn(Backend().Load(), "coins"), 55);
}

TEST_F(FilePreferenceBackendTest, UnchangedStoreWritesNoFile) {
    {
        auto store = Store();
        // Both this call and the store's destruction at the end of the block are chances to write,
        // and neither may create a file when nothing was set.
        store->EndFrame();
    }
    EXPECT_EQ(folder.List(), std::vector<std::string>{});
}

TEST_F(FilePreferenceBackendTest, CreatesAMissingDataFolder) {
    const std::filesystem::path nested = folder / "a" / "b";
    Platform::FilePreferenceBackend backend(nested);
    ASSERT_TRUE(backend.Write(Version(1)));
    EXPECT_EQ(Platform::FilePreferenceBackend(nested).Load(), Version(1));
}

TEST_F(FilePreferenceBackendTest, FolderThatCannotBeCreatedIsLoggedAndWritesFail) {
    folder.Write("file", "not a folder");
    Platform::FilePreferenceBackend backend(folder / "file" / "sub");
    // Checked before Load and Write are called, so the line has to come from the constructor. The
    // later calls report through an empty snapshot and false.
    EXPECT_EQ(log.Count(LogLevel::Error, "PREFS: cannot create the data folder"), 1);
    EXPECT_TRUE(backend.Load().IsEmpty());
    EXPECT_FALSE(backend.Write(Version(1)));
}

// ---- Atomic writes and the backup ------------------------------------------------------

TEST_F(FilePreferenceBackendTest, WriteKeepsThePreviousVersionAsTheBackup) {
    WriteTwoVersions();
    EXPECT_EQ(Backend().Load(), Version(2));
    // The whole listing is compared, so a temporary file left under any name would fail the test.
    EXPECT_EQ(folder.List(), (std::vector<std::string>{STORE, BACKUP}))
        << "no temporary files should be left";
    std::filesystem::remove(folder / STORE);
    EXPECT_EQ(Backend().Load(), Version(1)) << "the backup should hold the version before";
}

TEST_F(FilePreferenceBackendTest, MissingStoreFileFallsBackToTheBackupWithAWarning) {
    WriteTwoVersions();
    std::filesystem::remove(folder / STORE);
    EXPECT_EQ(Backend().Load(), Version(1));
    // A missing store file is a warning and not an error, as there are no damaged bytes to report
    // or move aside.
    EXPECT_EQ(log.Count(LogLevel::Warning, "starting from the backup"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(FilePreferenceBackendTest, NothingStoredYetStartsEmptyWithoutComplaint) {
    EXPECT_TRUE(Backend().Load().IsEmpty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(FilePreferenceBackendTest, LeftoversOfAnInterruptedWriteAreHarmless) {
    WriteTwoVersions();
    // Half a document under the temporary name, as a kill in the middle of a write would leave it.
    folder.Write("prefs.json.tmp", "{\"format\":\"lift-pr");
    // This name shares its content with the store file, so writing into it would change the store
    // as well. The name has to be freed before it is used again.
    std::filesystem::create_hard_link(folder / STORE, folder / "prefs.json.bak.tmp");
    Platform::FilePreferenceBackend backend = Backend();
    EXPECT_EQ(backend.Load(), Version(2));
    ASSERT_TRUE(backend.Write(Version(3)));
    EXPECT_EQ(Backend().Load(), Version(3));
    EXPECT_EQ(folder.List(), (std::vector<std::string>{STORE, BACKUP}));
    std::filesystem::remove(folder / STORE);
    // The backup must be the version that was in the store file before the last write, and not one
    // of the leftovers.
    EXPECT_EQ(Backend().Load(), Version(2));
}

TEST_F(FilePreferenceBackendTest, FailedWriteKeepsThePreviousVersionAndIsLoggedOnce) {
    Platform::FilePreferenceBackend backend = Backend();
    ASSERT_TRUE(backend.Write(Version(1)));
    std::filesystem::create_directory(folder / "prefs.json.tmp");  // blocks the temporary file

    EXPECT_FALSE(backend.Write(Version(2)));
    EXPECT_FALSE(backend.Write(Version(3)));
    // Two writes have failed by now for the same reason, and both returned false, but only the
    // first may log.
    EXPECT_EQ(log.Count(LogLevel::Error, "prefs.json.tmp"), 1)
        << "the same failure should not be logged again";
    EXPECT_EQ(Backend().Load(), Version(1));

    std::filesystem::remove(folder / "prefs.json.tmp");
    // The same backend has to recover by itself once the obstacle is gone, and it says so at Info
    // level. Versions 2 and 3 never reached the disk, so the file goes from 1 straight to 4.
    EXPECT_TRUE(backend.Write(Version(4)));
    EXPECT_EQ(log.Count(LogLevel::Info, "works again"), 1);
    EXPECT_EQ(Backend().Load(), Version(4));
}

// ---- Damaged files ---------------------------------------------------------------------

const std::string GOOD_DOCUMENT =
    R"({"format":"lift-prefs","version":1,"values":{"coins":{"type":"int","value":5}}})";

// One way to damage a file. The name becomes part of a test name, so it may hold only letters,
// digits and underscores. The bytes are the whole file and may include nulls, hence a std::string.
struct DamagedCase {
    const char* name;
    std::string bytes;
    const char* problem;  // a part of the log line that says what was wrong
};

// GOOD_DOCUMENT must stay defined above this table, because dynamic initialization within a file
// runs in order of definition. DeeplyNested is balanced, 30000 brackets each way, and would
// exhaust the stack of a parser that recurses once per level. In BinaryGarbage the literal is
// split after "\x7f" because the E that follows would otherwise be read as another hex digit, and
// the length keeps the nulls.
const DamagedCase DAMAGED_CASES[] = {
    {"Empty", "", "empty"},
    {"OnlyWhitespace", "  \n\t\n", "blank"},
    {"Truncated", GOOD_DOCUMENT.substr(0, GOOD_DOCUMENT.size() / 2), "cut short"},
    {"NotJson", "coins=5\nname=Sam\n", "not JSON"},
    {"DeeplyNested", std::string(30000, '[') + std::string(30000, ']'), "not a JSON object"},
    {"TwoDocuments", GOOD_DOCUMENT + GOOD_DOCUMENT, "not JSON"},
    {"BinaryGarbage",
     std::string("\x7f"
                 "ELF\x02\x01\x00\x00\xff\xfe\x00{\"\x80",
                 15),
     "not JSON"},
    {"InvalidUtf8InJson",
     "{\"format\":\"lift-prefs\",\"version\":1,\"values\":{\"n\":{\"type\":\"string\",\"value\":"
     "\"\xff\"}}}",
     "not JSON"},
    {"TopLevelArray", "[1,2,3]", "not a JSON object"},
    {"OtherFormat", R"({"format":"other-game","version":1,"values":{}})", "\"format\""},
    {"NoFormat", R"({"version":1,"values":{}})", "\"format\""},
    {"NewerVersion", R"({"format":"lift-prefs","version":2,"values":{}})", "\"version\" is 2"},
    {"VersionAsText", R"({"format":"lift-prefs","version":"1","values":{}})", "\"version\""},
    {"ValuesNotAnObject", R"({"format":"lift-prefs","version":1,"values":[5]})", "\"values\""},
    {"NoValues", R"({"format":"lift-prefs","version":1})", "\"values\""},
};

// The tuple is a damage case and whether a good backup exists beside the damaged file.
class DamagedStoreFileTest : public FilePreferenceBackendTest,
                             public ::testing::WithParamInterface<std::tuple<DamagedCase, bool>> {};

TEST_P(DamagedStoreFileTest, IsMovedAsideLoggedOnceAndReplacedByTheBackupOrNothing) {
    const auto& [damaged, withBackup] = GetParam();
    // This leaves version 1 in the backup and version 2 in the store file. The next line
    // overwrites version 2, so version 1 is the only good copy left.
    if (withBackup) WriteTwoVersions();
    folder.Write(STORE, damaged.bytes);
    // Read after the setup and just before the load, so any difference found later was made by the
    // load.
    const std::string backupBytes = folder.Read(BACKUP);

    const PreferenceSnapshot loaded = Backend().Load();

    EXPECT_EQ(loaded, withBackup ? Version(1) : PreferenceSnapshot{})
        << "expected the backup's content or nothing";
    const std::vector<std::string> bad = BadFiles();
    ASSERT_EQ(bad.size(), 1u) << "the damaged file should be moved aside, not deleted";
    EXPECT_EQ(folder.Read(bad[0]), damaged.bytes) << "the damaged file should be kept as it was";
    // Load only frees the name. The store file does not exist again until the next Write, even
    // when the backup supplied the values.
    EXPECT_FALSE(std::filesystem::exists(folder / STORE));
    EXPECT_EQ(folder.Read(BACKUP), backupBytes) << "the backup must not be touched";

    ASSERT_EQ(log.Count(LogLevel::Error), 1) << "expected one error line";
    std::string line;
    // Exactly one error line was just asserted, so this finds it wherever other levels stand
    // around it.
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Error) line = l.text;
    EXPECT_EQ(line.rfind("PREFS: store file ", 0), 0u) << line;
    EXPECT_NE(line.find((folder / STORE).string()), std::string::npos) << line;
    EXPECT_NE(line.find(damaged.problem), std::string::npos)
        << "expected the problem \"" << damaged.problem << "\" in: " << line;
    // The line gives the full new path, so a reader of the log can find the kept file.
    EXPECT_NE(line.find("moved to " + (folder / bad[0]).string()), std::string::npos) << line;
    EXPECT_NE(line.find(withBackup ? "starting from the backup" : "starting empty"),
              std::string::npos)
        << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStoreFileTest,
                         ::testing::Combine(::testing::ValuesIn(DAMAGED_CASES), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<DamagedStoreFileTest::ParamType>& info) {
                             // Gives names such as Truncated_WithBackup and Truncated_NoBackup.
                             // They must be unique within the suite, which holds as long as no two
                             // cases share a name.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_WithBackup" : "_NoBackup");
                         });

TEST_F(FilePreferenceBackendTest, FolderInPlaceOfTheStoreFileIsMovedAside) {
    WriteTwoVersions();
    std::filesystem::remove(folder / STORE);
    // On Linux a directory can be opened for reading, so a successful open alone does not prove
    // that this is a file.
    std::filesystem::create_directory(folder / STORE);
    EXPECT_EQ(Backend().Load(), Version(1));
    EXPECT_EQ(BadFiles().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "not a regular file"), 1);
}

// Runs `load` as a user who may not read the store file: root reads any file, so as root
// it runs under another user id for the moment of the load.
template <typename F>
void WithoutReadRights(const TempFolder& folder, const char* file, F load) {
    // Mode 0 takes the rights from the owner as well, which is enough when the tests do not run as
    // root.
    ASSERT_EQ(::chmod((folder / file).c_str(), 0), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        // If the folder were private to root, the other user could not reach any file in it, and
        // the load would fail on the backup too instead of on this one file.
        ASSERT_EQ(::chmod(folder.GetPath().c_str(), 0755), 0);
        // Changes only the effective user id. The saved id stays root, which is what allows the
        // way back after the load.
        ASSERT_EQ(::seteuid(65534), 0);
    }
    load();
    // Must come before the chmod below, since only root or the file's owner may change its mode.
    if (root) ASSERT_EQ(::seteuid(0), 0);
    ::chmod((folder / file).c_str(), 0644);
}

TEST_F(FilePreferenceBackendTest, StoreFileThatCannotBeOpenedIsKeptAndNeverWrittenOver) {
    WriteTwoVersions();
    const std::string stored = folder.Read(STORE);
    // Load and Write must use the same backend, because the refusal to save rests on what its Load
    // met. By the time Write runs the file is readable again, so nothing else would stop it.
    Platform::FilePreferenceBackend backend = Backend();
    WithoutReadRights(folder, STORE, [&] { EXPECT_EQ(backend.Load(), Version(1)); });
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be opened"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "will not save over it"), 1);
    EXPECT_TRUE(BadFiles().empty()) << "a file that cannot be opened is not damaged";
    EXPECT_FALSE(backend.Write(Version(3))) << "the run plays on without saving over it";
    EXPECT_EQ(folder.Read(STORE), stored);
    EXPECT_EQ(Backend().Load(), Version(2)) << "once readable again, nothing was lost";
}

TEST_F(FilePreferenceBackendTest, BackupThatCannotBeOpenedIsNotReplaced) {
    WriteTwoVersions();
    const std::string backupText = folder.Read(BACKUP);
    std::filesystem::remove(folder / STORE);  // the backup is read when the store is missing
    Platform::FilePreferenceBackend backend = Backend();
    WithoutReadRights(folder, BACKUP, [&] { EXPECT_TRUE(backend.Load().IsEmpty()); });
    EXPECT_EQ(log.Count(LogLevel::Error, "backup file"), 1);
    EXPECT_TRUE(BadFiles(BACKUP).empty());
    // Two writes are needed. The first finds no store file to keep, and only the second has a
    // previous version, 3, that could take the backup's place.
    EXPECT_TRUE(backend.Write(Version(3)));
    EXPECT_TRUE(backend.Write(Version(4)));
    EXPECT_EQ(folder.Read(BACKUP), backupText);
}

TEST_F(FilePreferenceBackendTest, PreviousGenerationIsTheBackupAsLoadFoundIt) {
    WriteTwoVersions();
    Platform::FilePreferenceBackend backend = Backend();
    EXPECT_EQ(backend.Load(), Version(2));
    EXPECT_EQ(backend.GetPreviousString("name"), "player 1");
    EXPECT_EQ(backend.GetPreviousString("version"), std::nullopt) << "an int, not a string";
    EXPECT_EQ(backend.GetPreviousString("missing"), std::nullopt);
    // On disk this makes version 2 the backup in place of version 1, yet the backend keeps
    // answering from the backup that its Load read.
    ASSERT_TRUE(backend.Write(Version(3)));
    EXPECT_EQ(backend.GetPreviousString("name"), "player 1") << "later writes do not change it";
    // Started from the backup, there is no generation before it.
    std::filesystem::remove(folder / STORE);
    Platform::FilePreferenceBackend fromBackup = Backend();
    EXPECT_EQ(fromBackup.Load(), Version(2)) << "the backup is the previous write";
    EXPECT_EQ(fromBackup.GetPreviousString("name"), std::nullopt);
}

// ---- Values missing from a good store file --------------------------------------------

// The store file's text with `from` (a quoted key) replaced by `to`, one flipped bit.
void ReplaceInFile(const TempFolder& folder, const std::string& from, const std::string& to) {
    std::string text = folder.Read(STORE);
    const std::size_t at = text.find(from);
    // Has to stop here when the key is absent, as replace() would throw for a position of npos.
    ASSERT_NE(at, std::string::npos) << from << " in " << text;
    text.replace(at, from.size(), to);
    folder.Write(STORE, text);
}

TEST_F(FilePreferenceBackendTest, ValueUnderADamagedKeyNameIsTakenFromTheBackupWithOneLine) {
    {
        // After the two saves the backup holds "record 1" and the store file "record 2", while
        // onMusic is 0 in both.
        auto store = Store();
        store->SetString("anticheat_GameData", "record 1");
        store->SetInt("onMusic", 0);
        ASSERT_TRUE(store->Save());
        store->SetString("anticheat_GameData", "record 2");
        ASSERT_TRUE(store->Save());
    }
    // Each change flips a single bit, 'a' (0x61) to '`' (0x60) here and 'c' (0x63) to 'k' (0x6b)
    // below. The file stays well-formed JSON, so only a comparison with the backup can show that a
    // key is gone.
    ReplaceInFile(folder, "\"anticheat_GameData\"", "\"anticheat_GameDat`\"");
    ReplaceInFile(folder, "\"onMusic\"", "\"onMusik\"");
    {
        auto store = Store();
        EXPECT_EQ(store->GetString("anticheat_GameData"), "record 1")
            << "the record of the previous generation";
        // The default of 1 differs from the stored 0, so a value that was not restored would show.
        EXPECT_EQ(store->GetInt("onMusic", 1), 0);
        EXPECT_EQ(store->GetString("anticheat_GameDat`"), "record 2")
            << "the damaged key is kept for a look, not taken as the record";
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << "expected one error line";
        std::string line;
        for (const auto& l : log.Lines())
            if (l.level == LogLevel::Error) line = l.text;
        for (const char* part : {"PREFS: store file ", "lacks 2 values that its backup",
                                 "'anticheat_GameData'; 'onMusic'", "restored them from the backup",
                                 "keys only in the store file, kept as they are: "
                                 "'anticheat_GameDat`'; 'onMusik'"})
            EXPECT_NE(line.find(part), std::string::npos)
                << "expected \"" << part << "\" in: " << line;
        store->SetInt("coins", 5);
        // This save makes the damaged generation the backup, after which "record 1" exists only in
        // the new store file. The restored values must therefore be part of what gets saved.
        ASSERT_TRUE(store->Save());
    }
    auto store = Store();
    EXPECT_EQ(store->GetString("anticheat_GameData"), "record 1")
        << "the next save keeps it, so the backup's rotation does not lose it";
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "nothing more to restore";
}

TEST_F(FilePreferenceBackendTest, KeyDeletedOnPurposeIsNotBroughtBackFromTheBackup) {
    {
        auto store = Store();
        store->SetInt("kept", 1);
        store->SetInt("deleted", 2);
        ASSERT_TRUE(store->Save());
        store->DeleteKey("deleted");
        ASSERT_TRUE(store->Save());
    }
    // The backup still holds "deleted" and the store file does not, which looks just like a key
    // lost to damage. The "removed" list is what tells the two apart on the next load.
    EXPECT_EQ(nlohmann::json::parse(folder.Read(STORE))["removed"],
              nlohmann::json::array({"deleted"}));
    {
        auto store = Store();
        EXPECT_FALSE(store->HasKey("deleted"));
        EXPECT_EQ(store->GetInt("kept"), 1);
        // A real change, so that Save writes and the file without "deleted" becomes the backup.
        // From then on there is nothing to bring the key back from, and the list can go.
        store->SetInt("kept", 3);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_FALSE(nlohmann::json::parse(folder.Read(STORE)).contains("removed"))
        << "the backup no longer holds it either";
    EXPECT_FALSE(Store()->HasKey("deleted"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(FilePreferenceBackendTest,
       SymbolicLinkLoopInPlaceOfTheStoreFileIsMovedAsideAndSavingGoesOn) {
    WriteTwoVersions();
    std::filesystem::remove(folder / STORE);
    // The target is relative to the link's own folder, so the link resolves to itself and opening
    // it fails. That failure must not count as a file that cannot be opened, which would stop
    // saving for the whole run.
    std::filesystem::create_symlink(STORE, folder / STORE);  // a link to itself
    Platform::FilePreferenceBackend backend = Backend();
    EXPECT_EQ(backend.Load(), Version(1)) << "the backup, as for any damaged file";
    ASSERT_EQ(BadFiles().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / BadFiles()[0]))
        << "the link itself moved aside";
    EXPECT_EQ(log.Count(LogLevel::Error, "not a regular file: a loop of symbolic links"), 1);
    EXPECT_TRUE(backend.Write(Version(3))) << "the folder saves again";
    EXPECT_EQ(Backend().Load(), Version(3));
}

// Whatever an interrupted or meddled-with write left under the temporary names is replaced,
// never written through.
TEST_F(FilePreferenceBackendTest, LinksLeftUnderTheTemporaryNamesAreReplacedNotFollowed) {
    WriteTwoVersions();
    folder.Write("outside", "not ours");
    // Two kinds of leftover: this link leads to a real file that a write through it would change,
    // and the next is a loop that cannot be opened at all.
    std::filesystem::create_symlink(folder / "outside", folder / (std::string(STORE) + ".tmp"));
    std::filesystem::create_symlink(std::string(BACKUP) + ".tmp",
                                    folder / (std::string(BACKUP) + ".tmp"));
    Platform::FilePreferenceBackend backend = Backend();
    EXPECT_EQ(backend.Load(), Version(2));
    EXPECT_TRUE(backend.Write(Version(3)));
    EXPECT_EQ(folder.Read("outside"), "not ours");
    EXPECT_EQ(Backend().Load(), Version(3));

    // The write above has used up this temporary name, so it is free for a new link. This time the
    // loop stands in the way of the store file itself and not of the backup.
    std::filesystem::create_symlink(std::string(STORE) + ".tmp",
                                    folder / (std::string(STORE) + ".tmp"));
    EXPECT_TRUE(backend.Write(Version(4))) << "a loop of links there does not stop saving";
    EXPECT_EQ(Backend().Load(), Version(4));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(FilePreferenceBackendTest, FifoInPlaceOfTheStoreFileDoesNotBlockTheLoad) {
    WriteTwoVersions();
    std::filesystem::remove(folder / STORE);
    // Opening a FIFO for reading normally waits until some process opens it for writing. None does
    // here, so a plain open would hang the test.
    ASSERT_EQ(::mkfifo((folder / STORE).c_str(), 0644), 0);
    EXPECT_EQ(Backend().Load(), Version(1));
    EXPECT_EQ(BadFiles().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "not a regular file"), 1);
}

TEST_F(FilePreferenceBackendTest, OversizedFileIsMovedAside) {
    WriteTwoVersions();
    // One byte over the limit. A file of nothing but spaces would otherwise be reported as blank,
    // so the message also shows that the size is checked first.
    folder.Write(STORE, std::string(Platform::FilePreferenceBackend::MAX_FILE_SIZE + 1, ' '));
    EXPECT_EQ(Backend().Load(), Version(1));
    EXPECT_EQ(BadFiles().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "too large"), 1);
}

TEST_F(FilePreferenceBackendTest, DamagedBackupWithoutStoreFileIsMovedAsideToo) {
    folder.Write(BACKUP, "garbage");
    EXPECT_TRUE(Backend().Load().IsEmpty());
    ASSERT_EQ(BadFiles(BACKUP).size(), 1u);
    EXPECT_EQ(folder.Read(BadFiles(BACKUP)[0]), "garbage");
    EXPECT_EQ(log.Count(LogLevel::Error, "PREFS: backup file"), 1);
    // The total is one as well, so the missing store file adds no error of its own.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(FilePreferenceBackendTest, BothFilesDamagedAreBothKeptAndTheStoreStartsEmpty) {
    folder.Write(STORE, "{");
    folder.Write(BACKUP, "}");
    EXPECT_TRUE(Backend().Load().IsEmpty());
    EXPECT_EQ(BadFiles().size(), 1u);  // prefs.json.bad-*; the backup's starts prefs.json.bak.bad-
    EXPECT_EQ(BadFiles(BACKUP).size(), 1u);
    // The store file's line also says "starting empty", so the backup must already have been tried
    // by the time that line is logged.
    EXPECT_EQ(log.Count(LogLevel::Error, "starting empty"), 2);
}

TEST_F(FilePreferenceBackendTest, RepeatedDamageInOneSecondGetsDistinctNames) {
    for (int i = 0; i < 3; ++i) {
        folder.Write(STORE, "damaged " + std::to_string(i));
        Backend().Load();
    }
    const auto bad = BadFiles();
    ASSERT_EQ(bad.size(), 3u);
    std::set<std::string> contents;
    for (const auto& name : bad) contents.insert(folder.Read(name));
    // Compared as a set because the order of the names does not matter. Had one file replaced
    // another, one of the three texts would be missing.
    EXPECT_EQ(contents, (std::set<std::string>{"damaged 0", "damaged 1", "damaged 2"}));
}

TEST_F(FilePreferenceBackendTest, BackupContentSurvivesADamagedStoreFile) {
    WriteTwoVersions();
    folder.Write(STORE, "\x01\x02garbage");
    {
        auto store = Store();
        EXPECT_EQ(store->GetInt("version"), 1);
        // Adds to the values taken from the backup, so the save has to write old and new ones
        // together into a new store file.
        store->SetInt("coins", 9);
        ASSERT_TRUE(store->Save());
    }
    auto store = Store();
    EXPECT_EQ(store->GetInt("version"), 1);
    EXPECT_EQ(store->GetString("name"), "player 1");
    // Version 1 has volume 0.5 + 1 = 1.5, which a float holds exactly.
    EXPECT_EQ(store->GetFloat("volume"), 1.5f);
    EXPECT_EQ(store->GetInt("coins"), 9);
    ASSERT_EQ(BadFiles().size(), 1u);
    EXPECT_EQ(folder.Read(BadFiles()[0]), "\x01\x02garbage");
}

// ---- Damaged values in a good file ---------------------------------------------------

TEST_F(FilePreferenceBackendTest, DamagedValuesAreSkippedTheRestLoadedAndTheFileCopiedAside) {
    // Four good values and 13 bad ones. Three billion lies outside the 32-bit range, which ends at
    // 2147483647, and 1e300 fits a double but not a float. "abc" has an odd number of hex digits,
    // so its last byte is incomplete.
    const std::string text = R"({"format":"lift-prefs","version":1,"values":{
        "good int":    {"type":"int","value":7},
        "good float":  {"type":"float","value":2.5},
        "good string": {"type":"string","value":"ok"},
        "good hex":    {"type":"string","hex":"4869"},
        "int as text": {"type":"int","value":"12"},
        "int fraction":{"type":"int","value":1.5},
        "int too big": {"type":"int","value":3000000000},
        "int too low": {"type":"int","value":-3000000000},
        "float text":  {"type":"float","value":"fast"},
        "float huge":  {"type":"float","value":1e300},
        "no value":    {"type":"string"},
        "string num":  {"type":"string","value":5},
        "bad hex":     {"type":"string","hex":"zz"},
        "odd hex":     {"type":"string","hex":"abc"},
        "bool type":   {"type":"bool","value":true},
        "no type":     {"value":1},
        "not object":  12
    }})";
    folder.Write(STORE, text);

    const PreferenceSnapshot loaded = Backend().Load();

    std::vector<std::string> keys;
    for (const auto& e : loaded.entries) keys.push_back(e.key);
    // The entries come back sorted by key and not in the order of the text, where "good int"
    // stands first.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"good float", "good hex", "good int", "good string"}));
    // The hex digits 48 and 69 are the codes of 'H' and 'i'.
    EXPECT_EQ(TextIn(loaded, "good hex"), "Hi");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "skipped 13 unreadable values"), 1);
    EXPECT_EQ(folder.Read(STORE), text) << "the file itself stays until the next write";
    // Unlike a file that is unreadable as a whole, this one is copied and not moved, so the good
    // values also stay under the store's name.
    ASSERT_EQ(BadFiles().size(), 1u);
    EXPECT_EQ(folder.Read(BadFiles()[0]), text) << "the skipped values are kept in a copy";
}

}  // namespace
}  // namespace Engine
