// The atlas page search: the first page with room wins, room is made only when no page has
// it and then once, and a rectangle too large for any page goes nowhere.
#include "platform/desktop/AtlasPlacement.h"

#include "platform/desktop/AtlasPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

// Runs the page search over real packers in a plain vector, so a test can fill pages by hand and
// then read which index and corner came back. The fixture's Place hands the search a callback that
// appends a page and counts itself; one test passes its own callback, which empties a full page
// instead. Either callback answers the index of the page that now has room.
struct TestPage {
    Platform::AtlasPacker packer;
};

class AtlasPlacementTest : public ::testing::Test {
protected:
    // Adds a page of 64 x 64 and counts the calls.
    size_t AddPage() {
        ++madeRoom;
        pages.push_back({Platform::AtlasPacker({64, 64})});
        // The index of the page just added: with two pages there before the call, the answer is 2.
        return pages.size() - 1;
    }
    std::optional<Platform::AtlasPlacement> Place(glm::ivec2 cell) {
        return Platform::PlaceOnPages(pages, cell, [this] { return AddPage(); });
    }

    std::vector<TestPage> pages;
    int madeRoom = 0;
};

TEST_F(AtlasPlacementTest, NoPagesYetMakesRoomOnceAndPlacesThere) {
    const std::optional<Platform::AtlasPlacement> placed = Place({10, 10});
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->page, 0);
    EXPECT_EQ(placed->at, glm::ivec2(0, 0));
    EXPECT_EQ(madeRoom, 1);
}

TEST_F(AtlasPlacementTest, AnEarlierPageWithRoomWinsOverALaterOneAndNoRoomIsMade) {
    pages.push_back({Platform::AtlasPacker({64, 64})});
    pages.push_back({Platform::AtlasPacker({64, 64})});
    ASSERT_TRUE(pages[0].packer.Place({64, 60}));  // page 0 keeps a strip 4 pixels high
    const std::optional<Platform::AtlasPlacement> wide = Place({32, 32});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->page, 1) << "expected the first page with room, got page " << wide->page;
    // Page 1 still has room beside the 32 x 32 cell, so an answer of page 0 shows that each search
    // starts again from the front.
    const std::optional<Platform::AtlasPlacement> thin = Place({30, 4});
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->page, 0) << "expected the strip left on page 0, got page " << thin->page;
    EXPECT_EQ(thin->at, glm::ivec2(0, 60));
    EXPECT_EQ(madeRoom, 0);
    EXPECT_EQ(pages.size(), 2u);
}

TEST_F(AtlasPlacementTest, APageEmptiedToMakeRoomTakesTheCell) {
    pages.push_back({Platform::AtlasPacker({64, 64})});
    pages.push_back({Platform::AtlasPacker({64, 64})});
    ASSERT_TRUE(pages[0].packer.Place({64, 64}));
    ASSERT_TRUE(pages[1].packer.Place({64, 64}));
    int emptied = 0;
    const std::optional<Platform::AtlasPlacement> placed =
        Platform::PlaceOnPages(pages, {8, 8}, [&] {
            // Only the second of two full pages is emptied, so the cell can land only where the
            // returned index points.
            ++emptied;
            pages[1].packer.Clear();
            return size_t{1};
        });
    ASSERT_TRUE(placed);
    EXPECT_EQ(emptied, 1);
    EXPECT_EQ(placed->page, 1);
    EXPECT_EQ(placed->at, glm::ivec2(0, 0));
}

TEST_F(AtlasPlacementTest, ACellLargerThanAPageGoesNowhereAndThePageMadeForItStays) {
    EXPECT_FALSE(Place({65, 10}));
    // 65 is one more than the page's width, so the new page refuses the cell too; a count of 1
    // shows that the search then gives up instead of adding pages without end.
    EXPECT_EQ(madeRoom, 1);
    EXPECT_EQ(pages.size(), 1u);
    const std::optional<Platform::AtlasPlacement> next = Place({64, 64});
    ASSERT_TRUE(next) << "the page made for the refused cell is still empty";
    EXPECT_EQ(next->page, 0);
    EXPECT_EQ(madeRoom, 1);
}

}  // namespace
}  // namespace Engine
