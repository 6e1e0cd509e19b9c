// Text and JSON forms of key/value lists.
#include "sdk/KeyValue.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Tessel {

std::optional<std::string> KeyValue::Text() const {
    struct Visitor {
        std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
        std::optional<std::string> operator()(const std::string& s) const { return s; }
        std::optional<std::string> operator()(std::int64_t n) const { return std::to_string(n); }
        std::optional<std::string> operator()(double d) const { return fmt::format("{}", d); }
        std::optional<std::string> operator()(bool b) const { return b ? "true" : "false"; }
    };
    return std::visit(Visitor{}, value);
}

std::string ToJson(const KeyValueList& list) {
    nlohmann::json array = nlohmann::json::array();
    for (const KeyValue& element : list) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    array.push_back(nullptr);
                else
                    array.push_back(v);
            },
            element.Get());
    }
    // Invalid UTF-8 in a caller's text is replaced rather than thrown: a log line must not fail.
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Tessel
