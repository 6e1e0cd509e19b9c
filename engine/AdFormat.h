// The kinds of advertisement a mediation service serves, and where a banner sits.
#pragma once

namespace Engine {

enum class AdFormat { Interstitial, Rewarded, Banner, MediumRectangle };

enum class BannerPosition { TopCenter, BottomCenter };

// "interstitial", "rewarded", "banner", "medium rectangle": for log lines.
const char* ToString(AdFormat format);

}  // namespace Engine
