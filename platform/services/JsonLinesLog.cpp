// The JSON-lines writer: opening the run's file, tidying the folder, writing on the thread.
#include "platform/services/JsonLinesLog.h"

#include "engine/Log.h"
#include "platform/services/ServiceFiles.h"
#include "platform/services/ServiceTime.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

namespace Platform {

namespace fs = std::filesystem;

namespace {

// Whether every line of the file is a JSON object. A file cut off in the middle of a line
// (a killed run) reads as damaged too: its last line is no object.
bool ReadsAsJsonLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
        if (!value.is_object()) return false;
    }
    return in.eof();
}

}  // namespace

JsonLinesLog::JsonLinesLog(JsonLinesLogOptions o) : options(std::move(o)) {
    options.keepFiles = std::max(options.keepFiles, 1);
    writer.Post([this] {
        Tidy();
        Open();
    });
}

JsonLinesLog::~JsonLinesLog() {
    writer.Post([this] {
        if (file) std::fclose(file);
        file = nullptr;
    });
    writer.WaitIdle();
}

std::string JsonLinesLog::FileName(std::int64_t unixMilliseconds) {
    const auto time = std::chrono::sys_time<std::chrono::milliseconds>(
        std::chrono::milliseconds(unixMilliseconds));
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    return fmt::format("{:%Y%m%dT%H%M%S}.{:03d}Z{}",
                       fmt::gmtime(std::chrono::system_clock::to_time_t(seconds)),
                       static_cast<int>((time - seconds).count()), EXTENSION);
}

void JsonLinesLog::Append(std::function<std::optional<std::string>()> makeLine,
                          std::function<void(bool written)> written) {
    writer.Post([this, makeLine = std::move(makeLine), written = std::move(written)] {
        std::optional<std::string> line = makeLine();
        if (!line) return;
        const bool ok = Write(*line);
        if (written) written(ok);
    });
}

void JsonLinesLog::Flush() {
    writer.Post([this] {
        if (file) std::fflush(file);
    });
    writer.WaitIdle();
}

fs::path JsonLinesLog::GetPath() const {
    std::lock_guard lock(pathMutex);
    return path;
}

void JsonLinesLog::Tidy() {
    std::error_code ec;
    fs::create_directories(options.folder, ec);
    std::vector<fs::path> runs;
    std::vector<fs::path> setAside;  // damaged files of earlier runs, kept for a look
    const std::string asideMark = std::string(EXTENSION) + ".bad-";
    // Stepped with error codes: a range-for would throw on a folder that fails mid-listing.
    std::error_code listError;
    for (fs::directory_iterator it(options.folder, listError), end; !listError && it != end;
         it.increment(listError)) {
        const fs::directory_entry& entry = *it;
        if (!entry.is_regular_file(ec)) continue;
        if (entry.path().filename().string().find(asideMark) != std::string::npos) {
            setAside.push_back(entry.path());
            continue;
        }
        if (entry.path().extension() != EXTENSION) continue;
        if (ReadsAsJsonLines(entry.path())) {
            runs.push_back(entry.path());
            continue;
        }
        std::string error;
        const fs::path aside = ServiceFiles::SetAside(entry.path(), error);
        if (aside.empty()) {
            Engine::Log::Warning("{}: {} is damaged and could not be set aside ({})", options.tag,
                                 entry.path().string(), error);
        } else {
            Engine::Log::Warning(
                "{}: {} is damaged (a line is not JSON); kept it as {} and left it out",
                options.tag, entry.path().string(), aside.string());
            setAside.push_back(aside);
        }
    }
    if (listError)
        Engine::Log::Warning(
            "{}: cannot list the folder {} ({}); the logs of earlier runs are left as they "
            "are (check the folder's permissions)",
            options.tag, options.folder.string(), listError.message());
    // Names start with the start time, so the oldest sort first. This run's file is one more;
    // the set-aside files are held to the same number, or every damaged run would stay.
    const auto removeOldest = [&](std::vector<fs::path>& files, std::size_t keep) {
        std::sort(files.begin(), files.end());
        for (std::size_t i = 0; files.size() > keep && i < files.size() - keep; ++i) {
            fs::remove(files[i], ec);
            if (ec)
                Engine::Log::Warning("{}: could not remove the old log {} ({})", options.tag,
                                     files[i].string(), ec.message());
        }
    };
    removeOldest(runs, static_cast<std::size_t>(options.keepFiles - 1));
    removeOldest(setAside, static_cast<std::size_t>(options.keepFiles));
}

void JsonLinesLog::Open() {
    const std::string name = FileName(ServiceTime::NowMilliseconds());
    fs::path candidate = options.folder / name;
    std::FILE* opened = nullptr;
    for (int n = 1; n < 100; ++n) {
        opened = std::fopen(candidate.c_str(), "wbx");  // never appends to another run's file
        if (opened || errno != EEXIST) break;
        candidate =
            options.folder / (fs::path(name).stem().string() + "-" + std::to_string(n) + EXTENSION);
    }
    if (!opened) {
        if (!openFailed)
            Engine::Log::Warning(
                "{}: cannot create a log in {} ({}); this run's records are not kept", options.tag,
                options.folder.string(), ServiceFiles::ErrorText(errno));
        openFailed = true;
        return;
    }
    file = opened;
    fileHasRecords = false;
    openFailed = false;
    std::lock_guard lock(pathMutex);
    path = candidate;
}

bool JsonLinesLog::Write(const std::string& line) {
    // A second try goes to a fresh file; a failing disk then costs this record, not a loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!file) Open();
        if (!file) return false;
        const bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() &&
                        std::fputc('\n', file) != EOF && std::fflush(file) == 0;
        if (ok) {
            fileHasRecords = true;
            writesFailing = false;
            return true;
        }
        const std::string reason = ServiceFiles::ErrorText(errno);
        std::fclose(file);
        file = nullptr;
        const fs::path failed = GetPath();
        std::string kept;
        if (fileHasRecords) {
            std::string error;
            const fs::path aside = ServiceFiles::SetAside(failed, error);
            kept =
                "; kept it as " + (aside.empty() ? "(not moved: " + error + ")" : aside.string());
        } else {
            // A fresh file that took nothing holds nothing to keep: a disk that refuses every
            // write must not fill the folder with empty files.
            std::error_code ec;
            fs::remove(failed, ec);
        }
        // One line per outage: a full disk would otherwise log once per record.
        if (!writesFailing)
            Engine::Log::Warning(
                "{}: writing {} failed ({}){}; starting a new file, records are lost while writes "
                "fail",
                options.tag, failed.string(), reason, kept);
        writesFailing = true;
    }
    return false;
}

}  // namespace Platform
