// Sorted-vector lookup and update of a preference snapshot.
#include "engine/PreferenceSnapshot.h"

#include "engine/Utf8.h"

#include <algorithm>
#include <bit>

namespace Engine {
namespace {

// Finds the first entry whose key is not less than the one sought: the match if there is one,
// otherwise the place to insert it. With keys "a" and "c", seeking "b" gives the position of "c".
// The auto& parameter lets const and mutable callers share it.
auto LowerBound(auto& entries, std::string_view key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const PreferenceSnapshot::Entry& e, std::string_view k) {
                                return std::string_view(e.key) < k;
                            });
}

}  // namespace

PreferenceSnapshot::Entry PreferenceSnapshot::Entry::String(std::string key, std::string value) {
    Entry e;
    e.key = std::move(key);
    e.type = Type::String;
    e.text = std::move(value);
    return e;
}

PreferenceSnapshot::Entry PreferenceSnapshot::Entry::Int(std::string key, std::int32_t value) {
    Entry e;
    e.key = std::move(key);
    e.type = Type::Int;
    e.intValue = value;
    return e;
}

PreferenceSnapshot::Entry PreferenceSnapshot::Entry::Float(std::string key, float value) {
    Entry e;
    e.key = std::move(key);
    e.type = Type::Float;
    e.floatValue = value;
    return e;
}

bool PreferenceSnapshot::Entry::operator==(const Entry& other) const {
    // Comparing bits also matters to Set: with a plain float comparison, storing the same NaN
    // again would count as a change every time.
    return key == other.key && type == other.type && text == other.text &&
           intValue == other.intValue &&
           std::bit_cast<std::uint32_t>(floatValue) ==
               std::bit_cast<std::uint32_t>(other.floatValue);
}

const PreferenceSnapshot::Entry* PreferenceSnapshot::Find(std::string_view key) const {
    auto it = LowerBound(entries, key);
    return it != entries.end() && it->key == key ? &*it : nullptr;
}

PreferenceSnapshot::Entry* PreferenceSnapshot::Find(std::string_view key) {
    auto it = LowerBound(entries, key);
    return it != entries.end() && it->key == key ? &*it : nullptr;
}

bool PreferenceSnapshot::Set(Entry entry) {
    auto it = LowerBound(entries, entry.key);
    if (it != entries.end() && it->key == entry.key) {
        // Must come before the move below, which leaves entry's contents unspecified.
        if (*it == entry) return false;
        *it = std::move(entry);
        return true;
    }
    // Inserting at the lower bound keeps the vector sorted without another sort, though later
    // entries shift along.
    entries.insert(it, std::move(entry));
    return true;
}

bool PreferenceSnapshot::Erase(std::string_view key) {
    auto it = LowerBound(entries, key);
    // The lower bound of an absent key is the end or the next larger key, so without both tests
    // this would erase a neighbour or an invalid position.
    if (it == entries.end() || it->key != key) return false;
    entries.erase(it);
    return true;
}

bool PreferenceSnapshot::IsUtf8(std::string_view text) {
    return Utf8::IsValid(text);
}

}  // namespace Engine
