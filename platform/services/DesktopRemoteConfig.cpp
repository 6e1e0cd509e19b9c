// Remote values from a file or an HTTP(S) URL, with the cache of the last good document.
#include "platform/services/DesktopRemoteConfig.h"

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "platform/services/HttpFetcher.h"
#include "platform/services/ServiceFiles.h"
#include "platform/services/ServiceTime.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace Platform {

namespace fs = std::filesystem;

namespace {

bool IsUrl(const std::string& source) {
    const auto lower = [&](std::size_t n) {
        std::string head = source.substr(0, n);
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return head;
    };
    return lower(7) == "http://" || lower(8) == "https://";
}

// The file's text, or none with `error` set; larger than `maxBytes` counts as an error.
std::optional<std::string> ReadFile(const fs::path& path, std::size_t maxBytes,
                                    std::string& error) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string() + ": " + ec.message();
        return std::nullopt;
    }
    if (size > maxBytes) {
        error = fmt::format("{} is larger than the size limit ({} bytes)", path.string(), maxBytes);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    return text.str();
}

// Collects the values of one flat JSON object. The library keeps no number's text in a
// parsed document and would write 1e14 back as 100000000000000.0: a float arrives here
// with the text the document holds, and an integer's text is its decimal form (the library
// hands over integers written with a minus sign as signed, the others as unsigned, so a
// signed 0 was written -0).
class FlatDocument final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::map<std::string, std::string> values;
    std::string error;

    bool null() override { return NotAValue(); }
    bool boolean(bool value) override { return Value(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override {
        return Value(value == 0 ? "-0" : std::to_string(value));
    }
    bool number_unsigned(number_unsigned_t value) override { return Value(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return Value(text); }
    bool string(string_t& value) override { return Value(std::move(value)); }
    bool binary(binary_t&) override { return NotAValue(); }
    bool start_object(std::size_t) override {
        if (depth != 0) return NotAValue();
        depth = 1;
        return true;
    }
    bool key(string_t& name) override {
        lastKey = std::move(name);
        return true;
    }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return NotAValue(); }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        error = "the document is not JSON";
        return false;
    }

private:
    bool Value(std::string text) {
        if (depth != 1) return NotAValue();
        values[lastKey] = std::move(text);
        return true;
    }
    bool NotAValue() {
        error = depth == 0 ? "the document is not one JSON object of key/value texts"
                           : fmt::format("the value of '{}' is not a text, a number or a bool",
                                         Engine::Utf8::Excerpt(lastKey));
        return false;
    }

    int depth = 0;  // objects open; values count only directly inside the first
    std::string lastKey;
};

// The cache file: one line of JSON naming the source and the time of the fetch, then the
// document exactly as the source sent it, so it reads back under the source's own limit.
constexpr std::size_t CACHE_HEADER_BYTES = 16 * 1024;

struct CachedDocument {
    std::string source;
    std::int64_t fetchedAtMs = 0;
    std::map<std::string, std::string> values;
};

std::optional<CachedDocument> ReadCache(const std::string& text, std::size_t maxBytes,
                                        std::string& error) {
    // Earlier versions wrote one object whose "values" held every value as a text.
    const nlohmann::json whole = nlohmann::json::parse(text, nullptr, false);
    const bool earlier = whole.is_object() && whole.contains("values");
    const std::size_t newline = text.find('\n');
    const nlohmann::json header =
        earlier ? whole : nlohmann::json::parse(text.substr(0, newline), nullptr, false);
    if (!header.is_object() || !header.value("source", nlohmann::json()).is_string() ||
        !header.value("fetchedAtMs", nlohmann::json()).is_number_integer() ||
        (!earlier && newline == std::string::npos)) {
        error = "it is not a cache this game wrote";
        return std::nullopt;
    }
    const std::string document = earlier ? whole["values"].dump() : text.substr(newline + 1);
    if (!earlier && document.size() > maxBytes) {
        error = fmt::format("its document is larger than the size limit ({} bytes)", maxBytes);
        return std::nullopt;
    }
    std::optional<std::map<std::string, std::string>> values =
        DesktopRemoteConfig::ParseDocument(document, error);
    if (!values) return std::nullopt;
    return CachedDocument{header["source"].get<std::string>(),
                          header["fetchedAtMs"].get<std::int64_t>(), std::move(*values)};
}

// A source as a log line shows it: a URL without its credentials, query or fragment.
std::string ForLog(const std::string& source) {
    return IsUrl(source) ? HttpFetcher::ForLog(source) : source;
}

}  // namespace

DesktopRemoteConfig::DesktopRemoteConfig(DesktopRemoteConfigOptions o) : options(std::move(o)) {
    worker.Post([this] { LoadCache(); });
}

DesktopRemoteConfig::~DesktopRemoteConfig() {
    stopping = true;
}

std::optional<std::map<std::string, std::string>> DesktopRemoteConfig::ParseDocument(
    const std::string& text, std::string& error) {
    // Syntax first, so that a document cut short says so whatever its shape.
    if (!nlohmann::json::accept(text)) {
        error = "the document is not JSON";
        return std::nullopt;
    }
    FlatDocument document;
    if (!nlohmann::json::sax_parse(text, &document)) {
        error = document.error;
        return std::nullopt;
    }
    return std::move(document.values);
}

void DesktopRemoteConfig::LoadCache() {
    if (options.cacheFile.empty()) return;
    // Only a cache that is not there at all is no cache; anything else at its name that
    // cannot be read (a loop of symbolic links, say) is damaged and set aside below.
    std::error_code ec;
    if (fs::symlink_status(options.cacheFile, ec).type() == fs::file_type::not_found) return;
    std::string error;
    std::optional<CachedDocument> cache;
    if (const std::optional<std::string> text =
            ReadFile(options.cacheFile, options.maxBytes + CACHE_HEADER_BYTES, error))
        cache = ReadCache(*text, options.maxBytes, error);
    if (!cache) {
        std::string moveError;
        const fs::path aside = ServiceFiles::SetAside(options.cacheFile, moveError);
        Engine::Log::Warning(
            "REMOTE: the cached remote configuration {} is damaged ({}); kept it as {} and "
            "starting without "
            "one",
            options.cacheFile.string(), error,
            aside.empty() ? "(not moved: " + moveError + ")" : aside.string());
        cachedSource.clear();
        cachedAtMs = 0;
        return;
    }
    cachedSource = std::move(cache->source);
    cachedAtMs = cache->fetchedAtMs;
    values.SetActive(std::move(cache->values));
}

void DesktopRemoteConfig::SaveCache(const std::string& document) {
    if (options.cacheFile.empty()) return;
    const nlohmann::json header{{"source", cachedSource}, {"fetchedAtMs", cachedAtMs}};
    std::string text = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() >= CACHE_HEADER_BYTES) {
        Engine::Log::Warning(
            "REMOTE: the fetched values are in force but not cached: the source's name is longer "
            "than {} bytes",
            CACHE_HEADER_BYTES);
        return;
    }
    text += '\n';
    text += document;
    std::error_code ec;
    fs::create_directories(options.cacheFile.parent_path(), ec);
    const std::string error = ServiceFiles::WriteAtomically(options.cacheFile, text);
    if (!error.empty())
        Engine::Log::Warning("REMOTE: the fetched values are in force but not cached: {}", error);
}

void DesktopRemoteConfig::CheckDependencies(
    std::function<void(Engine::ServiceDependencyStatus)> then) {
    worker.Post([then = std::move(then)] { then(Engine::ServiceDependencyStatus::Available); });
}

void DesktopRemoteConfig::SetConfigSettings(const Engine::RemoteConfigSettings& s,
                                            Continuation then) {
    worker.Post([this, s, then = std::move(then)] {
        settings = s;
        then(Engine::ServiceTaskResult::Done());
    });
}

void DesktopRemoteConfig::SetDefaults(std::map<std::string, std::string> defaults,
                                      Continuation then) {
    worker.Post([this, defaults = std::move(defaults), then = std::move(then)]() mutable {
        values.SetDefaults(std::move(defaults));
        then(Engine::ServiceTaskResult::Done());
    });
}

void DesktopRemoteConfig::FetchAndActivate(Continuation then) {
    worker.Post([this, then = std::move(then)] { then(Fetch()); });
}

Engine::ServiceTaskResult DesktopRemoteConfig::Fetch() {
    if (stopping) return Engine::ServiceTaskResult::Failed("the game is ending");
    if (options.source.empty())
        return Engine::ServiceTaskResult::Failed("no remote configuration source is set");
    const std::int64_t now = ServiceTime::NowMilliseconds();
    if (cachedSource == options.source && cachedAtMs > 0 && now >= cachedAtMs &&
        now - cachedAtMs < settings.minimumFetchInterval.count()) {
        Engine::Log::Debug("REMOTE: fetched {} ms ago; the cached document stays active",
                           now - cachedAtMs);
        return Engine::ServiceTaskResult::Done();
    }
    std::string error;
    std::optional<std::string> text;
    if (IsUrl(options.source)) {
        HttpFetchOptions fetch{settings.fetchTimeout, options.maxRedirects, options.maxBytes,
                               options.extraCaFile, options.nameServers};
        HttpFetchResult result = HttpFetcher::Fetch(options.source, fetch, &stopping);
        if (result.ok)
            text = std::move(result.body);
        else
            error = result.error;
    } else {
        text = ReadFile(options.source, options.maxBytes, error);
    }
    std::optional<std::map<std::string, std::string>> document;
    if (text) document = ParseDocument(*text, error);
    if (!document)
        return Engine::ServiceTaskResult::Failed(
            fmt::format("{}: {}", ForLog(options.source), error));
    const std::vector<std::string> unsuitable =
        options.findUnsuitable ? options.findUnsuitable(*document) : std::vector<std::string>();
    values.SetActive(std::move(*document));
    if (!unsuitable.empty()) {
        Engine::Log::Warning(
            "REMOTE: {} holds values the game cannot use ({}); the others are in force and the "
            "cache keeps the last good document (fix the document)",
            ForLog(options.source),
            Engine::Utf8::Excerpt(fmt::format("{}", fmt::join(unsuitable, ", ")), 200));
        return Engine::ServiceTaskResult::Done();
    }
    cachedSource = options.source;
    cachedAtMs = now;
    SaveCache(*text);
    return Engine::ServiceTaskResult::Done();
}

std::vector<std::string> DesktopRemoteConfig::GetKeys() const {
    return values.GetKeys();
}

std::optional<std::string> DesktopRemoteConfig::GetValue(const std::string& key) const {
    return values.GetValue(key);
}

}  // namespace Platform
