// The UI model: canvas scaling, the hit test, taps by position and by name, pointer down
// before click, and images' fill and native size.
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/GridLayout.h"
#include "engine/IPointerDownHandler.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Resources.h"
#include "engine/ScrollView.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {
namespace {

// Drives a World step by step: a test lays out images and buttons on a canvas, queues a tap,
// release or scroll, and then reads the shared journal, the buttons' state or the recorded log.
// Queued input takes effect only when World::Step runs. TapObject differs from a queued position:
// it looks its target up by name, answers at once whether the tap can reach it, and queues the tap
// only if it can. At the fixture's screen size one canvas unit is one pixel, so layout and taps
// share the same numbers.
constexpr float UI_DT = 1.f / 60.f;

// Journals pointer-down calls next to the clicks of the same object's button.
class PressRecorder : public Component, public IPointerDownHandler {
public:
    // Keeps a reference, not a copy, so that down and click entries land in one list and their
    // order can be compared. The list must outlive the component.
    explicit PressRecorder(std::vector<std::string>& journal) : journal(journal) {}
    void OnPointerDown() override { journal.push_back(GetName() + ".down"); }

private:
    std::vector<std::string>& journal;
};

// Holds a world with one canvas and the helpers that fill it. GoogleTest builds a new fixture for
// each test, so objects, journal entries and log lines do not carry over.
class UITest : public ::testing::Test {
protected:
    UITest() {
        GameObject& root = world.CreateObject("canvas");
        canvas = root.AddComponent<Canvas>();
    }

    // A rectangle of `size` centred at `centre` (canvas units from the canvas's lower left
    // corner), with an Image that takes taps.
    GameObject& MakeImage(const std::string& name, glm::vec2 centre, glm::vec2 size,
                          Transform* parent = nullptr) {
        // Without a parent the image goes directly under the canvas. A later sibling lies above an
        // earlier one, so the order of creation decides which of two overlapping images takes a
        // tap.
        GameObject& o = world.CreateObject(name, parent ? parent : &canvas->GetTransform());
        o.AddComponent<Image>();
        Transform& t = o.GetTransform();
        // With both anchors on the parent's lower left corner and the pivot in the middle, the
        // size delta is the size itself and the anchored position is the centre. Anchors set apart
        // would add the parent's extent to the size.
        t.SetAnchors({0.f, 0.f}, {0.f, 0.f});
        t.SetPivot({0.5f, 0.5f});
        t.SetSizeDelta(size);
        t.SetAnchoredPosition(centre);
        return o;
    }
    Button& MakeButton(const std::string& name, glm::vec2 centre, glm::vec2 size = {200.f, 100.f}) {
        GameObject& o = MakeImage(name, centre, size);
        Button& button = *o.AddComponent<Button>();
        // The name is captured by value, because the parameter is a reference that may be gone by
        // the time a click arrives.
        button.AddListener([this, name] { journal.push_back(name + ".click"); });
        return button;
    }
    // Taps at a canvas position (the screen is the reference resolution, so they agree).
    void TapAt(glm::vec2 p) {
        world.QueueTap(p);
        world.Step(UI_DT);
    }

    ::Testing::RecordingLogSink log;
    // Declared before the world and so destroyed after it: components and listeners in the world
    // refer to this list.
    std::vector<std::string> journal;
    World world{WorldOptions{.screenSize = {1080.f, 1920.f}}};
    Canvas* canvas = nullptr;
};

// The scale is the geometric mean of the width and height ratios to 1080 x 1920. For 1080 x 2400
// these are 1 and 1.25, giving about 1.118; for 2160 x 960 they are 2 and 0.5, which cancel out to
// 1.
TEST_F(UITest, CanvasScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        glm::vec2 screen;
        float scale;
    };
    const Case cases[] = {
        {{1080.f, 1920.f}, 1.f},
        {{540.f, 960.f}, 0.5f},                // same shape, half size
        {{1080.f, 2400.f}, std::sqrt(1.25f)},  // taller phone: between the two ratios
        {{2160.f, 960.f}, 1.f},                // twice as wide, half as high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        world.GetUI().SetScreenSize(c.screen);
        EXPECT_NEAR(canvas->GetScaleFactor(), c.scale, 1e-5f);
        // The rectangle is in canvas units, so multiplying by the scale must give pixels again. At
        // 1080 x 2400 the canvas measures about 966 x 2147 units.
        const Rect r = canvas->GetTransform().GetWorldRect();
        EXPECT_NEAR(r.min.x, 0.f, 1e-3f);
        EXPECT_NEAR(r.max.x * c.scale, c.screen.x, 1e-2f) << "the canvas covers the screen";
        EXPECT_NEAR(r.max.y * c.scale, c.screen.y, 1e-2f);
    }
    // A zero width is turned down with one warning, and the size of the last case stays in force.
    world.GetUI().SetScreenSize({0.f, 100.f});
    EXPECT_EQ(world.GetUI().GetScreenSize(), glm::vec2(2160.f, 960.f))
        << "an empty screen is refused";
    EXPECT_EQ(log.Count(LogLevel::Warning, "not usable"), 1);
}

// The aspect limit narrows a wide screen to a centred frame, and the fitting canvas takes the
// smaller of the two ratios. At 960 x 540 the frame is 540 * 0.5625 = 303.75 wide, rounded to 304,
// and starts at (960 - 304) / 2 = 328. The ratios are 304 / 1080, about 0.2815, and 540 / 1920 =
// 0.28125, so the height decides.
TEST_F(UITest, APortraitFrameInAWiderWindowKeepsTheReferenceWholeBetweenBars) {
    // The frame a limit of 9:16 leaves, in whole pixels, centred.
    struct Case {
        glm::vec2 screen;
        Rect frame;
        float scale;  // of a fitting canvas
    };
    // The 500 x 960 screen is already narrower than 9:16 and gets no bars; its width decides, as
    // 500 / 1080 is about 0.463 against 0.5 for the height.
    const Case cases[] = {
        {{1080.f, 1920.f}, {{0.f, 0.f}, {1080.f, 1920.f}}, 1.f},
        {{960.f, 540.f}, {{328.f, 0.f}, {632.f, 540.f}}, 0.28125f},  // landscape: bars
        {{1920.f, 1080.f}, {{656.f, 0.f}, {1264.f, 1080.f}}, 0.5625f},
        {{1080.f, 2400.f}, {{0.f, 0.f}, {1080.f, 2400.f}}, 1.f},  // taller: the width kept
        {{500.f, 960.f}, {{0.f, 0.f}, {500.f, 960.f}}, 500.f / 1080.f},
    };
    canvas->SetFitReference(true);
    world.GetUI().SetFrameAspectLimit(1080.f / 1920.f);
    // Covers x 0 to 100 and y 1820 to 1920, so it touches the left and top edges of the reference
    // area.
    GameObject& corner = MakeImage("corner", {50.f, 1870.f}, {100.f, 100.f});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        world.GetUI().SetScreenSize(c.screen);
        const Rect frame = world.GetUI().GetFrame();
        EXPECT_EQ(frame.min, c.frame.min);
        EXPECT_EQ(frame.max, c.frame.max);
        EXPECT_NEAR(canvas->GetScaleFactor(), c.scale, 1e-5f);
        // The side that does not decide the scale comes out larger than the reference: at 960 x
        // 540 the canvas is 304 / 0.28125, about 1081 units wide. The small addend absorbs float
        // rounding.
        const glm::vec2 size = canvas->GetSize();
        EXPECT_GE(size.x + 1e-2f, 1080.f) << "the reference width fits";
        EXPECT_GE(size.y + 1e-2f, 1920.f) << "the reference height fits";
        // The top left corner of the reference layout is drawn and hit inside the frame.
        const Rect onScreen = canvas->CanvasToScreen(corner.GetTransform().GetWorldRect());
        EXPECT_NEAR(onScreen.min.x, frame.min.x, 1e-2f);
        // Only an upper bound, because the image is anchored at the bottom: at 1080 x 2400 its top
        // is at 1920, well below the frame's top.
        EXPECT_LE(onScreen.max.y, frame.max.y + 1e-2f);
        EXPECT_EQ(world.GetUI().HitTest(onScreen.GetCenter()), corner.GetComponent<Image>());
        // The way back has to undo both the scale and the frame's offset, or a tap would land
        // beside what is drawn.
        const glm::vec2 back = canvas->ScreenToCanvas(onScreen.GetCenter());
        EXPECT_NEAR(back.x, 50.f, 1e-2f);
        EXPECT_NEAR(back.y, 1870.f, 1e-2f);
    }
    world.GetUI().SetScreenSize({960.f, 540.f});
    // The frame starts at x 328 here, so x 100 lies in the left bar.
    EXPECT_EQ(world.GetUI().HitTest({100.f, 270.f}), nullptr) << "a bar takes no tap";
    // A negative limit logs a warning, while the zero set below is a valid value that lifts the
    // limit.
    world.GetUI().SetFrameAspectLimit(-1.f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not usable"), 1) << "a bad limit is refused";
    world.GetUI().SetFrameAspectLimit(0.f);
    EXPECT_EQ(world.GetUI().GetFrame().min, glm::vec2(0.f)) << "no limit: the whole screen";
    EXPECT_EQ(world.GetUI().GetFrame().max, glm::vec2(960.f, 540.f));
    EXPECT_EQ(Canvas::FitScale({0.f, 1.f}, {10.f, 10.f}), 1.f) << "no reference area";
}

TEST_F(UITest, ButtonCoveredByALaterSiblingIsNotHit) {
    Button& button = MakeButton("btnSell", {540.f, 500.f});
    // Made second and larger, the cover spans x 340 to 740 and hides the whole button, which spans
    // 440 to 640.
    MakeButton("cover", {540.f, 500.f}, {400.f, 400.f});

    TapAt({540.f, 500.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"cover.click"}))
        << "the tap reaches the cover only";

    TapResult r = world.GetUI().TapObject("btnSell");
    EXPECT_EQ(r.status, TapStatus::Covered);
    EXPECT_EQ(r.coveredBy, "cover");
    world.Step(UI_DT);
    EXPECT_EQ(journal.size(), 1u) << "a refused tap is not queued";

    // Moving the button above the cover makes it reachable again.
    button.GetTransform().SetAsLastSibling();
    EXPECT_TRUE(world.GetUI().TapObject("btnSell").IsOk());
    world.Step(UI_DT);
    EXPECT_EQ(journal.back(), "btnSell.click");
}

TEST_F(UITest, HiddenDisabledAndUnreachableButtonsAreNotTapped) {
    Button& hidden = MakeButton("hidden", {200.f, 200.f});
    Button& disabled = MakeButton("disabled", {800.f, 200.f});
    // At the bottom of the sibling order this button lies beneath the disabled one. If a disabled
    // button let taps through, under.click would appear in the journal.
    MakeButton("under", {800.f, 200.f}, {100.f, 50.f}).GetTransform().SetSiblingIndex(0);
    hidden.GetGameObject().SetActive(false);
    disabled.SetInteractable(false);
    MakeImage("plain", {540.f, 1500.f}, {100.f, 100.f});

    struct Case {
        const char* name;
        TapStatus status;
    };
    // An inactive object gets the same answer as a name that does not exist, while a disabled
    // button and an image without a button have a status of their own.
    const Case cases[] = {
        {"hidden", TapStatus::NotFound},
        {"disabled", TapStatus::NotInteractable},
        {"plain", TapStatus::NoButton},
        {"nobody", TapStatus::NotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.GetUI().TapObject(c.name).status, c.status) << c.name;

    TapAt({200.f, 200.f});
    TapAt({800.f, 200.f});
    EXPECT_TRUE(journal.empty()) << "a hidden button is skipped, a disabled one swallows the tap";

    disabled.SetInteractable(true);
    TapAt({800.f, 200.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"disabled.click"}));
}

TEST_F(UITest, AHeldTapKeepsTheButtonPressedUntilItsReleaseThenItEasesBack) {
    Button& button = MakeButton("btnHold", {540.f, 960.f});
    Button& other = MakeButton("btnOther", {540.f, 300.f});
    // The second argument keeps the finger down, so the press lasts until a release is delivered
    // or the button is disabled.
    world.QueueTap({540.f, 960.f}, true);
    world.Step(UI_DT);
    for (int frame = 0; frame < 60; ++frame) {  // a second with the finger down
        ASSERT_TRUE(button.IsPressed() && button.IsHeld()) << "frame " << frame;
        ASSERT_EQ(button.GetPressScale(), Button::PRESSED_SCALE) << "frame " << frame;
        ASSERT_EQ(button.GetPressAmount(), 1.f);
        world.Step(UI_DT);
    }
    EXPECT_FALSE(other.IsPressed());
    // The next step delivers the release and ends the hold. The step after it shows the scale on
    // its way back, between PRESSED_SCALE and 1.
    world.QueueRelease();
    world.Step(UI_DT);
    EXPECT_FALSE(button.IsHeld());
    world.Step(UI_DT);
    EXPECT_TRUE(button.IsPressed()) << "easing back";
    const float easing = button.GetPressScale();
    EXPECT_GT(easing, Button::PRESSED_SCALE);
    EXPECT_LT(easing, 1.f);
    // Runs for the release time plus about two frames of slack, so that rounding to whole frames
    // cannot leave the easing unfinished.
    for (int frame = 0; frame * UI_DT < Button::PRESS_RELEASE_SECONDS + 2 * UI_DT; ++frame)
        world.Step(UI_DT);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(button.GetPressScale(), 1.f);

    // A tap that is not held (a driver's) springs back at once; a release without a held
    // press changes nothing.
    world.QueueTap({540.f, 960.f});
    world.Step(UI_DT);
    EXPECT_FALSE(button.IsHeld());
    world.Step(UI_DT);
    EXPECT_GT(button.GetPressScale(), Button::PRESSED_SCALE);
    world.QueueRelease();
    world.Step(UI_DT);

    // Turning it off ends a held press.
    world.QueueTap({540.f, 960.f}, true);
    world.Step(UI_DT);
    // No step follows, so disabling has to clear the press immediately.
    button.SetInteractable(false);
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(UITest, ATapOnADisabledButtonReachesOnlyItsRefusedTapListener) {
    Button& locked = MakeButton("locked", {800.f, 200.f});
    // Would add a down entry if the refused tap reached the pointer-down handlers.
    locked.GetGameObject().AddComponent<PressRecorder>(journal);
    locked.SetRefusedTapListener([this] { journal.push_back("locked.refused"); });
    locked.SetInteractable(false);
    TapAt({800.f, 200.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"locked.refused"}))
        << "no pointer-down, no click, no press";
    EXPECT_FALSE(locked.IsPressed());

    // This listener takes the place of the earlier one, so the journal stays at its single entry.
    // The exception must not escape from World::Step.
    locked.SetRefusedTapListener([]() { throw std::runtime_error("refused listener fault"); });
    TapAt({800.f, 200.f});
    EXPECT_EQ(journal.size(), 1u) << "a throwing listener is caught";

    journal.clear();
    locked.SetInteractable(true);
    TapAt({800.f, 200.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"locked.down", "locked.click"}))
        << "an interactable button does not refuse";
}

TEST_F(UITest, PointerDownRunsBeforeTheClickAndLabelsLetTapsThrough) {
    Button& button = MakeButton("btnLift", {540.f, 960.f});
    button.GetGameObject().AddComponent<PressRecorder>(journal);
    GameObject& caption = world.CreateObject("caption", &button.GetTransform());
    caption.AddComponent<Label>()->SetText("LIFT");
    caption.GetTransform().SetAnchors({0.f, 0.f}, {1.f, 1.f});
    // A later sibling of 300 x 300 would cover the 200 x 100 button; turning off its raycast
    // target takes it out of the hit test.
    MakeImage("floatingText", {540.f, 960.f}, {300.f, 300.f})
        .GetComponent<Image>()
        ->SetRaycastTarget(false);

    EXPECT_TRUE(world.GetUI().TapObject("caption").IsOk())
        << "a label's tap goes to the button above it";
    world.Step(UI_DT);
    EXPECT_EQ(journal, (std::vector<std::string>{"btnLift.down", "btnLift.click"}));
    EXPECT_TRUE(button.IsPressed());
    EXPECT_LT(button.GetPressScale(), 1.f);
}

TEST_F(UITest, HigherSortOrderCanvasTakesTheTapFirst) {
    MakeButton("btnUnder", {540.f, 960.f});
    GameObject& popupRoot = world.CreateObject("popupCanvas");
    Canvas& popup = *popupRoot.AddComponent<Canvas>();
    popup.SetSortOrder(10);
    // The veil has no button, yet it blocks the one beneath: an image that takes taps is enough to
    // cover.
    GameObject& veil =
        MakeImage("veil", {540.f, 960.f}, {1080.f, 1920.f}, &popupRoot.GetTransform());

    EXPECT_EQ(world.GetUI().TapObject("btnUnder").coveredBy, "veil");
    veil.SetActive(false);
    EXPECT_TRUE(world.GetUI().TapObject("btnUnder").IsOk());
}

TEST_F(UITest, ClickListenersRunInOrderAndAFailingOneIsLogged) {
    Button& button = MakeButton("btn", {540.f, 960.f});
    // Declared ahead and captured by reference, because the listener that removes it is added
    // before this id is known.
    Button::ListenerId second = 0;
    // Changes the listener list during the click and then throws. The removed listener must be
    // skipped in this same click, and the one after it must still run.
    button.AddListener([&] {
        button.RemoveListener(second);
        throw std::runtime_error("boom");
    });
    second = button.AddListener([&] { journal.push_back("removed one ran"); });
    button.AddListener([&] { journal.push_back("last"); });

    TapAt({540.f, 960.f});
    EXPECT_EQ(journal, (std::vector<std::string>{"btn.click", "last"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 1);
    EXPECT_EQ(button.AddListener({}), 0) << "an empty listener is refused";
}

TEST_F(UITest, BadTapPositionsAreLoggedAndDropped) {
    MakeButton("btn", {540.f, 960.f});
    TapAt({-5.f, 10.f});
    // NaN compares false with every number, so a test for values below zero or past the edge would
    // not catch it.
    TapAt({std::numeric_limits<float>::quiet_NaN(), 10.f});
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "off the"), 2);
}

TEST_F(UITest, TheLastTapIsTimedOnTheUnscaledClockWhateverItHits) {
    MakeButton("btn", {540.f, 960.f});
    EXPECT_FALSE(world.GetUI().GetLastTapRealtime().has_value()) << "no tap yet";
    world.GetClock().SetTimeScale(0.f);
    // Half a second of real time passes while scaled time stands still, so a tap stamped with
    // scaled time would differ.
    for (int i = 0; i < 30; ++i) world.Step(UI_DT);
    TapAt({540.f, 960.f});
    const double tapped = world.GetClock().GetRealtimeSinceStartup();
    ASSERT_TRUE(world.GetUI().GetLastTapRealtime().has_value());
    EXPECT_DOUBLE_EQ(*world.GetUI().GetLastTapRealtime(), tapped)
        << "real time runs at time scale 0";

    // TapAt steps the world, so the clock has moved on; the unchanged value shows that the dropped
    // tap was not recorded.
    TapAt({-5.f, 10.f});
    EXPECT_DOUBLE_EQ(*world.GetUI().GetLastTapRealtime(), tapped)
        << "a tap off the screen is dropped";
    // The button covers x 440 to 640 and y 910 to 1010, so nothing is hit here.
    TapAt({20.f, 20.f});
    EXPECT_DOUBLE_EQ(*world.GetUI().GetLastTapRealtime(),
                     world.GetClock().GetRealtimeSinceStartup())
        << "a tap on nothing is a tap all the same";
    EXPECT_EQ(journal, (std::vector<std::string>{"btn.click"}));
}

TEST_F(UITest, ImageFillIsClampedAndNativeSizeFollowsTheSprite) {
    Image& image = *MakeImage("bar", {540.f, 960.f}, {10.f, 10.f}).GetComponent<Image>();
    image.SetFillAmount(1.5f);
    EXPECT_EQ(image.GetFillAmount(), 1.f);
    image.SetFillAmount(std::nanf(""));
    image.SetFillAmount(std::nanf(""));
    EXPECT_EQ(image.GetFillAmount(), 0.f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a number"), 1) << "logged once per image";

    world.GetResources().RegisterSprite(Sprite{"UI/coin", 64, 48});
    image.SetSprite("UI/coin");
    image.SetNativeSize();
    EXPECT_EQ(image.GetTransform().GetSizeDelta(), glm::vec2(64.f, 48.f));
    // An unknown name also clears the sprite set before. The sum below accepts the message at
    // either level, but only once.
    image.SetSprite("UI/missing");
    EXPECT_EQ(image.GetSprite(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "UI/missing") + log.Count(LogLevel::Error, "UI/missing"),
              1);
}

TEST_F(UITest, ScrollViewMovesItsGridByDragAndClipsWhatLiesOutside) {
    // A 400 x 300 viewport at the left holding a grid of 10 cells of 100, 2 a row:
    // 5 rows of 100 with 20 between them and 20 of padding above and below make 620.
    GameObject& viewport = MakeImage("viewport", {200.f, 500.f}, {400.f, 300.f});
    ScrollView& view = *viewport.AddComponent<ScrollView>();
    GameObject& content = world.CreateObject("content", &viewport.GetTransform());
    GridLayout& grid = *content.AddComponent<GridLayout>();
    grid.cellSize = {100.f, 100.f};
    grid.columns = 2;
    view.content = &content;
    for (int i = 0; i < 10; ++i) {
        // Arrange replaces this position and size with the grid's own.
        GameObject& cell = MakeImage("cell" + std::to_string(i), {0.f, 0.f}, {10.f, 10.f},
                                     &content.GetTransform());
        cell.AddComponent<Button>()->AddListener(
            [this, i] { journal.push_back("cell" + std::to_string(i)); });
    }
    // The grid is arranged before the view wakes, with the content already assigned. The content's
    // 620 less the viewport's 300 leaves 320 to scroll.
    grid.Arrange();
    view.Awake();
    EXPECT_FLOAT_EQ(view.GetMaxScrollOffset(), 320.f);
    // The viewport spans x 0 to 400 and y 350 to 650. Padding and half a cell put the first centre
    // at x 20 + 50 = 70 and y 650 - 20 - 50 = 580.
    const glm::vec2 cell0 = world.Find("cell0")->GetTransform().GetWorldRect().GetCenter();
    EXPECT_FLOAT_EQ(cell0.x, 70.f);
    EXPECT_FLOAT_EQ(cell0.y, 580.f) << "the first row hangs from the viewport's top";

    // Cell 8 is in the fifth row, 4 * 120 = 480 below the first, which puts it at y 100, under the
    // lower edge at 350.
    EXPECT_EQ(world.GetUI().TapObject("cell8").status, TapStatus::Clipped)
        << "the last row lies below the view";

    world.QueueScroll({200.f, 500.f}, {0.f, 1000.f});  // a long drag up stops at the bottom
    world.Step(UI_DT);
    EXPECT_FLOAT_EQ(view.GetScrollOffset(), 320.f);
    // Scrolling by 320 lifts cell 0 to y 900, past the top edge at 650, and cell 8 to y 420,
    // inside the view.
    EXPECT_EQ(world.GetUI().TapObject("cell0").status, TapStatus::Clipped);
    ASSERT_TRUE(world.GetUI().TapObject("cell8").IsOk());
    world.Step(UI_DT);
    EXPECT_EQ(journal, std::vector<std::string>{"cell8"});

    // Going back 120 from 320 gives 200; if the second scroll counted as well, the offset would be
    // 80.
    world.QueueScroll({200.f, 500.f}, {0.f, -120.f});
    world.QueueScroll({600.f, 500.f}, {0.f, -120.f});  // outside the view: dropped
    world.Step(UI_DT);
    EXPECT_FLOAT_EQ(view.GetScrollOffset(), 200.f);
}

}  // namespace
}  // namespace Engine
