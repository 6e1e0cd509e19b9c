// The sprite painter: a drawing for every sprite the game shows, button icons as badges,
// paintings kept, unknown paths answered with none; and the soft-edged shape fills it
// paints with.
#include "platform/desktop/BitmapPainter.h"
#include "platform/desktop/SpritePainter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace Engine {
namespace {

// The first tests ask SpritePainter for drawings by path and judge them by their alpha, a pixel
// counting as opaque above 128, about half. A drawing has two layers, tinted and fixed, and its
// style decides which of them may hold pixels. Item icons are read from the game's own
// configuration, so an item added there without a drawing fails here. The BitmapPainter tests
// cover the level below: shapes given in a unit square as signed distances, negative inside, and
// filled into a bitmap with soft edges.
int OpaquePixels(const Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) n += b.GetPixel(x, y).a > 128;
    return n;
}

// Walks the whole configuration and collects the string value of "icon" from every object, however
// deep. Duplicates are kept. If the file cannot be opened, the parse throws and the calling test
// fails.
std::vector<std::string> ConfiguredItemIcons() {
    std::ifstream in(std::string(LIFT_RESOURCE_DIR) + "/Config/GameConfig.json");
    const nlohmann::json config = nlohmann::json::parse(in);
    std::vector<std::string> icons;
    // A lambda cannot name itself, so it is handed itself as self. The return type has to be
    // written out, because the recursive call needs it before it could be deduced.
    const auto visit = [&](const nlohmann::json& node, const auto& self) -> void {
        if (node.is_object()) {
            if (auto it = node.find("icon"); it != node.end() && it->is_string())
                icons.push_back(*it);
            for (const auto& [key, value] : node.items()) self(value, self);
        } else if (node.is_array()) {
            for (const auto& value : node) self(value, self);
        }
    };
    visit(config, visit);
    return icons;
}

TEST(SpritePainterTest, EveryGameSpriteAndConfiguredItemIconHasAVisibleDrawing) {
    std::vector<std::string> paths{"UI/coin",    "UI/strength", "UI/hand", "UI/gear", "UI/bag",
                                   "UI/upgrade", "UI/speed",    "UI/auto", "UI/video"};
    const std::vector<std::string> icons = ConfiguredItemIcons();
    // Without this, a renamed key in the configuration would leave just the fixed paths above to
    // be checked, and the test would still pass.
    ASSERT_FALSE(icons.empty()) << "the game configuration names its items' icons";
    paths.insert(paths.end(), icons.begin(), icons.end());
    SpritePainter painter;
    const int area = SpritePainter::SIZE * SpritePainter::SIZE;
    for (const std::string& path : paths) {
        const SpritePainter::Painted* p = painter.Find(path);
        ASSERT_NE(p, nullptr) << "no drawing for " << path;
        // Either layer may carry the drawing. A pixel opaque in both counts twice.
        const int covered = OpaquePixels(p->tinted) + OpaquePixels(p->fixed);
        EXPECT_GT(covered, area / 10) << path << " is nearly empty";
        EXPECT_EQ(p->tinted.GetPixel(0, 0).a, 0) << path << " should leave its corner clear";
    }
}

TEST(SpritePainterTest, ButtonIconsAreWhiteBadgesAndCountersArePictures) {
    SpritePainter painter;
    for (const char* path :
         {"UI/gear", "UI/bag", "UI/upgrade", "UI/speed", "UI/auto", "UI/video"}) {
        const SpritePainter::Painted* p = painter.Find(path);
        ASSERT_NE(p, nullptr) << path;
        EXPECT_EQ(p->style, SpritePainter::Style::Badge) << path;
        // The first test demands visible pixels from these same paths, so together the two tests
        // require a badge's drawing to be in the fixed layer.
        EXPECT_EQ(OpaquePixels(p->tinted), 0)
            << path << ": a badge draws over its button's own colour";
    }
    const SpritePainter::Painted* coin = painter.Find("UI/coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->style, SpritePainter::Style::Picture);
    const glm::u8vec4 centre =
        coin->tinted.GetPixel(SpritePainter::SIZE / 2, SpritePainter::SIZE / 2 + 20);
    EXPECT_EQ(centre.a, 255);
    EXPECT_GT(centre.r, 200) << "a coin's face is light so the image's gold shows through";
}

TEST(SpritePainterTest, PaintsOncePerPathAndAnswersNoneForUnknownPaths) {
    SpritePainter painter;
    const SpritePainter::Painted* first = painter.Find("UI/coin");
    // Compares addresses: the second lookup must return the kept painting, not an equal new one.
    EXPECT_EQ(painter.Find("UI/coin"), first);
    EXPECT_EQ(painter.Find("UI/nothing"), nullptr);
    EXPECT_EQ(painter.Find("Icons/Spaceship"), nullptr);
    EXPECT_EQ(painter.Find(""), nullptr);
    // The four are the coin, the two unknown paths and the empty one; asking for the coin twice
    // adds one entry.
    EXPECT_EQ(painter.GetPainted().size(), 4u)
        << "unknown paths are remembered too, so they are not tried again";
}

TEST(BitmapPainterTest, FillsCoverInsideSoftenEdgesAndCompositeOver) {
    Bitmap b(100, 100);
    BitmapPainter painter(b);
    painter.Fill(Shape::Circle({0.5f, 0.5f}, 0.3f), {1.f, 0.f, 0.f, 1.f});
    EXPECT_EQ(b.GetPixel(50, 50), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(b.GetPixel(5, 5).a, 0);
    // The radius of 0.3 is 30 pixels here, so the rim is about 2 x 3.14 x 30 = 188 pixels long.
    // The limits of 100 and 400 leave room for how the edge falls on the grid.
    int soft = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) soft += b.GetPixel(x, y).a > 0 && b.GetPixel(x, y).a < 255;
    EXPECT_GT(soft, 100) << "the rim of a circle 60 pixels across is soft all round";
    EXPECT_LT(soft, 400) << "and about one pixel wide";

    // The second pair holds half sizes, so the box spans the full width and the ten middle rows.
    // Over the opaque red, half of each colour remains, 255 x 0.5 = 127.5, and alpha stays 255. At
    // (5, 50), outside the circle, the blue's own alpha is left.
    painter.Fill(Shape::Box({0.5f, 0.5f}, {0.5f, 0.05f}), {0.f, 0.f, 1.f, 0.5f});
    const glm::u8vec4 mixed = b.GetPixel(50, 50);
    EXPECT_NEAR(mixed.r, 128, 2) << "half-transparent blue over red";
    EXPECT_NEAR(mixed.b, 127, 2);
    EXPECT_EQ(mixed.a, 255);
    EXPECT_NEAR(b.GetPixel(5, 50).a, 128, 2) << "half-transparent blue over nothing";

    // The picture's y axis points up: a shape low in the unit square lands in the bottom rows.
    Bitmap low(10, 10);
    // The box reaches from y 0 to 0.2, which is the last two of the ten rows, 8 and 9.
    BitmapPainter(low).Fill(Shape::Box({0.5f, 0.1f}, {0.5f, 0.1f}), {1.f, 1.f, 1.f, 1.f});
    EXPECT_EQ(low.GetPixel(5, 9).a, 255);
    EXPECT_EQ(low.GetPixel(5, 0).a, 0);
}

TEST(BitmapPainterTest, PolygonsUseEvenOddAndBordersLieOutsideTheEdge) {
    const Shape square = Shape::Polygon({{0.2f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.8f}, {0.2f, 0.8f}});
    EXPECT_LT(square.Distance({0.5f, 0.5f}), 0.f);
    // The centre is 0.3 from each side of a square running from 0.2 to 0.8, and the point at x 0.9
    // is 0.1 beyond its right side.
    EXPECT_NEAR(square.Distance({0.5f, 0.5f}), -0.3f, 1e-5f);
    EXPECT_NEAR(square.Distance({0.9f, 0.5f}), 0.1f, 1e-5f);
    // The border is the band from the edge to 0.1 outside it, so on the right it covers x 0.8 to
    // 0.9: 0.85 is in it, 0.95 is past it.
    const Shape border = square.Border(0.1f);
    EXPECT_GT(border.Distance({0.5f, 0.5f}), 0.f) << "the border leaves the inside alone";
    EXPECT_LT(border.Distance({0.85f, 0.5f}), 0.f);
    EXPECT_GT(border.Distance({0.95f, 0.5f}), 0.f);
    // The point lies in the middle of the disc taken away, so it must count as outside although
    // the larger circle contains it.
    EXPECT_GT(Shape::Circle({0.5f, 0.5f}, 0.3f)
                  .Subtract(Shape::Circle({0.5f, 0.5f}, 0.1f))
                  .Distance({0.5f, 0.5f}),
              0.f)
        << "a ring has a hole";
}

}  // namespace
}  // namespace Engine
