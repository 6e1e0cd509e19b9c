// The declaration that names a BasePref record's storage name. A record class declares it
// as a static member:
//
//     static constexpr TesselCommon::Pref PREF{"remote_pref"};
//
// The storage key is EncryptUtils::Encrypt(Name), so the name itself never appears in the
// store.
#pragma once

#include <string_view>

namespace TesselCommon {

struct Pref {
    std::string_view Name;
};

}  // namespace TesselCommon
