// What the still picture under a popup is made from, without GL: the veil (the last plain
// translucent rectangle over the whole frame), the hole an opaque panel leaves in it, and
// the hash that tells one picture under the veil from another.
#include "platform/desktop/PopupPicture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

using Command = Platform::UiDrawCommand;

// Builds short lists of draw commands and asks PopupPicture about them. FindVeil gets a list and
// the frame and returns the index of the veil, or nothing; HashCommands and HashWindow return keys
// that are compared with a base key. Veil and Panel make the starting commands, and each table
// case applies one small change to a fresh copy, so a failure points at a single property.
const Rect SCREEN{{0.f, 0.f}, {540.f, 960.f}};

// Only the fields that make a veil are set. The rest rely on the command's defaults, which must
// mean square corners, no outline, no clipping and a full fill.
Command Veil() {
    Command c;
    c.kind = Command::Kind::Shape;
    c.rect = SCREEN;
    c.fillRect = c.rect;
    c.color = {0.f, 0.f, 0.f, 0.6f};
    return c;
}

// Starts from the veil and replaces its area, colour and corners. Alpha 1 keeps a panel from being
// taken for a veil, whatever its size.
Command Panel(Rect r, float radius) {
    Command c = Veil();
    c.rect = r;
    c.fillRect = r;
    c.color = {0.24f, 0.18f, 0.52f, 1.f};
    c.cornerRadius = radius;
    return c;
}

TEST(PopupPictureTest, TheVeilIsTheLastPlainTranslucentRectangleOverTheWholeFrame) {
    struct Case {
        const char* what;
        void (*change)(Command&);
        bool veil;
    };
    // The frame ends at y = 960: a rectangle reaching 1000 still covers it, one ending at 920 does
    // not. Alpha must lie strictly between 0 and 1, so both ends are tried.
    const Case cases[] = {
        {"a veil", [](Command&) {}, true},
        {"a little past the frame", [](Command& c) { c.rect.max.y += 40.f; }, true},
        {"short of the top", [](Command& c) { c.rect.max.y -= 40.f; }, false},
        {"opaque", [](Command& c) { c.color.a = 1.f; }, false},
        {"clear", [](Command& c) { c.color.a = 0.f; }, false},
        {"rounded", [](Command& c) { c.cornerRadius = 10.f; }, false},
        {"outlined",
         [](Command& c) {
             c.outline = {{1.f, 1.f, 1.f, 1.f}, 2.f};
         },
         false},
        {"clipped", [](Command& c) { c.clipped = true; }, false},
        {"partly filled",
         [](Command& c) {
             c.fillMethod = FillMethod::Horizontal;
             c.fillAmount = 0.5f;
         },
         false},
        {"a sprite", [](Command& c) { c.kind = Command::Kind::Sprite; }, false},
    };
    for (const Case& c : cases) {
        // The veil sits between two opaque panels, so index 1 must be found past the command drawn
        // after it. When the change spoils it, nothing else in the list qualifies and the result
        // must be empty.
        std::vector<Command> list{Panel({{10.f, 10.f}, {100.f, 60.f}}, 4.f), Veil(),
                                  Panel({{40.f, 100.f}, {500.f, 800.f}}, 56.f)};
        c.change(list[1]);
        const auto found = Platform::PopupPicture::FindVeil(list, SCREEN);
        EXPECT_EQ(found.has_value(), c.veil) << c.what;
        // The check above does not stop the test, so the result is tested again before it is read.
        if (c.veil && found) EXPECT_EQ(*found, 1u) << c.what;
    }
    // Two popups: the upper one's veil, with the lower popup in the picture under it.
    std::vector<Command> two{Veil(), Panel({{40.f, 100.f}, {500.f, 800.f}}, 56.f), Veil()};
    // Index 0 qualifies as well, so this fails if the search stops at the first match. An empty
    // result also differs from 2.
    EXPECT_EQ(Platform::PopupPicture::FindVeil(two, SCREEN), 2u);
}

TEST(PopupPictureTest, TheHashFollowsEveryFieldThatShows) {
    Command text;
    text.kind = Command::Kind::Text;
    text.rect = {{10.f, 900.f}, {200.f, 950.f}};
    text.text = "120";
    text.pixelSize = 40.f;
    const std::vector<Command> base{Panel({{0.f, 880.f}, {540.f, 960.f}}, 12.f), text};
    const std::uint64_t key = Platform::PopupPicture::HashCommands(base, 7);
    EXPECT_EQ(Platform::PopupPicture::HashCommands(base, 7), key) << "the same frame, the same key";
    EXPECT_NE(Platform::PopupPicture::HashCommands(base, 8), key) << "another scene under it";
    std::vector<Command> breathing = base;
    // Both edges move by 0.2 from whole coordinates, so the text keeps its height of 50 and only
    // its place changes.
    breathing[1].rect.min.y += 0.2f;
    breathing[1].rect.max.y += 0.2f;
    EXPECT_EQ(Platform::PopupPicture::HashCommands(breathing, 7), key)
        << "a text moving by less than half a pixel stands still";

    struct Case {
        const char* what;
        void (*change)(std::vector<Command>&);
    };
    // Entry 0 is the panel and entry 1 the text. The place moves by a whole pixel, well beyond the
    // shift that was ignored above.
    const Case cases[] = {
        {"the coins' text", [](std::vector<Command>& l) { l[1].text = "121"; }},
        {"a text's size", [](std::vector<Command>& l) { l[1].pixelSize = 42.f; }},
        {"a colour", [](std::vector<Command>& l) { l[0].color.g = 0.5f; }},
        {"a place", [](std::vector<Command>& l) { l[0].rect.min.x = 1.f; }},
        {"a corner", [](std::vector<Command>& l) { l[0].cornerRadius = 14.f; }},
        {"a fill",
         [](std::vector<Command>& l) {
             l[0].fillMethod = FillMethod::Horizontal;
             l[0].fillAmount = 0.4f;
         }},
        {"one command fewer", [](std::vector<Command>& l) { l.pop_back(); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so changes do not add up and each must alter the key by
        // itself.
        std::vector<Command> changed = base;
        c.change(changed);
        EXPECT_NE(Platform::PopupPicture::HashCommands(changed, 7), key) << c.what;
    }
    const Rect frame{{0.f, 0.f}, {540.f, 960.f}};
    const std::uint64_t window = Platform::PopupPicture::HashWindow(1, {540.f, 960.f}, frame);
    // 360 x 640 has the same proportions as 540 x 960, so the size itself must enter the key, not
    // just the shape.
    EXPECT_NE(Platform::PopupPicture::HashWindow(1, {360.f, 640.f}, frame), window)
        << "a resized window";
    // Here the window stays the same and only the frame is narrowed by 10 on each side.
    EXPECT_NE(Platform::PopupPicture::HashWindow(1, {540.f, 960.f}, {{10.f, 0.f}, {530.f, 960.f}}),
              window)
        << "another frame";
}

}  // namespace
}  // namespace Engine
