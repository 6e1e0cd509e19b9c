// The base of records kept through EncryptUtils, such as the server client's state. Both
// the content and the storage key are enciphered. A record class derives from
// BasePref<itself>, declares its own storage name (Pref.h) and its persisted fields
// (RecordField.h), and may override Init. Its header declares the instantiation extern, so
// that the JSON form stays out of it:
//
//     class RemotePref : public TesselCommon::BasePref<RemotePref> {
//     public:
//         static constexpr TesselCommon::Pref PREF{"remote_pref"};
//         std::int32_t LaunchCount = 0;
//         static constexpr auto Fields() { return std::tuple{TesselCommon::Field("LaunchCount",
//         &RemotePref::LaunchCount)}; }
//     };
//     extern template class TesselCommon::BasePref<RemotePref>;
//
// and its .cpp includes framework/BasePrefDefinitions.h and instantiates it, at namespace
// scope:
//
//     template class TesselCommon::BasePref<RemotePref>;
//
// Then:
//
//     RemotePref::Instance().LaunchCount += 1;
//     RemotePref::Instance().Save();         // writes and flushes
//
// Main thread only. The live record is reset to absent whenever a World is constructed.
#pragma once

#include "framework/Pref.h"

#include <memory>
#include <string>

namespace Engine {
class PreferenceStore;
}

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
    static T& Instance();

    // Stores the live record of T (not necessarily this object) and flushes the store to
    // persistent storage; nothing when Instance was never read.
    void Save();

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
    static const std::string& PrefName();

    static void KeepUnreadable(Engine::PreferenceStore& store, const std::string& key,
                               const char* problem);

    static inline std::unique_ptr<T> mInstance;
};

}  // namespace TesselCommon
