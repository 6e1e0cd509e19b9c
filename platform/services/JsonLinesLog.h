// A log of JSON lines in a folder of the data folder, one file per run named after the
// run's start time (UTC), written on its own thread. At start it sets aside files that do
// not read as JSON lines (".bad-<time>"), removes the oldest runs beyond the files to
// keep and holds the set-aside files to that number too. A write that fails sets the file
// aside (an empty one is removed) and starts a new one, with one warning per outage. Used
// by the analytics and attribution back ends.
#pragma once

#include "engine/WorkerThread.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace Platform {

struct JsonLinesLogOptions {
    std::filesystem::path folder;
    // Subsystem tag of its log lines, e.g. "ANALYTICS".
    std::string tag = "LOG";
    // Run files kept, this run's included (at least 1).
    int keepFiles = 30;
};

class JsonLinesLog {
public:
    static constexpr const char* EXTENSION = ".jsonl";

    explicit JsonLinesLog(JsonLinesLogOptions options);
    // Writes what is still queued, then closes the file.
    ~JsonLinesLog();
    JsonLinesLog(const JsonLinesLog&) = delete;
    JsonLinesLog& operator=(const JsonLinesLog&) = delete;

    // Any thread; returns at once. `makeLine` runs on the writer thread and answers the
    // line (without its line feed), or none to write nothing. `written`, when given, is
    // told on the writer thread whether a line it made reached the file.
    void Append(std::function<std::optional<std::string>()> makeLine,
                std::function<void(bool written)> written = {});
    // Blocks until everything appended before has been written and flushed to the file.
    void Flush();
    // This run's file; empty until the writer opened one (Flush first) or when none could be.
    std::filesystem::path GetPath() const;
    // The file name a run started at `unixMilliseconds` gets, e.g. "20261223T164000.123Z.jsonl".
    static std::string FileName(std::int64_t unixMilliseconds);

private:
    void Open();
    void Tidy();
    // Whether the line reached the file.
    bool Write(const std::string& line);

    JsonLinesLogOptions options;
    mutable std::mutex pathMutex;
    std::filesystem::path path;
    std::FILE* file = nullptr;    // writer thread only
    bool openFailed = false;      // writer thread only
    bool fileHasRecords = false;  // writer thread only: a line went into `file`
    bool writesFailing = false;   // writer thread only: the last write failed
    Engine::WorkerThread writer;  // last: stops before the state above goes
};

}  // namespace Platform
