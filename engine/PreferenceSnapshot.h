// The whole typed content of a preference store at one moment: a plain value that the main
// thread copies at the end of a frame and the writer thread turns into a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A value type with no locking of its own: any thread may use its own copy.
class PreferenceSnapshot {
public:
    enum class Type : std::uint8_t { String, Int, Float };

    // One key and its value. Only the field that matches `type` is meaningful; the others
    // stay at their defaults so that two equal values compare equal.
    struct Entry {
        std::string key;
        Type type = Type::String;
        std::string text;
        std::int32_t intValue = 0;
        float floatValue = 0.f;

        static Entry String(std::string key, std::string value);
        static Entry Int(std::string key, std::int32_t value);
        static Entry Float(std::string key, float value);

        // Same key, type and value; floats compare by their bits, so NaN equals itself
        // and -0 differs from 0.
        bool operator==(const Entry& other) const;
    };

    // Sorted by key, each key at most once. Code that fills the vector directly must keep
    // that order; Set and Erase keep it.
    std::vector<Entry> entries;

    // The entry stored under `key`, or nullptr. The pointer is valid until the next change.
    const Entry* Find(std::string_view key) const;
    // The same, for changing the value in place; the key must not be changed.
    Entry* Find(std::string_view key);

    // Stores `entry`, replacing any entry with the same key. Returns false when an equal
    // entry was already there (nothing changed).
    bool Set(Entry entry);

    // Removes the entry under `key`; returns whether there was one.
    bool Erase(std::string_view key);

    // Whether `text` is well-formed UTF-8. Keys must be, so that every back end can store
    // them; string values may hold any bytes.
    static bool IsUtf8(std::string_view text);

    bool IsEmpty() const { return entries.empty(); }
    std::size_t Size() const { return entries.size(); }

    bool operator==(const PreferenceSnapshot& other) const = default;
};

}  // namespace Engine
