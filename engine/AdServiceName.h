// The mediation services' names of the ad formats ("INTER", "REWARDED", "BANNER", "MREC"),
// which their ad information carries (AdInfo::format) and a bridge to one passes across.
#pragma once

#include "engine/AdFormat.h"

#include <optional>
#include <string_view>

namespace Engine {

const char* ToServiceName(AdFormat format);
// The format a service's name stands for; none for any other text.
std::optional<AdFormat> ParseServiceName(std::string_view name);

}  // namespace Engine
