// The values a remote-configuration back end answers: the active values and the in-app
// defaults behind them. Safe to use from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class RemoteValueTable {
public:
    using Values = std::map<std::string, std::string>;

    void SetActive(Values values);
    void SetDefaults(Values values);
    Values GetActive() const;
    // The keys with an active value, then those with only a default.
    std::vector<std::string> GetKeys() const;
    // The active value, else the default, else none.
    std::optional<std::string> GetValue(const std::string& key) const;

private:
    mutable std::mutex mutex;
    Values active;
    Values defaults;
};

}  // namespace Engine
