// One persisted field of a record: its JSON member name and the data member it is stored
// in. A record class lists its fields, in declaration order, in a static Fields() function:
//
//     struct ItemData {
//         std::int32_t id = 0;
//         static constexpr auto Fields() { return std::tuple{TesselCommon::Field("id",
//         &ItemData::id)}; }
//     };
//
// The JSON form (RecordJson) writes the members in that order, under exactly those names;
// names are written as they stand, so they are plain identifiers (no quotes or escapes).
#pragma once

#include <string_view>

namespace TesselCommon {

template <typename Owner, typename Value>
struct RecordField {
    std::string_view name;
    Value Owner::*member;
};

// The field `name` stored in `member`; deduces both types.
template <typename Owner, typename Value>
constexpr RecordField<Owner, Value> Field(std::string_view name, Value Owner::*member) {
    return {name, member};
}

}  // namespace TesselCommon
