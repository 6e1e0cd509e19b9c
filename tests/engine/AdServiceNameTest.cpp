// The services' names of the ad formats: each reads back as its format; any other text,
// also one that differs only in case, names none.
#include "engine/AdServiceName.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(AdServiceNameTest, EachNameReadsBackAsItsFormatAndNoOtherTextDoes) {
    struct Case {
        AdFormat format;
        const char* name;
    };
    for (const Case& c :
         {Case{AdFormat::Interstitial, "INTER"}, Case{AdFormat::Rewarded, "REWARDED"},
          Case{AdFormat::Banner, "BANNER"}, Case{AdFormat::MediumRectangle, "MREC"}}) {
        EXPECT_STREQ(ToServiceName(c.format), c.name);
        EXPECT_EQ(ParseServiceName(c.name), c.format) << c.name;
    }
    for (const char* other : {"", "rewarded", "INTERSTITIAL", "REWARDED "})
        EXPECT_EQ(ParseServiceName(other), std::nullopt) << "'" << other << "'";
}

}  // namespace
}  // namespace Engine
