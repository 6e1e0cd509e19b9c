// How a popup animates: whether its body scales in when shown and out when closed, and
// over how many seconds. Each popup owns one; its template may change the values.
#pragma once

namespace TesselCommon {

struct PopupAdvancedConfig {
    bool animScaleWhenShow = true;
    bool animScaleWhenClose = true;
    float timeAnimScaleShow = 0.3f;
    float timeAnimScaleClose = 0.2f;
};

}  // namespace TesselCommon
