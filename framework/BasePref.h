// The base of records kept through EncryptUtils, such as the server client's state. Both
// the content and the storage key are enciphered. A record class derives from
// BasePref<itself>, declares its own storage name (Pref.h) and its persisted fields
// (RecordField.h), and may override Init:
//
//     class RemotePref : public TesselCommon::BasePref<RemotePref> {
//     public:
//         static constexpr TesselCommon::Pref PREF{"remote_pref"};
//         std::int32_t LaunchCount = 0;
//         static constexpr auto Fields() { return std::tuple{TesselCommon::Field("LaunchCount",
//         &RemotePref::LaunchCount)}; }
//     };
//
//     RemotePref::Instance().LaunchCount += 1;
//     RemotePref::Instance().Save();         // writes and flushes
//
// Main thread only. The live record is reset to absent whenever a World is constructed.
#pragma once

#include "framework/CipherError.h"
#include "framework/EncryptUtils.h"
#include "framework/FormatError.h"
#include "framework/Pref.h"
#include "framework/RecordJson.h"
#include "framework/StoredValueBackup.h"

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/ProcessStatics.h"
#include "engine/TypeName.h"
#include "engine/World.h"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

namespace TesselCommon {

template <typename T>
class BasePref {
public:
    virtual ~BasePref() = default;

    // The live record, loaded on first access: the stored record if there is one (members
    // missing from the stored text keep the constructor's values), else a new T whose Init
    // then runs. A stored text that cannot be read (not deciphered, not JSON, a member of the
    // wrong kind) counts as nothing stored: it is logged and kept under a backup key beside
    // the original.
    static T& Instance() {
        static Engine::ProcessStatics::Registrar reset([] { mInstance.reset(); });
        if (mInstance) return *mInstance;

        Engine::PreferenceStore& store = Engine::World::Current().GetPreferences();
        const std::string& key = PrefName();
        const std::string stored = store.GetString(key);
        auto record = std::make_unique<T>();
        bool fresh = stored.empty();
        if (!fresh) {
            try {
                RecordJson::ReadText(EncryptUtils::Decrypt(stored), *record);
            } catch (const CipherError& e) {
                KeepUnreadable(store, key, e.what());
                fresh = true;
            } catch (const FormatError& e) {
                KeepUnreadable(store, key, e.what());
                fresh = true;
            }
            if (fresh) record = std::make_unique<T>();
        }
        mInstance = std::move(record);
        if (fresh) static_cast<BasePref&>(*mInstance).Init();
        return *mInstance;
    }

    // Stores the live record of T (not necessarily this object) and flushes the store to
    // persistent storage; nothing when Instance was never read.
    void Save() {
        if (!mInstance) return;
        Engine::PreferenceStore& store = Engine::World::Current().GetPreferences();
        store.SetString(PrefName(), EncryptUtils::Encrypt(RecordJson::ToText(*mInstance)));
        store.Save();
    }

    // The record's hook, run only when a fresh record was made because nothing was stored.
    // Empty by default.
    virtual void Init() {}

protected:
    BasePref() = default;
    BasePref(const BasePref&) = default;
    BasePref& operator=(const BasePref&) = default;

private:
    // EncryptUtils::Encrypt of T's Pref name, worked out on first use; the same on every
    // install of one build.
    static const std::string& PrefName() {
        static_assert(
            requires {
                { T::PREF } -> std::convertible_to<const TesselCommon::Pref&>;
            },
            "a BasePref record declares its storage name: static constexpr Pref PREF{...}");
        static const std::string name = EncryptUtils::Encrypt(T::PREF.Name);
        return name;
    }

    static void KeepUnreadable(Engine::PreferenceStore& store, const std::string& key,
                               const char* problem) {
        const std::string backupKey = StoredValueBackup::Keep(store, key);
        Engine::Log::Error(
            "PREFS: the {} record stored under '{}' is unreadable ({}); kept it under '{}' and "
            "starting with a new record",
            Engine::SimpleTypeName(typeid(T)), key, problem, backupKey);
    }

    static inline std::unique_ptr<T> mInstance;
};

}  // namespace TesselCommon
