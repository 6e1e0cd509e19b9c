// The game's key-value preference store: typed string / int / float values by key, kept in
// memory, written in the background at the end of each frame that changed it.
#pragma once

#include "engine/IPreferenceBackend.h"
#include "engine/PreferenceSnapshot.h"
#include "engine/PreferenceWriter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Every member is for the main thread only. Each key holds one value of one type; setting a
// key with another type replaces the value. A Get whose key holds another type, or no
// value, returns the given default.
class PreferenceStore {
public:
    // Loads the content of `backend` and starts its writer thread. A null backend gives a
    // store that lives in memory only (nothing is ever written).
    explicit PreferenceStore(std::unique_ptr<IPreferenceBackend> backend = nullptr);

    // Saves any change not yet stored (as Save does), then stops the writer thread. Waits
    // for the write in progress, never longer.
    ~PreferenceStore();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Store a value under `key`. Setting the value the key already holds is not a change.
    // A key that is not valid UTF-8 cannot be stored in the file: it is logged and ignored.
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);

    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;

    // The string `key` held in the back end's previous generation when the store was loaded
    // (see IPreferenceBackend::GetPreviousString); none without one.
    std::optional<std::string> GetPreviousString(std::string_view key) const;

    // Whether `key` holds a value of any type.
    bool HasKey(std::string_view key) const;

    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the current content now and blocks until it is on disk (or the write failed).
    // Returns whether the store's content is stored; a failure is also logged. Without a
    // backend there is nothing to write and it returns true.
    bool Save();

    // Called by the engine at the end of every frame. When the store changed since the
    // last hand-off, copies its content and hands the copy to the writer thread (a copy
    // still waiting there is replaced). Never waits for disk I/O.
    void EndFrame();

    // Whether the store changed since its content was last handed to the writer.
    bool IsChanged() const { return changed; }

    // The current content, for tools and tests.
    const PreferenceSnapshot& GetContent() const { return content; }

private:
    void Store(PreferenceSnapshot::Entry entry);
    void HandOff();

    PreferenceSnapshot content;
    bool changed = false;
    std::uint64_t lastTicket = 0;  // the writer's ticket for the latest hand-off
    std::unique_ptr<IPreferenceBackend> backend;
    std::unique_ptr<PreferenceWriter> writer;  // after backend: stopped before it goes away
};

}  // namespace Engine
