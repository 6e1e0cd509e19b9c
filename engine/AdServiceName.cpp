// The services' names of the ad formats, both ways.
#include "engine/AdServiceName.h"

namespace Engine {

// Gives each ad format its service name and turns such a name back into a format by comparing it
// with ToServiceName's answer for each listed format, so the spellings live in one switch; the
// match is exact and case-sensitive.
const char* ToServiceName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::MediumRectangle:
            return "MREC";
    }
    return "INTER";
}

std::optional<AdFormat> ParseServiceName(std::string_view name) {
    for (AdFormat format :
         {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MediumRectangle})
        if (name == ToServiceName(format)) return format;
    return std::nullopt;
}

}  // namespace Engine
