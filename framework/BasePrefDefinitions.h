// The definitions of BasePref's storage functions, which read and write the record's JSON
// form. Included only by the .cpp that explicitly instantiates BasePref for a record type
// (and by tests that define their own record types), so that the JSON library stays out of
// the record's header.
#pragma once

#include "framework/BasePref.h"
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
#include <string>
#include <typeinfo>

namespace TesselCommon {

// A record becomes the live one only at the end: the text is fetched under the enciphered key,
// deciphered, parsed into a local record, and then moved into mInstance.
template <typename T>
T& BasePref<T>::Instance() {
    // A function-local static, so the reset is registered on the first call for each T and not
    // again on later ones.
    static Engine::ProcessStatics::Registrar reset([] { mInstance.reset(); });
    if (mInstance) return *mInstance;

    Engine::PreferenceStore& store = Engine::World::Current().GetPreferences();
    const std::string& key = PrefName();
    const std::string stored = store.GetString(key);
    auto record = std::make_unique<T>();
    // Save cannot produce an empty text, because Encrypt turns even empty input into a block of
    // padding. Empty therefore means nothing stored, and neither a log line nor a backup is made.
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
        // ReadText may have filled some members before it threw, so the half-read record is
        // dropped and Init starts from the constructor's values.
        if (fresh) record = std::make_unique<T>();
    }
    // The record is made live before Init runs, so an Init that calls Instance or Save reaches
    // this record instead of loading again. The cast calls Init through the base, where it is
    // public, even if T's override is not.
    mInstance = std::move(record);
    if (fresh) static_cast<BasePref&>(*mInstance).Init();
    return *mInstance;
}

template <typename T>
void BasePref<T>::Save() {
    if (!mInstance) return;
    Engine::PreferenceStore& store = Engine::World::Current().GetPreferences();
    // SetString comes first because the flush below writes what the store holds by then.
    store.SetString(PrefName(), EncryptUtils::Encrypt(RecordJson::ToText(*mInstance)));
    store.Save();
}

template <typename T>
const std::string& BasePref<T>::PrefName() {
    static_assert(
        requires {
            { T::PREF } -> std::convertible_to<const TesselCommon::Pref&>;
        },
        "a BasePref record declares its storage name: static constexpr Pref PREF{...}");
    // Enciphered once per record type and then reused by both Instance and Save.
    static const std::string name = EncryptUtils::Encrypt(T::PREF.Name);
    return name;
}

template <typename T>
void BasePref<T>::KeepUnreadable(Engine::PreferenceStore& store, const std::string& key,
                                 const char* problem) {
    // The problem text belongs to the exception caught in Instance, so it is used here, while that
    // handler is still running, and is not kept.
    const std::string backupKey = StoredValueBackup::Keep(store, key);
    Engine::Log::Error(
        "PREFS: the {} record stored under '{}' is unreadable ({}); kept it under '{}' and "
        "starting with a new record",
        Engine::SimpleTypeName(typeid(T)), key, problem, backupKey);
}

}  // namespace TesselCommon
