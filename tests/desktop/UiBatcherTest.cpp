// The UI's batches: widgets of shapes, sprites and texts drawn in a few draws, without any
// quad drawn under one it covered in command order; clip rectangles and atlas pages
// keeping batches apart; partial fills cut in the geometry.
#include "platform/desktop/UiBatcher.h"

#include "platform/desktop/FontLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

using Program = Platform::UiBatcher::Program;

// Every sprite on page 0 (a path starting with "2/" on page 2), every text 10 x 20 pixels
// with 2 of padding.
class FixedImages final : public Platform::UiBatcher::ImageSource {
public:
    bool FindSprite(const Platform::UiDrawCommand& c, Platform::UiBatcher::Region& out) override {
        out = {};
        out.page = c.spritePath.starts_with("2/") ? 2 : 0;
        out.uv = {{0.25f, 0.5f}, {0.75f, 1.f}};
        out.uv1 = out.uv;
        out.width = out.height = 64;
        return true;
    }
    bool FindText(std::string_view text, int, int, bool,
                  Platform::UiBatcher::Region& out) override {
        out = {};
        out.uv = {{0.f, 0.f}, {0.5f, 0.5f}};
        out.width = 10;
        out.height = 20;
        out.padding = 2;
        texts.emplace_back(text);
        return true;
    }
    std::vector<std::string> texts;
};

// A rounded shape (a button's): corners of 6 pixels.
Platform::UiDrawCommand ShapeCommand(glm::vec2 min, glm::vec2 max) {
    Platform::UiDrawCommand c;
    c.kind = Platform::UiDrawCommand::Kind::Shape;
    c.rect = {min, max};
    c.fillRect = c.rect;
    c.cornerRadius = 6.f;
    return c;
}

Platform::UiDrawCommand SpriteCommand(glm::vec2 min, glm::vec2 max,
                                      std::string_view path = "UI/coin") {
    static const Platform::Bitmap picture(4, 4);
    Platform::UiDrawCommand c = ShapeCommand(min, max);
    c.kind = Platform::UiDrawCommand::Kind::Sprite;
    c.spritePath = path;
    c.picture = &picture;
    return c;
}

Platform::UiDrawCommand TextCommand(glm::vec2 min, glm::vec2 max, std::string_view text) {
    Platform::UiDrawCommand c = ShapeCommand(min, max);
    c.kind = Platform::UiDrawCommand::Kind::Text;
    c.text = text;
    c.pixelSize = 20.f;
    return c;
}

// A button: its shape, an icon and a caption over it, `x` pixels from the left.
void AddButton(std::vector<Platform::UiDrawCommand>& list, float x) {
    list.push_back(ShapeCommand({x, 0.f}, {x + 80.f, 40.f}));
    list.push_back(SpriteCommand({x + 5.f, 5.f}, {x + 35.f, 35.f}));
    list.push_back(TextCommand({x + 40.f, 0.f}, {x + 80.f, 40.f}, "Buy"));
}

// Which batch each quad went to, in command order, and the batches' programs.
struct Layout {
    std::vector<Program> programs;
    int quads = 0;
};

Layout Describe(const Platform::UiBatcher& b) {
    Layout l;
    for (const auto& batch : b.GetBatches()) {
        l.programs.push_back(batch.program);
        l.quads += batch.quadCount;
    }
    return l;
}

TEST(UiBatcherTest, SideBySideWidgetsShareOneDrawPerKindInDrawingOrder) {
    std::vector<Platform::UiDrawCommand> list;
    for (int i = 0; i < 10; ++i) AddButton(list, static_cast<float>(i) * 100.f);
    FixedImages images;
    Platform::UiBatcher batcher;
    batcher.Build(list, images);
    const Layout l = Describe(batcher);
    EXPECT_EQ(l.programs, (std::vector<Program>{Program::Shape, Program::Sprite, Program::Text}));
    EXPECT_EQ(l.quads, 30);
    ASSERT_EQ(batcher.GetVertices().size(), 120u);
    // Inside a batch the quads keep command order: the shapes left to right.
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(batcher.GetVertices()[static_cast<size_t>(i) * 4].position.x,
                        static_cast<float>(i) * 100.f - 1.f)
            << "shape " << i << " (grown by a pixel for its soft edge)";
}

TEST(UiBatcherTest, AQuadNeverMovesUnderOneItCoversThatWasDrawnBefore) {
    // A panel over a button: the panel's shape covers the caption, so the panel cannot
    // join the button's shape batch, and its own caption comes after it.
    std::vector<Platform::UiDrawCommand> list;
    AddButton(list, 0.f);
    list.push_back(ShapeCommand({-10.f, -10.f}, {200.f, 100.f}));
    list.push_back(TextCommand({10.f, 10.f}, {190.f, 90.f}, "Panel"));
    FixedImages images;
    Platform::UiBatcher batcher;
    batcher.Build(list, images);
    EXPECT_EQ(Describe(batcher).programs,
              (std::vector<Program>{Program::Shape, Program::Sprite, Program::Text, Program::Shape,
                                    Program::Text}));

    // A button beside the panel (covering nothing drawn since) still joins the first batches.
    AddButton(list, 300.f);
    batcher.Build(list, images);
    EXPECT_EQ(Describe(batcher).programs.size(), 5u);
    EXPECT_EQ(batcher.GetBatches()[0].quadCount, 2);
    EXPECT_EQ(batcher.GetBatches()[2].quadCount, 2);
}

TEST(UiBatcherTest, ClipRectanglesAndAtlasPagesKeepBatchesApart) {
    std::vector<Platform::UiDrawCommand> list;
    for (int i = 0; i < 4; ++i) {
        Platform::UiDrawCommand c = ShapeCommand({i * 50.f, 0.f}, {i * 50.f + 40.f, 40.f});
        c.clipped = i >= 2;  // the last two inside a scrolling list's viewport
        c.clip = {{100.f, 0.f}, {170.f, 30.f}};
        list.push_back(c);
    }
    list.push_back(SpriteCommand({0.f, 50.f}, {40.f, 90.f}, "UI/coin"));
    list.push_back(SpriteCommand({50.f, 50.f}, {90.f, 90.f}, "2/other"));
    Platform::UiDrawCommand outside = ShapeCommand({300.f, 0.f}, {340.f, 40.f});
    outside.clipped = true;
    outside.clip = {{0.f, 0.f}, {10.f, 10.f}};  // clipped away entirely: not drawn
    list.push_back(outside);
    FixedImages images;
    Platform::UiBatcher batcher;
    batcher.Build(list, images);
    const auto& b = batcher.GetBatches();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_FALSE(b[0].clipped);
    EXPECT_EQ(b[0].quadCount, 2);
    EXPECT_TRUE(b[1].clipped);
    EXPECT_EQ(b[1].quadCount, 2);
    EXPECT_EQ(b[1].clip.max, glm::vec2(170.f, 30.f));
    EXPECT_EQ(b[2].page, 0);
    EXPECT_EQ(b[3].page, 2);
}

TEST(UiBatcherTest, PartialFillsAreCutInTheGeometryAndRadialOnesMasked) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        glm::vec2 min, max;      // of the sprite quad left
        glm::vec2 uvMin, uvMax;  // bottom left and top right texture corners
    };
    // A 100 x 50 sprite at the origin, filled to a quarter; its picture spans u 0.25..0.75,
    // v 0.5 (top) .. 1 (bottom).
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, {0, 0}, {25, 50}, {0.25f, 1.f}, {0.375f, 0.5f}},
        {FillMethod::Horizontal,
         FillOrigin::Right,
         {75, 0},
         {100, 50},
         {0.625f, 1.f},
         {0.75f, 0.5f}},
        {FillMethod::Vertical,
         FillOrigin::Bottom,
         {0, 0},
         {100, 12.5f},
         {0.25f, 1.f},
         {0.75f, 0.875f}},
        {FillMethod::Vertical,
         FillOrigin::Top,
         {0, 37.5f},
         {100, 50},
         {0.25f, 0.625f},
         {0.75f, 0.5f}},
    };
    FixedImages images;
    Platform::UiBatcher batcher;
    for (const Case& c : cases) {
        Platform::UiDrawCommand s = SpriteCommand({0.f, 0.f}, {100.f, 50.f});
        s.fillMethod = c.method;
        s.fillOrigin = c.origin;
        s.fillAmount = 0.25f;
        batcher.Build({s}, images);
        ASSERT_EQ(batcher.GetVertices().size(), 4u);
        const auto& v = batcher.GetVertices();
        const std::string what = "method " + std::to_string(static_cast<int>(c.method)) +
                                 " origin " + std::to_string(static_cast<int>(c.origin));
        EXPECT_EQ(v[0].position, c.min) << what;
        EXPECT_EQ(v[3].position, c.max) << what;
        EXPECT_NEAR(v[0].uv0.x, c.uvMin.x, 1e-6f) << what;
        EXPECT_NEAR(v[0].uv0.y, c.uvMin.y, 1e-6f) << what;
        EXPECT_NEAR(v[3].uv0.x, c.uvMax.x, 1e-6f) << what;
        EXPECT_NEAR(v[3].uv0.y, c.uvMax.y, 1e-6f) << what;
        EXPECT_EQ(batcher.GetBatches()[0].program, Program::Sprite) << what;
    }
    Platform::UiDrawCommand empty = SpriteCommand({0.f, 0.f}, {100.f, 50.f});
    empty.fillMethod = FillMethod::Horizontal;
    empty.fillAmount = 0.f;
    batcher.Build({empty}, images);
    EXPECT_TRUE(batcher.GetBatches().empty()) << "an empty fill draws nothing";

    Platform::UiDrawCommand radial = ShapeCommand({0.f, 0.f}, {100.f, 50.f});
    radial.fillMethod = FillMethod::Radial360;
    radial.fillOrigin = FillOrigin::Top;
    radial.fillAmount = 0.4f;
    radial.fillClockwise = true;
    batcher.Build({radial}, images);
    ASSERT_EQ(batcher.GetBatches().size(), 1u);
    EXPECT_EQ(batcher.GetBatches()[0].program, Program::RadialShape);
    EXPECT_EQ(batcher.GetVertices()[0].radial, glm::vec4(50.f, 25.f, 0.5f * 3.14159265f, -0.4f))
        << "centre, start angle at the top, clockwise amount";
}

TEST(UiBatcherTest, PlainRectanglesGoWithoutTheShapeProgram) {
    struct Case {
        const char* what;
        float radius;
        Outline outline;
        FillMethod fill;
        Program program;
    };
    const Case cases[] = {
        {"a veil", 0.f, {}, FillMethod::None, Program::Plain},
        {"an invisible outline",
         0.f,
         {{1.f, 1.f, 1.f, 0.f}, 4.f},
         FillMethod::None,
         Program::Plain},
        {"a horizontal fill", 0.f, {}, FillMethod::Horizontal, Program::Plain},
        {"rounded corners", 2.f, {}, FillMethod::None, Program::Shape},
        {"an outline", 0.f, {{1.f, 1.f, 1.f, 1.f}, 3.f}, FillMethod::None, Program::Shape},
        {"a radial fill", 0.f, {}, FillMethod::Radial360, Program::RadialShape},
    };
    FixedImages images;
    Platform::UiBatcher batcher;
    for (const Case& c : cases) {
        Platform::UiDrawCommand shape = ShapeCommand({10.f, 20.f}, {110.f, 70.f});
        shape.cornerRadius = c.radius;
        shape.outline = c.outline;
        shape.fillMethod = c.fill;
        shape.fillAmount = c.fill == FillMethod::None ? 1.f : 0.5f;
        batcher.Build({shape}, images);
        ASSERT_EQ(batcher.GetBatches().size(), 1u) << c.what;
        EXPECT_EQ(batcher.GetBatches()[0].program, c.program) << c.what;
        // Either way the quad reaches a pixel past the edge for its soft edge and knows its box.
        const auto& v = batcher.GetVertices();
        EXPECT_EQ(v[0].shape, glm::vec4(10.f, 20.f, 110.f, 70.f)) << c.what;
        if (c.fill == FillMethod::None)
            EXPECT_EQ(v[0].position, glm::vec2(9.f, 19.f) -
                                         glm::vec2(c.outline.IsVisible() ? c.outline.width : 0.f))
                << c.what;
    }
}

TEST(UiBatcherTest, TextSizesAreRenderedInStepsWithinTheFontsRange) {
    struct Case {
        float asked;
        int rendered;
    };
    for (const Case& c : {Case{12.4f, 12}, Case{33.f, 32}, Case{35.f, 36}, Case{101.f, 104},
                          Case{1.f, Platform::FontLibrary::MIN_PIXEL_SIZE},
                          Case{5000.f, Platform::FontLibrary::MAX_PIXEL_SIZE}, Case{-3.f, 4}})
        EXPECT_EQ(Platform::UiBatcher::QuantizeTextSize(c.asked), c.rendered) << c.asked;
}

}  // namespace
}  // namespace Engine
