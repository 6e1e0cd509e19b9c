// SDL events to world input: clicks and touches tap the UI at the right pixel (y from the
// bottom, window points scaled to drawable pixels), SDL's mouse copies of touches are
// skipped, the console's keys become key presses, and window focus and minimising become
// the app notices.
#include "platform/desktop/SdlEventMapper.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ScrollView.h"
#include "engine/World.h"

#include <SDL_touch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

// Journals the app notices it receives.
class NoticeRecorder : public Component {
public:
    // The recorder keeps a reference, so the list must outlive it. The fixture's list gets one
    // word per notice in order of arrival, which lets a test check order and repeats together.
    explicit NoticeRecorder(std::vector<std::string>& journal) : journal(journal) {}
    void OnApplicationFocus(bool hasFocus) override {
        journal.push_back(hasFocus ? "focus" : "blur");
    }
    void OnApplicationPause(bool paused) override {
        journal.push_back(paused ? "pause" : "resume");
    }

private:
    std::vector<std::string>& journal;
};

// Coordinates are window points counted from the top left, as SDL reports them, not pixels. A
// `which` of SDL_TOUCH_MOUSEID marks the event as SDL's own copy of a touch.
SDL_Event MouseDown(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A world with one button that counts its taps and a recorder that journals notices. Tests push
// SDL events through Feed and then look at the counter, the journal, the mapper's state or the
// returned result.
class SdlEventMapperTest : public ::testing::Test {
protected:
    SdlEventMapperTest() {
        GameObject& root = world.CreateObject("canvas");
        root.AddComponent<Canvas>();
        // A button over the top left quarter of the screen (canvas units, y up).
        GameObject& o = world.CreateObject("corner", &root.GetTransform());
        o.AddComponent<Image>();
        Transform& t = o.GetTransform();
        t.SetAnchors({0.f, 0.f}, {0.f, 0.f});
        t.SetPivot({0.f, 0.f});
        t.SetSizeDelta({540.f, 960.f});
        // With anchors and pivot at the bottom left, the button spans x 0 to 540 and y 960 to 1920
        // in canvas units. In window points that is x 0 to 270 and y 0 to 480 from the top.
        t.SetAnchoredPosition({0.f, 960.f});
        o.AddComponent<Button>()->AddListener([this] { ++clicks; });
        world.CreateObject("recorder").AddComponent<NoticeRecorder>(journal);
    }

    // Feeds the event with a window of 540 x 960 points drawn at twice that many pixels.
    Platform::SdlEventMapper::Result Feed(const SDL_Event& e) {
        // The result belongs to this event alone. A frame runs before it is returned, so callers
        // check the world after a step.
        Platform::SdlEventMapper::Result r = mapper.Handle(e, world, {540, 960}, {1080, 1920});
        world.Step(1.f / 60.f);
        return r;
    }

    // The screen size equals the drawable size that Feed passes, so a mapped pixel lands on the
    // same pixel of the world's screen.
    World world{WorldOptions{.screenSize = {1080.f, 1920.f}}};
    Platform::SdlEventMapper mapper;
    int clicks = 0;
    std::vector<std::string> journal;
};

TEST_F(SdlEventMapperTest, LeftClicksTapWithYFromTheBottomInDrawablePixels) {
    struct Case {
        SDL_Event event;
        int clicks;
        const char* what;
    };
    // Points double to pixels and y is flipped: (260, 470) becomes x 520, y 1920 - 940 = 980, just
    // above the button's lower edge at 960. (10, 950) becomes y 20, far below it, and (300, 10)
    // becomes x 600, past the right edge at 540.
    const Case cases[] = {
        {MouseDown(10, 10), 1, "top left of the window: on the button"},
        {MouseDown(260, 470), 1, "just inside the button's lower right corner"},
        {MouseDown(10, 950), 0, "bottom left: y counts from the bottom, so not the button"},
        {MouseDown(300, 10), 0, "right of the button"},
        {MouseDown(10, 10, SDL_BUTTON_RIGHT), 0, "right button"},
        {MouseDown(10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), 0, "SDL's mouse copy of a touch"},
    };
    for (const Case& c : cases) {
        // Each case counts from zero. No button-up is fed, so the expected 1 comes from the press
        // alone.
        clicks = 0;
        Feed(c.event);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(SdlEventMapperTest, AButtonStaysPressedFromTheMouseOrFingerDownToItsUp) {
    const Button& corner = *world.Find("corner")->GetComponent<Button>();
    SDL_Event up = MouseDown(10, 10);
    up.type = SDL_MOUSEBUTTONUP;
    SDL_Event fingerDown{};
    fingerDown.type = SDL_FINGERDOWN;
    // Finger positions are fractions of the window: 0.1 is pixel x 108 and, from the bottom, y
    // 1728, which is on the button.
    fingerDown.tfinger.x = fingerDown.tfinger.y = 0.1f;
    SDL_Event fingerUp = fingerDown;
    fingerUp.type = SDL_FINGERUP;
    SDL_Event rightUp = up;
    rightUp.button.button = SDL_BUTTON_RIGHT;
    // The cases share one world and each ends released, so the next starts clean. The lost focus
    // stands last because no focus gain follows it.
    const struct {
        SDL_Event down, up;
        const char* what;
    } cases[] = {{MouseDown(10, 10), up, "the mouse"},
                 {fingerDown, fingerUp, "a finger"},
                 {MouseDown(10, 10), Window(SDL_WINDOWEVENT_FOCUS_LOST), "a lost focus"}};
    for (const auto& c : cases) {
        Feed(c.down);
        // Twenty frames are a third of a second, so a pressed state that merely lingered briefly
        // after a tap would have time to run out.
        for (int i = 0; i < 20; ++i) world.Step(1.f / 60.f);
        EXPECT_TRUE(corner.IsHeld()) << c.what << ": pressed while down";
        Feed(rightUp);
        EXPECT_TRUE(corner.IsHeld()) << c.what << ": the right button's up is not its release";
        Feed(c.up);
        EXPECT_FALSE(corner.IsHeld()) << c.what << ": released";
    }
}

TEST_F(SdlEventMapperTest, TouchesTapAtTheirPlaceOnTheScreen) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = 0.1f;
    e.tfinger.y = 0.1f;  // from the top
    Feed(e);
    EXPECT_EQ(clicks, 1);
    // 0.9 from the top is y 192 from the bottom, under the button's edge at 960. The counter is
    // not reset in this test, so a miss leaves it at 1.
    e.tfinger.y = 0.9f;
    Feed(e);
    EXPECT_EQ(clicks, 1) << "a touch low on the screen misses the top-left button";
    // Back at the place that tapped before, so only the touch id can be the reason for no second
    // tap.
    e.tfinger.y = 0.1f;
    e.tfinger.touchId = SDL_MOUSE_TOUCHID;
    Feed(e);
    EXPECT_EQ(clicks, 1) << "a mouse click mirrored as a touch does not tap twice";
}

TEST_F(SdlEventMapperTest, DragsWithTheButtonHeldAndTheWheelScrollTheViewUnderThePointer) {
    GameObject& corner = *world.Find("corner");
    ScrollView& view = *corner.AddComponent<ScrollView>();
    GameObject& content = world.CreateObject("content", &corner.GetTransform());
    content.GetTransform().MakeRect();
    // The content is 1040 units taller than the 960-unit view, which leaves room for the offsets
    // expected below, 40 and 136.
    content.GetTransform().SetSizeDelta({540.f, 2000.f});
    view.content = &content;
    view.SetScrollOffset(0.f);

    SDL_Event drag{};
    drag.type = SDL_MOUSEMOTION;
    drag.motion.x = 10;
    drag.motion.y = 10;
    drag.motion.yrel = -20;  // 20 points up the window
    Feed(drag);
    EXPECT_FLOAT_EQ(view.GetScrollOffset(), 0.f) << "a move without the button held";
    // The motion event carries the held buttons as a mask. The same movement is fed twice, so this
    // bit alone makes the difference.
    drag.motion.state = SDL_BUTTON_LMASK;
    Feed(drag);
    EXPECT_FLOAT_EQ(view.GetScrollOffset(), 40.f) << "20 points are 40 pixels, 40 canvas units";
    EXPECT_EQ(clicks, 0) << "a drag does not tap";

    SDL_Event finger{};
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.x = finger.tfinger.y = 0.1f;
    // The finger's movement is a fraction of the height too: 0.05 of 1920 is 96 pixels, added to
    // the 40 already scrolled.
    finger.tfinger.dy = -0.05f;  // up a twentieth of the screen
    Feed(finger);
    EXPECT_FLOAT_EQ(view.GetScrollOffset(), 136.f);
}

// Losing the focus and going out of view are tracked apart, and either one stops game time. The
// minimised, hidden and background events together give a single pause, and restored and shown
// together a single resume.
TEST_F(SdlEventMapperTest, FocusAndMinimisingBecomeNoticesAndPausingIsNotRepeated) {
    Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Feed(Window(SDL_WINDOWEVENT_MINIMIZED));
    Feed(Window(SDL_WINDOWEVENT_HIDDEN));
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    Feed(background);
    EXPECT_TRUE(mapper.IsPaused());
    EXPECT_TRUE(mapper.IsGameTimeStopped());
    Feed(Window(SDL_WINDOWEVENT_RESTORED));
    Feed(Window(SDL_WINDOWEVENT_SHOWN));
    EXPECT_TRUE(mapper.IsGameTimeStopped()) << "shown again, but still without the focus";
    Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(mapper.IsGameTimeStopped());
    EXPECT_EQ(journal, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(SdlEventMapperTest, KeysArePressesByPositionWithoutRepeatsAndOthersAreDropped) {
    std::vector<std::string> keys;
    world.AddKeyListener([&](Key key) { keys.push_back(ToString(key)); });
    auto press = [](SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        // Every press carries the same key code, so a mapper that read it could not tell these
        // keys apart.
        e.key.keysym.sym = SDLK_a;  // the layout's key code is not what counts
        e.key.repeat = repeat;
        return e;
    };
    Feed(press(SDL_SCANCODE_GRAVE));
    Feed(press(SDL_SCANCODE_GRAVE, 1));
    Feed(press(SDL_SCANCODE_F1));
    Feed(press(SDL_SCANCODE_A));
    Feed(press(SDL_SCANCODE_ESCAPE));
    // The release of a key that is mapped must add nothing, so "f1" appears once in the list.
    SDL_Event up = press(SDL_SCANCODE_F1);
    up.type = SDL_KEYUP;
    Feed(up);
    EXPECT_EQ(keys, (std::vector<std::string>{"backquote", "f1", "escape"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(SdlEventMapperTest, AnswersQuitResizeAndContextLossToTheHost) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(Feed(quit).quit);
    EXPECT_TRUE(Feed(Window(SDL_WINDOWEVENT_SIZE_CHANGED)).resized);
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    EXPECT_TRUE(Feed(reset).contextLost);
    // Fed after the quit, resize and reset events, an ordinary click must report none of them: the
    // flags do not carry over from one event to the next.
    const Platform::SdlEventMapper::Result click = Feed(MouseDown(10, 10));
    EXPECT_FALSE(click.quit || click.resized || click.contextLost);
}

}  // namespace
}  // namespace Engine
