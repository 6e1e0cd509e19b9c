// Names of the ad formats for log lines.
#include "engine/AdFormat.h"

namespace Engine {

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::MediumRectangle:
            return "medium rectangle";
    }
    return "unknown";
}

}  // namespace Engine
