// The preference file under a failing and crashing file layer: a step of a save fails, or
// the machine stops at it and loses or cuts short what had not reached the disk, at every
// step of the save and over many random seeds. After each, the store that loads is a whole
// generation, never older than the last save that was confirmed.
#include "platform/local/FilePreferenceBackend.h"
#include "tests/platform/CrashingStoreFiles.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

namespace Engine {
namespace {

using Testing::CrashingStoreFiles;
using Testing::SimulatedCrash;
using Fault = CrashingStoreFiles::Fault;

// Generation n: its number, and texts whose lengths change with it, so that a file cut
// short or mixed from two generations never reads as a whole one.
PreferenceSnapshot Generation(int n) {
    PreferenceSnapshot s;
    s.Set(PreferenceSnapshot::Entry::Int("generation", n));
    s.Set(PreferenceSnapshot::Entry::String("progress",
                                            std::string(40 + 37 * (n % 5), 'a' + n % 26)));
    s.Set(PreferenceSnapshot::Entry::Float("volume", 0.25f * static_cast<float>(n)));
    return s;
}

// Which generation `loaded` is whole, or none (empty is generation 0).
std::optional<int> WholeGeneration(const PreferenceSnapshot& loaded, int newest) {
    if (loaded.IsEmpty()) return 0;
    for (int n = 1; n <= newest; ++n)
        if (loaded == Generation(n)) return n;
    return std::nullopt;
}

class StoreFaultTest : public ::testing::Test {
protected:
    struct Outcome {
        long faults = 0;
        int worstLoss = 0;  // generations between the newest attempted and the one loaded
    };

    // Saves generations 1 ... `writes`; the fault falls at `step` of the save of generation
    // `faulty`. Then the machine reboots (after a crash: with what reached the disk), loads,
    // and must find a whole generation no older than the last confirmed save. Finally one
    // more save must work and load back.
    void Run(Fault fault, int writes, int faulty, long step, unsigned seed, bool cutShort,
             Outcome& outcome) {
        SCOPED_TRACE(::testing::Message()
                     << "fault " << static_cast<int>(fault) << " at step " << step << " of save "
                     << faulty << ", seed " << seed << (cutShort ? ", cut short" : ""));
        CrashingStoreFiles disk;
        int confirmed = 0;
        bool crashed = false;
        {
            Platform::FilePreferenceBackend backend(folder.GetPath(), "prefs.json", disk);
            backend.Load();
            for (int n = 1; n <= writes && !crashed; ++n) {
                if (n == faulty) disk.SetFault(fault, disk.GetSteps() + step);
                try {
                    if (backend.Write(Generation(n))) confirmed = n;
                } catch (const SimulatedCrash&) {
                    crashed = true;
                    ++outcome.faults;
                }
                if (n == faulty && !crashed) {
                    ++outcome.faults;
                    disk.SetFault(Fault::None, 0);
                }
            }
        }
        std::mt19937 random(seed);
        CrashingStoreFiles rebooted = crashed ? disk.Reboot(random, cutShort) : std::move(disk);
        Platform::FilePreferenceBackend backend(folder.GetPath(), "prefs.json", rebooted);
        const std::optional<int> loaded = WholeGeneration(backend.Load(), writes);
        ASSERT_TRUE(loaded.has_value()) << "the loaded store is not a whole generation";
        const int attempted = crashed ? std::min(faulty, writes) : writes;
        EXPECT_GE(*loaded, confirmed) << "older than the last confirmed save";
        EXPECT_LE(*loaded, attempted);
        outcome.worstLoss = std::max(outcome.worstLoss, attempted - *loaded);

        ASSERT_TRUE(backend.Write(Generation(writes + 1)));
        Platform::FilePreferenceBackend again(folder.GetPath(), "prefs.json", rebooted);
        EXPECT_EQ(WholeGeneration(again.Load(), writes + 1), writes + 1);
    }

    // The steps one save takes on a disk that already holds two generations.
    long StepsOfASave() {
        CrashingStoreFiles disk;
        Platform::FilePreferenceBackend backend(folder.GetPath(), "prefs.json", disk);
        backend.Load();
        backend.Write(Generation(1));
        backend.Write(Generation(2));
        const long before = disk.GetSteps();
        backend.Write(Generation(3));
        return disk.GetSteps() - before;
    }

    Testing::TempFolder folder;  // exists, stays empty: every file lives in the simulation
    ::Testing::RecordingLogSink log;
};

TEST_F(StoreFaultTest, EveryStepOfASaveFailsOrCrashesWithoutLosingAConfirmedSave) {
    const long steps = StepsOfASave();
    ASSERT_GT(steps, 8);
    Outcome outcome;
    unsigned seed = 1;
    for (Fault fault : {Fault::Fail, Fault::Crash})
        for (int faulty : {1, 2, 4})  // the first save, the first with a backup, a later one
            for (long step = 1; step <= steps; ++step)
                for (bool cutShort : {false, true})
                    for (int round = 0; round < (fault == Fault::Crash ? 6 : 1); ++round)
                        Run(fault, 4, faulty, step, seed++, cutShort, outcome);
    // Random saves, steps and losses beyond the table above.
    std::mt19937 random(20261223);
    for (int i = 0; i < 800; ++i) {
        const int writes = std::uniform_int_distribution<int>(1, 6)(random);
        const int faulty = std::uniform_int_distribution<int>(1, writes)(random);
        const long step = std::uniform_int_distribution<long>(1, steps + 2)(random);
        Run(i % 4 == 0 ? Fault::Fail : Fault::Crash, writes, faulty, step, seed++, i % 2 == 0,
            outcome);
    }
    EXPECT_LE(outcome.worstLoss, 1) << "a fall-back loses at most the save in progress";
    std::printf(
        "store faults: %ld simulated (failed steps and crashes) over %ld steps a save; "
        "worst loss %d write%s\n",
        outcome.faults, steps, outcome.worstLoss, outcome.worstLoss == 1 ? "" : "s");
}

}  // namespace
}  // namespace Engine
