// The declaration that names a DataBase record's storage name. A record class declares it
// as a static member, which its derived classes inherit:
//
//     static constexpr TesselCommon::DataAttribute DATA_ATTRIBUTE{"GameData"};
//
// The record is then stored under AntiCheatPref::prefix + pref ("anticheat_GameData").
#pragma once

#include <string_view>

namespace TesselCommon {

struct DataAttribute {
    std::string_view pref;
};

}  // namespace TesselCommon
