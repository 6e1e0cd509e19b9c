// Atlas placement: rectangles never overlap and stay on the page, start on the alignment,
// and once the page is full it says so, until it is cleared.
#include "platform/desktop/AtlasPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

struct Placed {
    glm::ivec2 at, size;
};

bool Overlap(const Placed& a, const Placed& b) {
    return a.at.x < b.at.x + b.size.x && b.at.x < a.at.x + a.size.x && a.at.y < b.at.y + b.size.y &&
           b.at.y < a.at.y + a.size.y;
}

TEST(AtlasPackerTest, PlacesWithoutOverlapOnAlignedCornersUntilFullThenClears) {
    Platform::AtlasPacker packer({256, 256}, 8);
    std::vector<Placed> placed;
    // Mixed sizes, as texts and sprites come.
    for (int i = 0;; ++i) {
        const glm::ivec2 size(13 + (i * 37) % 90, 9 + (i * 23) % 40);
        const std::optional<glm::ivec2> at = packer.Place(size);
        if (!at) break;
        ASSERT_LT(i, 1000) << "a page has room for a bounded number";
        EXPECT_EQ(at->x % 8, 0);
        EXPECT_EQ(at->y % 8, 0);
        EXPECT_GE(at->x, 0);
        EXPECT_GE(at->y, 0);
        EXPECT_LE(at->x + size.x, 256);
        EXPECT_LE(at->y + size.y, 256);
        for (const Placed& p : placed) ASSERT_FALSE(Overlap(p, {*at, size})) << "rectangle " << i;
        placed.push_back({*at, size});
    }
    EXPECT_GT(placed.size(), 10u) << "the page is used well";

    EXPECT_FALSE(packer.Place({257, 10})) << "wider than the page";
    EXPECT_FALSE(packer.Place({0, 10})) << "empty";
    packer.Clear();
    EXPECT_EQ(packer.Place({256, 256}), glm::ivec2(0, 0)) << "the whole page is free again";
}

}  // namespace
}  // namespace Engine
