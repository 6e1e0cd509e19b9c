// Remote values from a file or an HTTP(S) URL, with the cache of the last good document.
#include "platform/services/DesktopRemoteConfig.h"

#include "engine/Log.h"
#include "platform/services/HttpFetcher.h"
#include "platform/services/ServiceFiles.h"
#include "platform/services/ServiceTime.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace Engine {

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
std::optional<std::string> ReadFile(const fs::path& path, std::size_t maxBytes, std::string& error) {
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

}  // namespace

DesktopRemoteConfig::DesktopRemoteConfig(DesktopRemoteConfigOptions o) : options(std::move(o)) {
    worker.Post([this] { LoadCache(); });
}

DesktopRemoteConfig::~DesktopRemoteConfig() { stopping = true; }

std::optional<std::map<std::string, std::string>> DesktopRemoteConfig::ParseDocument(const std::string& text,
                                                                                    std::string& error) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "the document is not JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "the document is not one JSON object of key/value texts";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : document.items()) {
        if (value.is_string())
            values[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            values[key] = value.dump();
        else {
            error = fmt::format("the value of '{}' is not a text, a number or a bool", key);
            return std::nullopt;
        }
    }
    return values;
}

void DesktopRemoteConfig::LoadCache() {
    if (options.cacheFile.empty()) return;
    // Only a cache that is not there at all is no cache; anything else at its name that
    // cannot be read (a loop of symbolic links, say) is damaged and set aside below.
    std::error_code ec;
    if (fs::symlink_status(options.cacheFile, ec).type() == fs::file_type::not_found) return;
    std::string error;
    // The cache holds a document that was within the limit, grown by its wrapper and by
    // numbers and bools written as texts (at most a third longer): it gets twice the room.
    std::optional<std::string> text = ReadFile(options.cacheFile, 2 * options.maxBytes + 4096, error);
    std::optional<std::map<std::string, std::string>> values;
    if (text) {
        const nlohmann::json cache = nlohmann::json::parse(*text, nullptr, false);
        if (cache.is_object() && cache.contains("values") && cache["values"].is_object() &&
            cache.value("source", nlohmann::json()).is_string() &&
            cache.value("fetchedAtMs", nlohmann::json()).is_number_integer()) {
            values = ParseDocument(cache["values"].dump(), error);
            cachedSource = cache["source"].get<std::string>();
            cachedAtMs = cache["fetchedAtMs"].get<std::int64_t>();
        } else {
            error = "it is not a cache this game wrote";
        }
    }
    if (!values) {
        std::string moveError;
        const fs::path aside = ServiceFiles::SetAside(options.cacheFile, moveError);
        Log::Warning("REMOTE: the cached remote configuration {} is damaged ({}); kept it as {} and starting without "
                     "one",
                     options.cacheFile.string(), error, aside.empty() ? "(not moved: " + moveError + ")" : aside.string());
        cachedSource.clear();
        cachedAtMs = 0;
        return;
    }
    this->values.SetActive(std::move(*values));
}

void DesktopRemoteConfig::SaveCache() {
    if (options.cacheFile.empty()) return;
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values.GetActive()) document[key] = value;
    const nlohmann::json cache{{"source", cachedSource}, {"fetchedAtMs", cachedAtMs}, {"values", document}};
    std::error_code ec;
    fs::create_directories(options.cacheFile.parent_path(), ec);
    const std::string error =
        ServiceFiles::WriteAtomically(options.cacheFile, cache.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!error.empty()) Log::Warning("REMOTE: the fetched values are in force but not cached: {}", error);
}

void DesktopRemoteConfig::CheckDependencies(std::function<void(ServiceDependencyStatus)> then) {
    worker.Post([then = std::move(then)] { then(ServiceDependencyStatus::Available); });
}

void DesktopRemoteConfig::SetConfigSettings(const RemoteConfigSettings& s, Continuation then) {
    worker.Post([this, s, then = std::move(then)] {
        settings = s;
        then(ServiceTaskResult::Done());
    });
}

void DesktopRemoteConfig::SetDefaults(std::map<std::string, std::string> defaults, Continuation then) {
    worker.Post([this, defaults = std::move(defaults), then = std::move(then)]() mutable {
        values.SetDefaults(std::move(defaults));
        then(ServiceTaskResult::Done());
    });
}

void DesktopRemoteConfig::FetchAndActivate(Continuation then) {
    worker.Post([this, then = std::move(then)] { then(Fetch()); });
}

ServiceTaskResult DesktopRemoteConfig::Fetch() {
    if (stopping) return ServiceTaskResult::Failed("the game is ending");
    if (options.source.empty()) return ServiceTaskResult::Failed("no remote configuration source is set");
    const std::int64_t now = ServiceTime::NowMilliseconds();
    if (cachedSource == options.source && cachedAtMs > 0 && now >= cachedAtMs &&
        now - cachedAtMs < settings.minimumFetchInterval.count()) {
        Log::Debug("REMOTE: fetched {} ms ago; the cached document stays active", now - cachedAtMs);
        return ServiceTaskResult::Done();
    }
    std::string error;
    std::optional<std::string> text;
    if (IsUrl(options.source)) {
        HttpFetchOptions fetch{settings.fetchTimeout, options.maxRedirects, options.maxBytes, options.extraCaFile};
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
        return ServiceTaskResult::Failed(
            fmt::format("{}: {}", IsUrl(options.source) ? HttpFetcher::ForLog(options.source) : options.source, error));
    values.SetActive(std::move(*document));
    cachedSource = options.source;
    cachedAtMs = now;
    SaveCache();
    return ServiceTaskResult::Done();
}

std::vector<std::string> DesktopRemoteConfig::GetKeys() const { return values.GetKeys(); }

std::optional<std::string> DesktopRemoteConfig::GetValue(const std::string& key) const { return values.GetValue(key); }

}  // namespace Engine
