// When the gym's static picture is drawn afresh: at once for new parts, never while the view
// moves (the picture is shifted instead), once again when the view rests, and after a long
// move.
#include "platform/desktop/StaticPictureRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform {
namespace {

using Use = StaticPictureRule::Use;

struct Frame {
    std::uint64_t content;
    std::uint64_t view;
    Use use;
};

struct RuleCase {
    const char* what;
    std::vector<Frame> frames;
};

TEST(StaticPictureRule, RedrawsForNewPartsAndRestingViewsAndShiftsThroughMoves) {
    const RuleCase cases[] = {
        {"the first frame draws it; a still view keeps it",
         {{1, 10, Use::Afresh}, {1, 10, Use::AsDrawn}, {1, 10, Use::AsDrawn}}},
        {"a lift's camera move is bridged, then drawn afresh once the view rests",
         {{1, 10, Use::Afresh},
          {1, 11, Use::Shifted},
          {1, 12, Use::Shifted},
          {1, 13, Use::Shifted},
          {1, 13, Use::Shifted},  // the frame drawn again without a step: not yet at rest
          {1, 13, Use::Afresh},
          {1, 13, Use::AsDrawn}}},
        {"a move back to the picture's own view needs nothing new",
         {{1, 10, Use::Afresh}, {1, 11, Use::Shifted}, {1, 10, Use::AsDrawn}}},
        {"new parts (or colours, or size) are drawn at once, moving or not",
         {{1, 10, Use::Afresh},
          {1, 11, Use::Shifted},
          {2, 12, Use::Afresh},
          {2, 12, Use::AsDrawn},
          {3, 12, Use::Afresh}}},
        {"an invalidated picture is drawn again", {{1, 10, Use::Afresh}, {0, 0, Use::Afresh}}},
    };
    for (const RuleCase& c : cases) {
        StaticPictureRule rule;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            if (f.content == 0) {  // marks an invalidation, then the same frame again
                rule.Invalidate();
                EXPECT_EQ(rule.Next(1, 10), f.use) << c.what;
                continue;
            }
            EXPECT_EQ(rule.Next(f.content, f.view), f.use) << c.what << ", frame " << i;
        }
    }
}

TEST(StaticPictureRule, AViewThatNeverRestsIsDrawnAfreshAfterTheLongestShift) {
    StaticPictureRule rule;
    ASSERT_EQ(rule.Next(1, 0), Use::Afresh);
    std::string uses;
    for (std::uint64_t view = 1; view <= 2 * StaticPictureRule::MOST_SHIFTED_FRAMES + 2; ++view)
        uses += rule.Next(1, view) == Use::Afresh ? 'A' : 's';
    const std::string shifts(StaticPictureRule::MOST_SHIFTED_FRAMES, 's');
    EXPECT_EQ(uses, shifts + "A" + shifts + "A");
}

}  // namespace
}  // namespace Platform
