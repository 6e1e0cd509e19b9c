// One element of a key/value list: the SDK's analytics and user-property calls take an
// array read in pairs (a key text at each even index, its value after it). An element is
// absent, a text, a whole number, a decimal number or a bool; sinks use its text form.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Tessel {

class KeyValue {
public:
    using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool>;

    KeyValue() = default;  // absent
    KeyValue(std::nullptr_t) {}
    KeyValue(std::string text) : value(std::move(text)) {}
    KeyValue(const char* text) : value(text ? Value(std::string(text)) : Value()) {}
    KeyValue(std::string_view text) : value(std::string(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) KeyValue(T number)
        : value(static_cast<std::int64_t>(number)) {}
    KeyValue(double number) : value(number) {}
    KeyValue(float number) : value(static_cast<double>(number)) {}
    KeyValue(bool flag) : value(flag) {}

    const Value& Get() const { return value; }
    bool IsAbsent() const { return std::holds_alternative<std::monostate>(value); }
    // The text form: the text itself, decimal digits, the shortest decimal that reads back
    // as the same double, "true" or "false"; none for an absent element.
    std::optional<std::string> Text() const;

    bool operator==(const KeyValue&) const = default;

private:
    Value value;
};

using KeyValueList = std::vector<KeyValue>;

// The list as compact JSON: an array of its elements (texts quoted, numbers and bools as
// JSON values, absent elements as null).
std::string ToJson(const KeyValueList& list);

}  // namespace Tessel
