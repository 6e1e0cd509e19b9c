// What logging an analytics event costs the main thread with the desktop back end (the
// check and the file write run on the log's own thread), alone and through the SDK's
// fan-out entry point.
#include "platform/services/DesktopAnalytics.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::filesystem::path BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lift-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void BM_AnalyticsLogEvent(benchmark::State& state) {
    const std::filesystem::path folder = BenchFolder();
    {
        Platform::DesktopAnalytics analytics(folder, 2);
        for (auto _ : state) analytics.LogEvent("ad_show_rewarded", {{"success", std::int64_t{1}}});
        analytics.Flush();  // after the timed loop: the writer's work is not the main thread's
        state.counters["written"] =
            static_cast<double>(analytics.GetWrittenCounts()["ad_show_rewarded"]);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnalyticsLogEvent);

}  // namespace
