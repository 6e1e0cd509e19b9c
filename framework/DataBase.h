// The base of records kept through AntiCheatPref, such as the game's progress record. A
// record class derives from DataBase<itself>, declares its storage name (DataAttribute.h)
// and its persisted fields (RecordField.h), and may override InitData. Its header declares
// the instantiation extern, so that the JSON form stays out of it:
//
//     class GameData : public TesselCommon::DataBase<GameData> {
//     public:
//         static constexpr TesselCommon::DataAttribute DATA_ATTRIBUTE{"GameData"};
//         std::int64_t coin = 0;
//         static constexpr auto Fields() { return std::tuple{TesselCommon::Field("coin",
//         &GameData::coin)}; }
//     protected:
//         void InitData() override;
//     };
//     extern template class TesselCommon::DataBase<GameData>;
//
// and its .cpp includes framework/DataBaseDefinitions.h and instantiates it, at namespace
// scope:
//
//     template class TesselCommon::DataBase<GameData>;
//
// Then:
//
//     DataBase<GameData>::Init();            // at start-up
//     DataBase<GameData>::INSTANCE->coin += 5;
//     DataBase<GameData>::Save();            // after every change
//
// Main thread only. The live record is reset to absent whenever a World is constructed.
#pragma once

#include "framework/DataAttribute.h"

#include <memory>
#include <string>

namespace TesselCommon {

template <typename T>
class DataBase {
public:
    // The one live record of T; absent until Init runs.
    static inline std::unique_ptr<T> INSTANCE;

    virtual ~DataBase() = default;

    // Makes INSTANCE a new T, replaces it by the stored record if there is one (members
    // missing from the stored text keep the constructor's values), then runs InitData on it,
    // for a restored record as well as for a fresh one. A stored text that cannot be read
    // (not deciphered, not JSON, a member of the wrong kind) is logged and kept under a
    // backup key beside the original; the record of the store's previous generation (the
    // backup) is used instead when it reads, else T starts fresh, and the log line says
    // which. A second call replaces INSTANCE by a newly restored record.
    static void Init();

    // Makes INSTANCE a new T with InitData run, as for a first start, and stores it (Save):
    // the stored record is replaced as a whole by the new one, which the store keeps as the
    // newest generation (the one before stays the backup until the next save).
    static void Reset();

    // Stores INSTANCE through AntiCheatPref under its storage name; nothing when Init has not
    // run. Does not flush the store: the engine writes it at the end of the frame.
    static void Save();

private:
    // Registers, once, the reset of INSTANCE between runs.
    static void ResetBetweenRuns();
    // Replaces INSTANCE by the record of the store's previous generation, when that one
    // reads; whether it did.
    static bool RestorePrevious(const std::string& name);

protected:
    DataBase() = default;
    DataBase(const DataBase&) = default;
    DataBase& operator=(const DataBase&) = default;

    // The record's hook, run at the end of every Init. Empty by default.
    virtual void InitData() {}

private:
    // The storage name of the DataAttribute declaration of T (or of a base of T), cached.
    // Without one it logs and answers "" without caching it, so the record is stored under
    // the bare prefix.
    std::string Pref();

    std::string pref;  // not persisted: Fields() of T does not list it
};

}  // namespace TesselCommon
