// The JSON form of persisted records and server messages: one object, no white space, one
// member per field of the record's Fields() list (RecordField.h), in that order and under
// those names. Integers are JSON integers, floats their shortest round-trip number,
// strings UTF-8 text, an absent optional value null, a list an array, a nested record an
// object, a string map an object (in the map's own order). Reading starts from the record
// the caller passes (normally a newly constructed one): members missing from the text keep
// its values, members the record does not have are ignored, and a member of the wrong kind
// is a FormatError naming the member.
#pragma once

#include "framework/FormatError.h"
#include "framework/RecordField.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace TesselCommon {

// A type that lists its persisted fields in a static Fields() function.
template <typename T>
concept JsonRecord = requires {
    T::Fields();
};

namespace RecordJsonTraits {

template <typename V>
struct IsOptional : std::false_type {};
template <typename X>
struct IsOptional<std::optional<X>> : std::true_type {};

template <typename V>
struct IsVector : std::false_type {};
template <typename X, typename A>
struct IsVector<std::vector<X, A>> : std::true_type {};

template <typename V>
struct IsStringMap : std::false_type {};
template <typename X, typename C, typename A>
struct IsStringMap<std::map<std::string, X, C, A>> : std::true_type {};
// Insertion order: a map whose members are written in the order they were added.
template <typename X, typename C, typename A>
struct IsStringMap<nlohmann::ordered_map<std::string, X, C, A>> : std::true_type {};

template <typename V>
inline constexpr bool IS_INTEGER = std::is_integral_v<V> && !std::is_same_v<V, bool>;

}  // namespace RecordJsonTraits

// The two JSON document types records are read from: the ordered one of the stored records
// and the library's plain one, which the socket client's codec decodes event data into.
template <typename J>
concept JsonDocument = std::same_as<J, nlohmann::ordered_json> || std::same_as<J, nlohmann::json>;

class RecordJson {
public:
    using Json = nlohmann::ordered_json;

    // The record's JSON text without white space. Bytes that are not UTF-8 in a string are
    // written as U+FFFD, so that the text can always be read back. Any thread.
    template <JsonRecord T>
    static std::string ToText(const T& record) {
        std::string text;
        text.reserve(256);
        WriteRecord(record, text);
        return text;
    }

    // The record as a JSON object, for embedding it in a larger document (the same members
    // as ToText). Any thread.
    template <JsonRecord T>
    static Json ToJson(const T& record) {
        return Json::parse(ToText(record));
    }

    // Appends the JSON form of one value of any type a field may have (a record, an
    // optional, a list, a string map, a number, a flag, a string) to `out`. Any thread.
    template <typename V>
    static void AppendValue(const V& value, std::string& out) {
        WriteValue(value, out);
    }

    // Reads the members of `json` into `record`. Throws FormatError when `json` is not an
    // object or a member does not fit its field; `record` may then be partly changed.
    template <JsonRecord T, JsonDocument J>
    static void ReadJson(const J& json, T& record) {
        if (!json.is_object()) throw Expected("an object", json);
        std::apply([&](const auto&... field) { (ReadMember(json, field, record), ...); },
                   T::Fields());
    }

    // Parses `text` and reads it into `record` as ReadJson does. Throws FormatError when the
    // text is not JSON as well.
    template <JsonRecord T>
    static void ReadText(std::string_view text, T& record) {
        Json json;
        try {
            json = Json::parse(text);
        } catch (const Json::parse_error& e) {
            throw FormatError("not valid JSON (at byte " + std::to_string(e.byte) + ")");
        } catch (const Json::exception& e) {
            // A number past the range of a double, for one.
            throw FormatError(std::string("not valid JSON (") + e.what() + ")");
        }
        ReadJson(json, record);
    }

private:
    template <JsonDocument J, typename Owner, typename Value, typename T>
    static void ReadMember(const J& object, const RecordField<Owner, Value>& field, T& record) {
        auto found = object.find(field.name);
        if (found == object.end()) return;
        try {
            ReadValue(*found, record.*(field.member));
        } catch (const FormatError& e) {
            throw e.Within(std::string(field.name));
        }
    }

    // The text is written directly rather than through a JSON document: the progress record
    // is saved after every change, and building a document first took about half as long
    // again as the cipher itself.
    template <JsonRecord T>
    static void WriteRecord(const T& record, std::string& out) {
        out.push_back('{');
        bool first = true;
        auto writeField = [&](const auto& field) {
            if (!first) out.push_back(',');
            first = false;
            out.push_back('"');
            out.append(field.name);
            out.append("\":");
            WriteValue(record.*(field.member), out);
        };
        std::apply([&](const auto&... field) { (writeField(field), ...); }, T::Fields());
        out.push_back('}');
    }

    template <typename V>
    static void WriteValue(const V& value, std::string& out) {
        using namespace RecordJsonTraits;
        if constexpr (JsonRecord<V>) {
            WriteRecord(value, out);
        } else if constexpr (IsOptional<V>::value) {
            if (value)
                WriteValue(*value, out);
            else
                out.append("null");
        } else if constexpr (IsVector<V>::value) {
            out.push_back('[');
            bool first = true;
            for (const auto& element : value) {
                if (!first) out.push_back(',');
                first = false;
                WriteValue(element, out);
            }
            out.push_back(']');
        } else if constexpr (IsStringMap<V>::value) {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, element] : value) {
                if (!first) out.push_back(',');
                first = false;
                WriteString(key, out);
                out.push_back(':');
                WriteValue(element, out);
            }
            out.push_back('}');
        } else if constexpr (std::is_same_v<V, bool>) {
            out.append(value ? "true" : "false");
        } else if constexpr (IS_INTEGER<V>) {
            char digits[24];
            auto written = std::to_chars(digits, digits + sizeof digits, value);
            out.append(digits, written.ptr);
        } else if constexpr (std::is_same_v<V, float>) {
            WriteScalar(Json(ShortestDouble(value)), out);
        } else if constexpr (std::is_floating_point_v<V>) {
            WriteScalar(Json(static_cast<double>(value)), out);
        } else if constexpr (std::is_same_v<V, std::string>) {
            WriteString(value, out);
        } else {
            static_assert(sizeof(V) == 0, "this field type has no JSON form");
        }
    }

    // Strings and floating-point numbers take the JSON library's own text: its escapes and
    // its shortest round-trip number form.
    static void WriteScalar(const Json& scalar, std::string& out) {
        out.append(scalar.dump(-1, ' ', false, Json::error_handler_t::replace));
    }

    // A string with nothing to escape is the library's text already (quotes around it);
    // only one with an escape or a byte past ASCII builds a JSON value for its writer. The
    // "log" event writes a dozen strings per emit on the main thread.
    static void WriteString(const std::string& text, std::string& out) {
        // Eight bytes at a time: a byte below 0x20 or past 0x7F, a quote or a backslash.
        constexpr std::uint64_t ONES = 0x0101010101010101ULL;
        constexpr std::uint64_t HIGHS = 0x8080808080808080ULL;
        auto special = [](std::uint64_t word) {
            const auto zeroIn = [](std::uint64_t x) { return (x - ONES) & ~x & HIGHS; };
            return ((word - ONES * 0x20) | word | zeroIn(word ^ (ONES * '"')) |
                    zeroIn(word ^ (ONES * '\\'))) &
                   HIGHS;
        };
        std::size_t i = 0;
        bool plain = true;
        for (; plain && i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            plain = special(word) == 0;
        }
        for (; plain && i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            plain = byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
        }
        if (!plain) {
            WriteScalar(Json(text), out);
            return;
        }
        out.push_back('"');
        out.append(text);
        out.push_back('"');
    }

    template <JsonDocument J, typename V>
    static void ReadValue(const J& json, V& value) {
        using namespace RecordJsonTraits;
        if constexpr (JsonRecord<V>) {
            ReadJson(json, value);
        } else if constexpr (IsOptional<V>::value) {
            if (json.is_null()) {
                value.reset();
                return;
            }
            typename V::value_type present{};
            ReadValue(json, present);
            value = std::move(present);
        } else if constexpr (IsVector<V>::value) {
            if (!json.is_array()) throw Expected("an array", json);
            V list;
            list.reserve(json.size());
            for (std::size_t i = 0; i < json.size(); ++i) {
                typename V::value_type element{};
                try {
                    ReadValue(json[i], element);
                } catch (const FormatError& e) {
                    throw e.Within("[" + std::to_string(i) + "]");
                }
                list.push_back(std::move(element));
            }
            value = std::move(list);
        } else if constexpr (IsStringMap<V>::value) {
            if (!json.is_object()) throw Expected("an object", json);
            V map;
            for (const auto& [key, member] : json.items()) {
                typename V::mapped_type element{};
                try {
                    ReadValue(member, element);
                } catch (const FormatError& e) {
                    throw e.Within(key);
                }
                map[key] = std::move(element);
            }
            value = std::move(map);
        } else if constexpr (std::is_same_v<V, bool>) {
            if (!json.is_boolean()) throw Expected("true or false", json);
            value = json.template get<bool>();
        } else if constexpr (IS_INTEGER<V>) {
            value = ReadInteger<V>(json);
        } else if constexpr (std::is_floating_point_v<V>) {
            value = ReadFloat<V>(json);
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (!json.is_string()) throw Expected("a string", json);
            value = json.template get_ref<const std::string&>();
        } else {
            static_assert(sizeof(V) == 0, "this field type has no JSON form");
        }
    }

    template <typename V, JsonDocument J>
    static V ReadInteger(const J& json) {
        if (!json.is_number_integer()) throw Expected("an integer", json);
        if (json.is_number_unsigned()) {
            auto number = json.template get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<V>::max()))
                return static_cast<V>(number);
        } else {
            auto number = json.template get<std::int64_t>();
            if (std::in_range<V>(number)) return static_cast<V>(number);
        }
        throw FormatError("the number " + json.dump() + " is out of range for its field");
    }

    // A non-finite number is written as null (JSON has no form for it), so null reads back
    // as NaN rather than making the whole record unreadable.
    template <typename V, JsonDocument J>
    static V ReadFloat(const J& json) {
        if (json.is_null()) return std::numeric_limits<V>::quiet_NaN();
        if (!json.is_number()) throw Expected("a number", json);
        auto number = json.template get<double>();
        if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<V>::max())
            throw FormatError("the number " + json.dump() + " is out of range for its field");
        return static_cast<V>(number);
    }

    // The double nearest to the shortest decimal form of `value`, so that 0.1f is written
    // as 0.1 rather than as the digits of its binary value (0.10000000149011612).
    static double ShortestDouble(float value) {
        if (!std::isfinite(value)) return value;
        char digits[32];
        auto written = std::to_chars(digits, digits + sizeof digits, value);
        double nearest = value;
        std::from_chars(digits, written.ptr, nearest);
        return nearest;
    }

    template <JsonDocument J>
    static FormatError Expected(const char* kind, const J& json) {
        return FormatError(std::string("expected ") + kind + ", got " + json.type_name());
    }
};

}  // namespace TesselCommon
