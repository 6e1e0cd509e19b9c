// The definitions of DataBase's storage functions, which read and write the record's JSON
// form. Included only by the .cpp that explicitly instantiates DataBase for a record type
// (and by tests that define their own record types), so that the JSON library stays out of
// the record's header.
#pragma once

#include "framework/AntiCheatPref.h"
#include "framework/DataBase.h"
#include "framework/FormatError.h"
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
void DataBase<T>::ResetBetweenRuns() {
    // Built on the first call only. Init and Reset both call this before filling INSTANCE, since
    // either may be the first to run.
    static Engine::ProcessStatics::Registrar reset([] { INSTANCE.reset(); });
}

template <typename T>
void DataBase<T>::Init() {
    ResetBetweenRuns();
    // Made before anything is read: Pref is a member function and needs an object, and this new T
    // is also what remains when nothing stored can be used.
    INSTANCE = std::make_unique<T>();
    const std::string name = INSTANCE->Pref();
    const std::string text = AntiCheatPref::GetString(name, "");
    if (!text.empty()) {
        try {
            // Read into a separate object, so a text that fails halfway leaves the new T in
            // INSTANCE untouched.
            auto restored = std::make_unique<T>();
            RecordJson::ReadText(text, *restored);
            INSTANCE = std::move(restored);
        } catch (const FormatError& e) {
            // AntiCheatPref takes the bare name, but the backup works on the store directly and
            // needs the full key: "GameData" becomes "anticheat_GameData".
            const std::string storeKey = std::string(AntiCheatPref::prefix) + name;
            const std::string backupKey =
                StoredValueBackup::Keep(Engine::World::Current().GetPreferences(), storeKey);
            const bool restored = RestorePrevious(name);
            Engine::Log::Error(
                "PREFS: the record stored under '{}' is unreadable ({}); kept it under '{}' "
                "and {} {}",
                storeKey, e.what(), backupKey,
                restored ? "restored the previous generation's record from the backup into"
                         : "starting with a new",
                Engine::SimpleTypeName(typeid(T)));
        }
    }
    // Reached on every path: fresh, restored, or taken from the previous generation. Calling
    // through DataBase lets T keep its override protected, as virtual dispatch still finds it.
    static_cast<DataBase&>(*INSTANCE).InitData();
}

template <typename T>
void DataBase<T>::Reset() {
    ResetBetweenRuns();
    INSTANCE = std::make_unique<T>();
    // Runs before Save, so the values it sets are part of the stored record.
    static_cast<DataBase&>(*INSTANCE).InitData();
    Save();
}

template <typename T>
void DataBase<T>::Save() {
    if (!INSTANCE) return;
    AntiCheatPref::SetString(INSTANCE->Pref(), RecordJson::ToText(*INSTANCE));
}

// INSTANCE changes only after the whole text has been read. On false it is still the new T that
// Init made, which Init then keeps.
template <typename T>
bool DataBase<T>::RestorePrevious(const std::string& name) {
    std::optional<std::string> text = AntiCheatPref::RestorePrevious(name);
    if (!text) return false;
    auto restored = std::make_unique<T>();
    try {
        RecordJson::ReadText(*text, *restored);
    } catch (const FormatError&) {
        return false;
    }
    INSTANCE = std::move(restored);
    return true;
}

template <typename T>
std::string DataBase<T>::Pref() {
    if (!pref.empty()) return pref;
    // A missing declaration still compiles and is reported at run time, unlike BasePref, where a
    // static_assert stops the build. An inherited DATA_ATTRIBUTE satisfies the test too.
    if constexpr (requires {
                      { T::DATA_ATTRIBUTE } -> std::convertible_to<const DataAttribute&>;
                  }) {
        pref = std::string(T::DATA_ATTRIBUTE.pref);
        return pref;
    } else {
        Engine::Log::Error("Cannot find atrtribute: {}", Engine::FullTypeName(typeid(T)));
        return std::string();
    }
}

}  // namespace TesselCommon
