// The preference store as one JSON file, written atomically, read defensively.
//
// File format (UTF-8 JSON, keys in byte order, two-space indent):
//
//   {
//     "format": "lift-prefs",
//     "version": 1,
//     "removed": [ "old key" ],
//     "values": {
//       "blob":   { "type": "string", "hex": "00ff" },
//       "coins":  { "type": "int",    "value": 1200 },
//       "name":   { "type": "string", "value": "Sam" },
//       "volume": { "type": "float",  "value": 0.8 }
//     }
//   }
//
// - "int" values are JSON integers within the 32-bit signed range.
// - "float" values are JSON numbers, written as the shortest decimal that reads back as the
//   same float; NaN and the infinities, which JSON cannot hold, are the strings "nan",
//   "inf" and "-inf".
// - "string" values are in "value" when they are valid UTF-8; other byte strings are in
//   "hex" (two lowercase hex digits per byte) instead, so any bytes survive a round trip.
// - "removed" (only when not empty): the keys that the file this one replaced held and this
//   one drops on purpose (a deleted preference). Reading, a value that the backup holds and
//   the store file lacks is taken back from the backup unless its key is listed there: a key
//   name damaged in the file would otherwise lose its value unseen.
// - Members not listed here are ignored when reading.
//
// Reading: a file that is not a regular file, cannot be read through, is empty, cut short,
// not JSON, or has another "format", another "version" or no "values" object is damaged as
// a whole; it is renamed to <file>.bad-<unix time>[-n] and the backup is used instead. A
// file that cannot be opened at all (no permission) is not damaged: it is left where it is
// and never written over. The backup is read too, as the generation before the store file. A single
// value with an unknown type or a value that does not fit its type is skipped; the rest of the file
// is used and a copy of the file is kept under a .bad- name, so the skipped value is not lost when
// the file is next written.
#include "platform/local/FilePreferenceBackend.h"

#include "engine/Log.h"
#include "platform/local/ErrnoText.h"
#include "platform/local/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace Platform {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Entry = Engine::PreferenceSnapshot::Entry;
using Type = Engine::PreferenceSnapshot::Type;

constexpr const char* FORMAT_NAME = "lift-prefs";
constexpr int FORMAT_VERSION = 1;

// ---- Encoding --------------------------------------------------------------------------

std::string ToHex(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex.push_back(DIGITS[c >> 4]);
        hex.push_back(DIGITS[c & 0xF]);
    }
    return hex;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// The double that prints as the float's shortest decimal form when that form reads back
// as the same float (nearly always), else the float's exact value.
json FloatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[32];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0;
    const auto parsed = std::from_chars(buffer, printed.ptr, shortest);
    if (printed.ec == std::errc() && parsed.ec == std::errc() &&
        static_cast<float>(shortest) == value && std::signbit(shortest) == std::signbit(value))
        return shortest;
    return static_cast<double>(value);
}

json EntryToJson(const Entry& entry) {
    switch (entry.type) {
        case Type::Int:
            return {{"type", "int"}, {"value", entry.intValue}};
        case Type::Float:
            return {{"type", "float"}, {"value", FloatToJson(entry.floatValue)}};
        case Type::String:
            if (Engine::PreferenceSnapshot::IsUtf8(entry.text))
                return {{"type", "string"}, {"value", entry.text}};
            return {{"type", "string"}, {"hex", ToHex(entry.text)}};
    }
    return {};
}

// ---- Decoding --------------------------------------------------------------------------

// Fills `entry` from one member of "values", or returns what is wrong with it.
std::optional<std::string> DecodeEntry(const std::string& key, const json& item, Entry& entry) {
    if (!item.is_object()) return "not an object";
    const auto type = item.find("type");
    if (type == item.end() || !type->is_string()) return "no \"type\"";
    const auto value = item.find("value");
    const std::string& typeName = type->get_ref<const std::string&>();

    if (typeName == "int") {
        if (value == item.end() || !value->is_number_integer())
            return "int value is not an integer";
        constexpr auto MIN = std::numeric_limits<std::int32_t>::min();
        constexpr auto MAX = std::numeric_limits<std::int32_t>::max();
        if (value->is_number_unsigned()
                ? value->get<std::uint64_t>() > std::uint64_t{MAX}
                : value->get<std::int64_t>() < MIN || value->get<std::int64_t>() > MAX)
            return "int value is outside the 32-bit range";
        entry = Entry::Int(key, static_cast<std::int32_t>(value->get<std::int64_t>()));
        return std::nullopt;
    }
    if (typeName == "float") {
        if (value == item.end()) return "float value is missing";
        if (value->is_string()) {
            const std::string& text = value->get_ref<const std::string&>();
            constexpr float INF = std::numeric_limits<float>::infinity();
            if (text == "nan")
                entry = Entry::Float(key, std::numeric_limits<float>::quiet_NaN());
            else if (text == "inf")
                entry = Entry::Float(key, INF);
            else if (text == "-inf")
                entry = Entry::Float(key, -INF);
            else
                return "float value is not a number";
            return std::nullopt;
        }
        if (!value->is_number()) return "float value is not a number";
        // Beyond this, half a step past the largest float, a number would round to infinity.
        const double limit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
        const double number = value->get<double>();
        if (!(std::fabs(number) < limit)) return "float value is outside the float range";
        entry = Entry::Float(key, static_cast<float>(number));
        return std::nullopt;
    }
    if (typeName == "string") {
        if (value != item.end()) {
            if (!value->is_string()) return "string value is not a string";
            entry = Entry::String(key, value->get<std::string>());
            return std::nullopt;
        }
        const auto hex = item.find("hex");
        if (hex == item.end() || !hex->is_string()) return "string value is missing";
        std::optional<std::string> bytes = FromHex(hex->get_ref<const std::string&>());
        if (!bytes) return "string \"hex\" is not hex digits";
        entry = Entry::String(key, std::move(*bytes));
        return std::nullopt;
    }
    return "unknown type \"" + typeName + "\"";
}

struct ReadResult {
    // Unopenable: the file is there but this process may not open it (permissions, too many
    // open files, ...); its content may be fine, so it is neither used nor touched.
    enum class Status { Missing, Ok, Damaged, Unopenable };
    Status status = Status::Missing;
    std::string problem;  // what is wrong, when Damaged or Unopenable
    Engine::PreferenceSnapshot content;
    std::vector<std::string> skipped;  // "key: problem" of each value left out, when Ok
    std::vector<std::string> removed;  // "removed": keys the write of this file dropped, sorted
    std::string text;                  // the bytes read
};

void Decode(ReadResult& result) {
    using Status = ReadResult::Status;
    const std::string& text = result.text;
    result.status = Status::Damaged;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        result.problem = text.empty() ? "the file is empty" : "the file holds only blank space";
        return;
    }
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        result.problem = e.byte > text.size()
                             ? fmt::format("the JSON is cut short after {} bytes", text.size())
                             : fmt::format("not JSON: error at byte {} of {}", e.byte, text.size());
        return;
    } catch (const std::exception& e) {
        result.problem = fmt::format("not JSON: {}", e.what());
        return;
    }
    if (!document.is_object()) {
        result.problem = "not a JSON object";
        return;
    }
    const auto format = document.find("format");
    if (format == document.end() || *format != FORMAT_NAME) {
        result.problem = fmt::format("\"format\" is not \"{}\"", FORMAT_NAME);
        return;
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || *version != FORMAT_VERSION) {
        result.problem =
            fmt::format("\"version\" is {}, this build reads version {}",
                        version == document.end() ? "missing" : version->dump(), FORMAT_VERSION);
        return;
    }
    const auto values = document.find("values");
    if (values == document.end() || !values->is_object()) {
        result.problem = "no \"values\" object";
        return;
    }
    for (const auto& [key, item] : values->items()) {
        Entry entry;
        if (auto problem = DecodeEntry(key, item, entry))
            result.skipped.push_back(fmt::format("\"{}\": {}", key, *problem));
        else
            result.content.Set(std::move(entry));
    }
    // Only a guard against bringing keys back: a list that is not one is as good as none.
    if (const auto removed = document.find("removed");
        removed != document.end() && removed->is_array()) {
        for (const json& key : *removed)
            if (key.is_string()) result.removed.push_back(key.get<std::string>());
        std::sort(result.removed.begin(), result.removed.end());
    }
    result.status = Status::Ok;
}

// ---- Files -----------------------------------------------------------------------------

ReadResult ReadFile(StoreFiles& files, const fs::path& path) {
    using Status = ReadResult::Status;
    ReadResult result;
    // Not blocking: opening a FIFO for reading would wait for a writer that never comes.
    const int fd = files.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        if (fd == -ENOENT) return result;
        // A loop of symbolic links, a socket or a device without a driver is no store file,
        // whoever may open it: it is damaged, not merely out of reach.
        if (fd == -ELOOP || fd == -ENXIO || fd == -ENODEV) {
            result.status = Status::Damaged;
            result.problem = fd == -ELOOP ? "not a regular file: a loop of symbolic links"
                                          : "not a regular file: " + ErrnoText(-fd);
            return result;
        }
        result.status = Status::Unopenable;
        result.problem = ErrnoText(-fd);
        return result;
    }
    struct stat info {};
    if (files.Fstat(fd, info) != 0 || !S_ISREG(info.st_mode)) {
        files.Close(fd);
        result.status = Status::Damaged;
        result.problem = "not a regular file";
        return result;
    }
    files.SetBlocking(fd);
    if (static_cast<std::size_t>(info.st_size) > FilePreferenceBackend::MAX_FILE_SIZE) {
        files.Close(fd);
        result.status = Status::Damaged;
        result.problem = fmt::format("{} bytes is too large for a store file", info.st_size);
        return result;
    }
    // Reads to the end rather than trusting the size, which can change under us.
    std::string& text = result.text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = files.Read(fd, buffer, sizeof buffer);
        if (n < 0) {
            files.Close(fd);
            result.status = Status::Damaged;
            result.problem = "read failed: " + ErrnoText(static_cast<int>(-n));
            return result;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > FilePreferenceBackend::MAX_FILE_SIZE) {
            files.Close(fd);
            result.status = Status::Damaged;
            result.problem = "too large for a store file";
            return result;
        }
    }
    files.Close(fd);
    Decode(result);
    return result;
}

bool Exists(StoreFiles& files, const fs::path& path) {
    return files.Lstat(path.c_str()) == 0;
}

// A free <path>.bad-<unix time>[-n] name.
fs::path FreeBadName(StoreFiles& files, const fs::path& path) {
    const std::string base = path.string() + ".bad-" + std::to_string(std::time(nullptr));
    fs::path candidate = base;
    for (int n = 1; Exists(files, candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// 0, or the -errno of the write that failed (-EIO for a write that wrote nothing).
int WriteAll(StoreFiles& files, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = files.Write(fd, bytes.data(), bytes.size());
        if (n < 0) return static_cast<int>(n);
        if (n == 0) return -EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Writes `bytes` whole to the open `fd`, has them reach the disk and closes it (also when a
// step failed): 0, or the -errno of the first step that failed.
int WriteDurablyAndClose(StoreFiles& files, int fd, std::string_view bytes) {
    int result = WriteAll(files, fd, bytes);
    if (result == 0) result = files.Fsync(fd);
    const int closed = files.Close(fd);
    return result == 0 ? closed : result;
}

// Renames a damaged file out of the way. Returns the new name, or "" and the reason.
fs::path MoveAside(StoreFiles& files, const fs::path& path, std::string& error) {
    const fs::path target = FreeBadName(files, path);
    if (const int result = files.Rename(path.c_str(), target.c_str()); result != 0) {
        error = ErrnoText(-result);
        return {};
    }
    return target;
}

// Keeps a copy of `bytes` (a file we still use but could not read whole) under a .bad- name.
fs::path CopyAside(StoreFiles& files, const fs::path& path, std::string_view bytes,
                   std::string& error) {
    const fs::path target = FreeBadName(files, path);
    const int fd = files.Open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText(-fd);
        return {};
    }
    if (const int result = WriteDurablyAndClose(files, fd, bytes); result != 0) {
        error = ErrnoText(-result);
        return {};
    }
    return target;
}

std::vector<std::string> KeysOf(const Engine::PreferenceSnapshot& snapshot) {
    std::vector<std::string> keys;
    keys.reserve(snapshot.Size());
    for (const Entry& entry : snapshot.entries) keys.push_back(entry.key);
    return keys;
}

std::vector<std::string> Quoted(const std::vector<std::string>& keys) {
    std::vector<std::string> quoted;
    quoted.reserve(keys.size());
    for (const std::string& key : keys) quoted.push_back("'" + key + "'");
    return quoted;
}

struct Restoration {
    std::vector<std::string> restored;  // keys put back from the previous generation
    std::vector<std::string> unknown;   // keys of the store file the previous one lacks
};

// Puts back into `main` every value of the previous generation that the store file lacks
// although its writer did not drop it on purpose (the file's "removed" list): one damaged
// byte in a key name would otherwise lose the value under it without a word, and the next
// write would rotate the backup that still holds it away.
Restoration RestoreMissing(ReadResult& main, const Engine::PreferenceSnapshot& previous) {
    Restoration result;
    std::vector<Entry> missing;
    for (const Entry& entry : previous.entries)
        if (!main.content.Find(entry.key) &&
            !std::binary_search(main.removed.begin(), main.removed.end(), entry.key)) {
            result.restored.push_back(entry.key);
            missing.push_back(entry);
        }
    if (missing.empty()) return result;
    for (const Entry& entry : main.content.entries)
        if (!previous.Find(entry.key)) result.unknown.push_back(entry.key);
    // One merge of the two sorted lists, not an insertion each: a file holding nothing and a
    // backup holding many values must not make the start-up quadratic.
    std::vector<Entry> merged;
    merged.reserve(main.content.entries.size() + missing.size());
    std::merge(std::make_move_iterator(main.content.entries.begin()),
               std::make_move_iterator(main.content.entries.end()),
               std::make_move_iterator(missing.begin()), std::make_move_iterator(missing.end()),
               std::back_inserter(merged),
               [](const Entry& a, const Entry& b) { return a.key < b.key; });
    main.content.entries = std::move(merged);
    return result;
}

std::string JoinSkipped(const std::vector<std::string>& skipped) {
    constexpr std::size_t SHOWN = 3;
    std::string text;
    for (std::size_t i = 0; i < skipped.size() && i < SHOWN; ++i) {
        if (i > 0) text += "; ";
        text += skipped[i];
    }
    if (skipped.size() > SHOWN) text += fmt::format("; and {} more", skipped.size() - SHOWN);
    return text;
}

}  // namespace

// ---- FilePreferenceBackend -------------------------------------------------------------

FilePreferenceBackend::FilePreferenceBackend(fs::path folderIn, std::string fileName,
                                             StoreFiles& files)
    : files(files),
      folder(std::move(folderIn)),
      path(folder / fileName),
      backupPath(folder / (fileName + ".bak")),
      tempPath(folder / (fileName + ".tmp")),
      backupTempPath(folder / (fileName + ".bak.tmp")) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        Engine::Log::Error(
            "PREFS: cannot create the data folder {} ({}); preferences will not be saved "
            "(choose another folder with --data-dir)",
            folder.string(), error.message());
}

Engine::PreferenceSnapshot FilePreferenceBackend::Load() {
    using Status = ReadResult::Status;
    try {
        ReadResult main = ReadFile(files, path);
        ReadResult* used = &main;
        // The backup is read in any case: when the store file is used, the backup is the
        // generation before it, which a damaged value inside the store can be recovered from.
        ReadResult backup = ReadFile(files, backupPath);
        if (main.status != Status::Ok) {
            used = &backup;
        } else {
            if (backup.status == Status::Ok) previous = std::move(backup.content);
            // Replaced by the next write, as it would be anyway; not worth a .bad- copy.
            if (backup.status == Status::Damaged) backup.status = Status::Missing;
        }
        const bool backupOk = backup.status == Status::Ok;

        if (main.status == Status::Unopenable) {
            // Whatever it holds is still there; writing over it could throw away progress
            // that was never damaged, so this run does not save.
            keepStoreFile = true;
            Engine::Log::Error(
                "PREFS: store file {} cannot be opened ({}); it is left as it is and this "
                "run will not save over it; {} (give this user read and write rights "
                "to the file, or choose another folder with --data-dir)",
                path.string(), main.problem,
                backupOk ? "playing on from the backup " + backupPath.string()
                         : std::string("playing on from an empty store"));
        }
        if (backup.status == Status::Unopenable) {
            keepBackupFile = true;
            Engine::Log::Error(
                "PREFS: backup file {} cannot be opened ({}); it is left as it is and "
                "will not be replaced",
                backupPath.string(), backup.problem);
        }
        if (main.status == Status::Damaged) {
            std::string error;
            const fs::path moved = MoveAside(files, path, error);
            const std::string next =
                backupOk ? "starting from the backup " + backupPath.string() : "starting empty";
            if (!moved.empty())
                Engine::Log::Error("PREFS: store file {} unreadable ({}), moved to {}; {}",
                                   path.string(), main.problem, moved.string(), next);
            else
                Engine::Log::Error(
                    "PREFS: store file {} unreadable ({}) and could not be moved aside "
                    "({}); {}",
                    path.string(), main.problem, error, next);
        }
        if (backup.status == Status::Damaged) {
            std::string error;
            const fs::path moved = MoveAside(files, backupPath, error);
            if (!moved.empty())
                Engine::Log::Error(
                    "PREFS: backup file {} unreadable ({}), moved to {}; starting empty",
                    backupPath.string(), backup.problem, moved.string());
            else
                Engine::Log::Error(
                    "PREFS: backup file {} unreadable ({}) and could not be moved aside "
                    "({}); starting empty",
                    backupPath.string(), backup.problem, error);
        }
        if (main.status == Status::Missing && backupOk)
            Engine::Log::Warning("PREFS: store file {} missing; starting from the backup {}",
                                 path.string(), backupPath.string());
        if (main.status == Status::Missing && backup.status == Status::Missing)
            Engine::Log::Info("PREFS: no store file at {} yet; starting empty", path.string());

        if (used->status != Status::Ok) return {};
        const fs::path& usedPath = used == &main ? path : backupPath;
        // What is on disk under the store file's name, for the next write's "removed" list.
        writtenKeys = KeysOf(used->content);
        if (used == &main) {
            const Restoration restoration = RestoreMissing(main, previous);
            const std::size_t n = restoration.restored.size();
            if (n > 0)
                Engine::Log::Error(
                    "PREFS: store file {} lacks {} value{} that its backup {} holds ({}), as "
                    "when a key name in the file is damaged; restored {} from the backup{}",
                    path.string(), n, n == 1 ? "" : "s", backupPath.string(),
                    JoinSkipped(Quoted(restoration.restored)), n == 1 ? "it" : "them",
                    restoration.unknown.empty()
                        ? std::string()
                        : "; keys only in the store file, kept as they are: " +
                              JoinSkipped(Quoted(restoration.unknown)));
        }
        if (!used->skipped.empty()) {
            std::string error;
            const fs::path copy = CopyAside(files, usedPath, used->text, error);
            Engine::Log::Error(
                "PREFS: store file {}: skipped {} unreadable value{} ({}); {}; the other "
                "values are loaded",
                usedPath.string(), used->skipped.size(), used->skipped.size() == 1 ? "" : "s",
                JoinSkipped(used->skipped),
                copy.empty() ? "could not keep a copy of the file (" + error + ")"
                             : "kept a copy of the file as " + copy.string());
        }
        Engine::Log::Info("PREFS: loaded {} value{} from {}", used->content.Size(),
                          used->content.Size() == 1 ? "" : "s", usedPath.string());
        return std::move(used->content);
    } catch (const std::exception& e) {
        Engine::Log::Error("PREFS: could not load the store from {} ({}); starting empty",
                           path.string(), e.what());
        return {};
    }
}

std::optional<std::string> FilePreferenceBackend::GetPreviousString(std::string_view key) const {
    const Entry* entry = previous.Find(key);
    if (!entry || entry->type != Type::String) return std::nullopt;
    return entry->text;
}

bool FilePreferenceBackend::Fail(std::string message) {
    if (message != lastWriteError) Engine::Log::Error("PREFS: {}", message);
    lastWriteError = std::move(message);
    return false;
}

bool FilePreferenceBackend::Write(const Engine::PreferenceSnapshot& snapshot) {
    if (keepStoreFile)
        return Fail(
            fmt::format("not saving: the store file {} could not be opened at start and "
                        "is kept as it is",
                        path.string()));
    std::string text;
    std::vector<std::string> keys;
    try {
        json values = json::object();
        for (const Entry& entry : snapshot.entries) {
            // The store never lets such a key in; a snapshot built elsewhere might.
            if (!Engine::PreferenceSnapshot::IsUtf8(entry.key)) continue;
            values[entry.key] = EntryToJson(entry);
            keys.push_back(entry.key);
        }
        json document = {
            {"format", FORMAT_NAME}, {"version", FORMAT_VERSION}, {"values", std::move(values)}};
        // The keys of the file this one replaces (and so of the next backup) that it drops:
        // without the list the next Load would take their absence for damage.
        std::vector<std::string> removed;
        std::set_difference(writtenKeys.begin(), writtenKeys.end(), keys.begin(), keys.end(),
                            std::back_inserter(removed));
        if (!removed.empty()) document["removed"] = std::move(removed);
        text = document.dump(2);
        text.push_back('\n');
    } catch (const std::exception& e) {
        return Fail(fmt::format("could not encode the store for {} ({})", path.string(), e.what()));
    }

    // 1. The new version, complete and on disk, under the temporary name: made afresh, so
    // that whatever was left there (a link to another file, a loop of links) is replaced
    // rather than written through or in the way.
    files.Unlink(tempPath.c_str());
    const int fd =
        files.Open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail(fmt::format("could not create {} ({}); preferences are not saved",
                                tempPath.string(), ErrnoText(-fd)));
    if (const int result = WriteDurablyAndClose(files, fd, text); result != 0) {
        files.Unlink(tempPath.c_str());
        return Fail(fmt::format("could not write {} ({}); preferences are not saved",
                                tempPath.string(), ErrnoText(-result)));
    }

    // 2. The current version becomes the backup. A second name for the same file keeps the
    // store file in place the whole time; where hard links are not supported, the file is
    // renamed instead and for a moment only the backup exists, which Load falls back to.
    if (!keepBackupFile && Exists(files, path)) {
        files.Unlink(backupTempPath.c_str());
        if (files.Link(path.c_str(), backupTempPath.c_str()) == 0) {
            if (const int renamed = files.Rename(backupTempPath.c_str(), backupPath.c_str());
                renamed != 0) {
                Engine::Log::Warning("PREFS: could not update the backup {} ({})",
                                     backupPath.string(), ErrnoText(-renamed));
                files.Unlink(backupTempPath.c_str());
            }
        } else if (const int renamed = files.Rename(path.c_str(), backupPath.c_str());
                   renamed != 0) {
            Engine::Log::Warning("PREFS: could not update the backup {} ({})", backupPath.string(),
                                 ErrnoText(-renamed));
        }
    }

    // 3. The new version takes the store file's name, and the folder's entries reach disk.
    if (const int renamed = files.Rename(tempPath.c_str(), path.c_str()); renamed != 0) {
        files.Unlink(tempPath.c_str());
        return Fail(fmt::format("could not rename {} to {} ({}); preferences are not saved",
                                tempPath.string(), path.string(), ErrnoText(-renamed)));
    }
    writtenKeys = std::move(keys);
    const int dirFd = files.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        const int synced = files.Fsync(dirFd);
        files.Close(dirFd);
        if (synced != 0 && synced != -EINVAL)  // some file systems refuse
            return Fail(
                fmt::format("could not sync the folder {} ({}); the last change may be "
                            "lost on power failure",
                            folder.string(), ErrnoText(-synced)));
    }

    if (!lastWriteError.empty()) {
        Engine::Log::Info("PREFS: writing {} works again", path.string());
        lastWriteError.clear();
    }
    return true;
}

}  // namespace Platform
