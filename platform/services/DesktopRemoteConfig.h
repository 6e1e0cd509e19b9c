// The desktop's remote configuration: a JSON document holding one object of key/value
// texts, read from a file or fetched from an http:// or https:// URL. A good document
// becomes the active values and is cached in the data folder; when a later fetch fails
// (missing, unreachable, slow past the time-out, not such a document, too large) the
// values active before stay, starting from the cached document, as the real service keeps
// its last activated values. Steps and continuations run on the service's worker thread.
#pragma once

#include "engine/IRemoteConfig.h"
#include "engine/RemoteValueTable.h"
#include "engine/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Platform {

struct DesktopRemoteConfigOptions {
    // A path, or an http:// or https:// URL; empty: no source (the cached values only).
    std::string source;
    // Where the last good document is kept; empty: no cache.
    std::filesystem::path cacheFile;
    // Trusted besides the system's store for https sources (a private server's CA).
    std::filesystem::path extraCaFile;
    // The name servers for an http(s) source's host (NameLookupOptions::nameServers);
    // empty: the system's.
    std::string nameServers;
    std::size_t maxBytes = 256 * 1024;
    int maxRedirects = 5;
    // The keys of a document whose values the game cannot use (the SDK knows its fields).
    // Such a document is still activated, so that what suits applies, but is not cached:
    // the cache keeps the last good one. Empty: every document counts as good.
    std::function<std::vector<std::string>(const std::map<std::string, std::string>&)>
        findUnsuitable;
};

class DesktopRemoteConfig final : public Engine::IRemoteConfig {
public:
    static constexpr const char* CACHE_FILE = "remote-config-cache.json";

    explicit DesktopRemoteConfig(DesktopRemoteConfigOptions options);
    // Ends a fetch in progress at once (it fails) and runs what is queued.
    ~DesktopRemoteConfig() override;

    void CheckDependencies(std::function<void(Engine::ServiceDependencyStatus)> then) override;
    void SetConfigSettings(const Engine::RemoteConfigSettings& settings,
                           Continuation then) override;
    void SetDefaults(std::map<std::string, std::string> defaults, Continuation then) override;
    // Within the minimum fetch interval of the cached document's fetch from the same
    // source, the cached document is activated without asking the source.
    void FetchAndActivate(Continuation then) override;
    std::vector<std::string> GetKeys() const override;
    std::optional<std::string> GetValue(const std::string& key) const override;

    // The values of a document, or none with `error` saying what is wrong with it: it must
    // be one JSON object whose values are texts, numbers or bools (a number counts as the
    // text the document holds, a bool as true or false).
    static std::optional<std::map<std::string, std::string>> ParseDocument(const std::string& text,
                                                                           std::string& error);

private:
    Engine::ServiceTaskResult Fetch();
    void LoadCache();
    // Keeps `document`, the text as the source sent it, so that a read-back gives the same
    // values and is never larger than the source was allowed to send.
    void SaveCache(const std::string& document);

    DesktopRemoteConfigOptions options;
    std::atomic<bool> stopping{false};
    // Worker thread only.
    Engine::RemoteConfigSettings settings;
    std::string cachedSource;
    std::int64_t cachedAtMs = 0;
    Engine::RemoteValueTable values;
    Engine::WorkerThread worker;  // last: stops before the state above goes
};

}  // namespace Platform
