// One unlocked item of the progress record.
#pragma once

#include "framework/RecordField.h"

#include <cstdint>
#include <tuple>

namespace Game {

struct ItemData {
    std::int32_t id = 0;

    static constexpr auto Fields() { return std::tuple{TesselCommon::Field("id", &ItemData::id)}; }
};

}  // namespace Game
