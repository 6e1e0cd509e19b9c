// The preference store: typed values in a sorted snapshot, handed to the writer thread at
// the end of a frame that changed them.
#include "engine/PreferenceStore.h"

#include "engine/Log.h"

#include <bit>
#include <exception>

namespace Engine {

using Entry = PreferenceSnapshot::Entry;
using Type = PreferenceSnapshot::Type;

PreferenceStore::PreferenceStore(std::unique_ptr<IPreferenceBackend> backendIn)
    : backend(std::move(backendIn)) {
    if (!backend) return;
    content = backend->Load();
    writer = std::make_unique<PreferenceWriter>(*backend);
}

PreferenceStore::~PreferenceStore() {
    if (!writer) return;
    try {
        Save();
    } catch (const std::exception& e) {
        Log::Error("PREFS: could not save the store on shutdown ({})", e.what());
    }
    writer.reset();
}

// The setters change a value of the same type in place, so that a frame that updates a
// counter or a short text allocates nothing.

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (Entry* found = content.Find(key); found && found->type == Type::String) {
        if (found->text == value) return;
        found->text.assign(value);
        changed = true;
        return;
    }
    Store(Entry::String(std::string(key), std::string(value)));
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    if (Entry* found = content.Find(key); found && found->type == Type::Int) {
        if (found->intValue == value) return;
        found->intValue = value;
        changed = true;
        return;
    }
    Store(Entry::Int(std::string(key), value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (Entry* found = content.Find(key); found && found->type == Type::Float) {
        if (std::bit_cast<std::uint32_t>(found->floatValue) == std::bit_cast<std::uint32_t>(value))
            return;
        found->floatValue = value;
        changed = true;
        return;
    }
    Store(Entry::Float(std::string(key), value));
}

void PreferenceStore::Store(Entry entry) {
    if (!PreferenceSnapshot::IsUtf8(entry.key)) {
        Log::Error(
            "PREFS: key is not valid UTF-8 text and cannot be stored; value ignored "
            "(use a plain text key)");
        return;
    }
    if (content.Set(std::move(entry))) changed = true;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Entry* found = content.Find(key);
    return found && found->type == Type::String ? found->text : std::string(defaultValue);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const Entry* found = content.Find(key);
    return found && found->type == Type::Int ? found->intValue : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Entry* found = content.Find(key);
    return found && found->type == Type::Float ? found->floatValue : defaultValue;
}

std::optional<std::string> PreferenceStore::GetPreviousString(std::string_view key) const {
    return backend ? backend->GetPreviousString(key) : std::nullopt;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return content.Find(key) != nullptr;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (content.Erase(key)) changed = true;
}

void PreferenceStore::DeleteAll() {
    if (content.IsEmpty()) return;
    content.entries.clear();
    changed = true;
}

bool PreferenceStore::Save() {
    if (!writer) {
        changed = false;
        return true;
    }
    // Unchanged since the last hand-off: that hand-off (or a newer one) may still be on its
    // way, so wait for it; only when it failed is the content sent again.
    if (!changed && writer->WaitFor(lastTicket)) return true;
    HandOff();
    return writer->WaitFor(lastTicket);
}

void PreferenceStore::EndFrame() {
    if (!changed) return;
    if (!writer) {
        changed = false;
        return;
    }
    HandOff();
}

void PreferenceStore::HandOff() {
    lastTicket = writer->Submit(content);
    changed = false;
}

}  // namespace Engine
