// Building the splash screen: the wall, the light and the bobbing barbell, the wordmark and
// its ribbon, then the loading bar, in drawing order.
#include "game/SplashLook.h"

#include "engine/Canvas.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "game/SplashBob.h"
#include "game/SplashFit.h"
#include "game/SplashProgress.h"
#include "game/UiBuilder.h"

#include <iterator>
#include <string>
#include <string_view>

namespace Game {
namespace {

using Engine::GameObject;
using Engine::Transform;
using UI = UiBuilder;

// Builds the splash screen's object tree in code: a canvas with a stretched wall and, over it, a
// centred frame that holds the mark, the title and the loading bar. Places inside the frame are
// centres in its 1080 by 1920 units, with y growing upward, and objects made later draw over
// earlier ones. The pictures are registered before the images that name them are made. After the
// build, SplashFit, SplashBob, SplashProgress and the letters' tweens do the moving.
constexpr glm::vec2 REFERENCE{1080.f, 1920.f};
constexpr float TITLE_SIZE = 330.f;
constexpr glm::vec4 TITLE_GOLD{1.f, 0.82f, 0.25f, 1.f};
constexpr glm::vec4 TITLE_SHADOW{0.05f, 0.03f, 0.15f, 0.55f};
constexpr glm::vec4 PALE_TEXT{0.82f, 0.8f, 1.f, 0.9f};
constexpr glm::vec4 RAYS_TINT{1.f, 0.86f, 0.55f, 0.32f};
constexpr glm::vec4 SHADOW{0.03f, 0.02f, 0.1f, 0.35f};

// Each picture's path and the size its Sprite is registered with. The builders below repeat the
// paths as literals, so a renamed picture must change in both places.
const struct {
    const char* path;
    int width;
    int height;
} PICTURES[] = {
    {"UI/splash-backdrop", 135, 240},
    {"UI/splash-rays", 256, 256},
    {"UI/splash-barbell", 640, 320},
    {"UI/splash-bar", 744, 56},
};

// A rectangle stretched over the whole of its parent.
GameObject& Stretched(Engine::World& world, const char* name, Transform& parent) {
    GameObject& o = UI::Rect(world, name, parent, {0.f, 0.f}, {0.f, 0.f});
    // Anchors on the parent's opposite corners with zero offsets make the rectangle follow the
    // parent's size; the zero size passed to Rect does not matter.
    o.GetTransform().SetAnchors({0.f, 0.f}, {1.f, 1.f});
    o.GetTransform().SetPivot({0.5f, 0.5f});
    o.GetTransform().SetOffsets({0.f, 0.f}, {0.f, 0.f});
    return o;
}

// Pictures that only decorate: taps pass through them.
Engine::Image& Decor(Engine::World& world, const char* name, Transform& parent, glm::vec2 centre,
                     glm::vec2 size, glm::vec4 color, float radius = 0.f, const char* sprite = "") {
    Engine::Image& image = UI::Image(world, name, parent, centre, size, color, radius, sprite);
    image.SetRaycastTarget(false);
    return image;
}

void BuildMark(Engine::World& world, Transform& frame) {
    // Shares its centre with the barbell and is made first, so the light lies behind it.
    Engine::Image& rays = Decor(world, "rays", frame, {540.f, 930.f}, {1400.f, 1400.f}, RAYS_TINT,
                                0.f, "UI/splash-rays");
    // The barbell's lower edge rests at 930 - 160 = 770 and the shadow spans 748 - 24 = 724 to 748
    // + 24 = 772, so the two just meet when the mark is at the bottom of its bob.
    Engine::Image& shadow =
        Decor(world, "markShadow", frame, {540.f, 748.f}, {400.f, 48.f}, SHADOW, 24.f);
    Engine::Image& mark = Decor(world, "mark", frame, {540.f, 930.f}, {640.f, 320.f}, UI::WHITE,
                                0.f, "UI/splash-barbell");
    SplashBob& bob = *mark.GetGameObject().AddComponent<SplashBob>();
    // The shadow and the rays are the mark's siblings, not its children: the bob scales them, but
    // they must not rise with it.
    bob.shadow = &shadow.GetGameObject();
    bob.glow = &rays.GetGameObject();
}

void BuildTitle(Engine::World& world, Transform& frame) {
    // Each letter's centre, in the wordmark's box, as the bold font draws it.
    constexpr float LETTER_X[] = {104.f, 305.f, 491.f, 757.f};
    GameObject& title = UI::Rect(world, "title", frame, {540.f, 1550.f}, {900.f, 360.f});
    const std::string_view name = SplashLook::TITLE;
    // Bounded by both lengths, so a longer title would show only as many letters as LETTER_X has
    // centres.
    for (std::size_t i = 0; i < name.size() && i < std::size(LETTER_X); ++i) {
        const glm::vec2 place{LETTER_X[i], 180.f};
        GameObject& letter = UI::Rect(world, "letter", title.GetTransform(), place, {300.f, 360.f});
        // A dark copy a little lower stands in for a drop shadow.
        Engine::Label& shadow =
            UI::Label(world, "letterShadow", letter.GetTransform(), {150.f, 162.f}, {300.f, 360.f},
                      std::string(1, name[i]), TITLE_SIZE);
        shadow.SetColor(TITLE_SHADOW);
        // An outline in the shadow's own colour, 330 * 0.08 = 26.4 wide, thickens the dark copy.
        shadow.SetOutline(Engine::Outline{TITLE_SHADOW, TITLE_SIZE * 0.08f});
        UI::Label(world, "letterFace", letter.GetTransform(), {150.f, 180.f}, {300.f, 360.f},
                  std::string(1, name[i]), TITLE_SIZE)
            .SetColor(TITLE_GOLD);
        // The letters drop into place one after the other, on real time so that a stopped
        // game clock cannot leave them in the air; moving (not scaling) them keeps each
        // letter's text drawn once.
        Transform& t = letter.GetTransform();
        // Raised before the tween is made, so that the move begins up there: y goes from 180 + 320
        // = 500 down to 180.
        t.SetAnchoredPosition(place + glm::vec2(0.f, SplashLook::TITLE_DROP));
        // The tweens all start together and differ only in length: 0.45, 0.54, 0.63 and 0.72
        // seconds for the four letters, which makes them land in turn. OutBack runs a little past
        // the target and settles back.
        world.GetTweens().MoveLocal(
            t, glm::vec3(place, 0.f),
            SplashLook::TITLE_DROP_SECONDS + SplashLook::TITLE_DROP_STAGGER * static_cast<float>(i),
            {.ease = Engine::Ease::OutBack, .timeMode = Engine::TimeMode::Real});
    }
    // A radius of 52, half the height, rounds the ends fully. The subtitle is the ribbon's child,
    // so its centre (330, 52) is the middle of this 660 by 104 box.
    Engine::Image& ribbon =
        Decor(world, "ribbon", frame, {540.f, 1335.f}, {660.f, 104.f}, UI::RED, 52.f);
    ribbon.SetOutline(Engine::Outline{UI::OUTLINE, 7.f});
    UI::Label(world, "subtitle", ribbon.GetTransform(), {330.f, 52.f}, {600.f, 90.f},
              SplashLook::SUBTITLE, 56.f);
}

void BuildProgress(Engine::World& world, Transform& frame, float timeLoading) {
    Engine::Label& caption =
        UI::Label(world, "textLoading", frame, {540.f, 440.f}, {700.f, 70.f}, "LOADING...", 44.f);
    caption.SetColor(PALE_TEXT);
    Engine::Image& track =
        Decor(world, "progressTrack", frame, {540.f, 360.f}, {760.f, 72.f}, UI::PILL, 36.f);
    track.SetOutline(Engine::Outline{{1.f, 1.f, 1.f, 0.25f}, 4.f});
    // Centred in the 760 by 72 track, which leaves a rim of 8 units on every side.
    Engine::Image& fill = Decor(world, "imgProgress", track.GetTransform(), {380.f, 36.f},
                                {744.f, 56.f}, UI::WHITE, 0.f, "UI/splash-bar");
    // SplashProgress sets only the fill amount; this makes that amount uncover the picture from
    // the left.
    fill.SetFill(Engine::FillMethod::Horizontal, Engine::FillOrigin::Left);
    SplashProgress& progress = *track.GetGameObject().AddComponent<SplashProgress>();
    // SplashProgress reads both fields in Awake to show its first fill, so they have to be set
    // within the build scope.
    progress.imgFill = &fill;
    progress.timeLoading = timeLoading;
    UI::Label(world, "textTip", frame, {540.f, 240.f}, {920.f, 60.f}, SplashLook::TIP, 40.f)
        .SetColor(PALE_TEXT);
}

}  // namespace

void SplashLook::RegisterSprites(Engine::Resources& resources) {
    // A path that already loads is left as it is, so building the splash again does not register
    // its pictures twice.
    for (const auto& p : PICTURES)
        if (!resources.LoadSprite(p.path))
            resources.RegisterSprite(Engine::Sprite{p.path, p.width, p.height});
}

void SplashLook::Build(Engine::World& world, float timeLoading) {
    Engine::World::BuildScope scope(world);
    RegisterSprites(world.GetResources());

    GameObject& canvasObject = world.CreateObject("SplashCanvas");
    canvasObject.AddComponent<Engine::Canvas>()->SetReferenceResolution(REFERENCE);
    Transform& canvas = canvasObject.GetTransform();
    // Made before the frame, so it is drawn behind everything else.
    Engine::Image& wall = *Stretched(world, "wall", canvas).AddComponent<Engine::Image>();
    wall.SetSprite("UI/splash-backdrop");
    wall.SetRaycastTarget(false);

    // The layout keeps its reference proportions in the middle of any screen, whole; the wall
    // fills it all.
    GameObject& frameObject = UI::Rect(world, "SplashFrame", canvas, {0.f, 0.f}, REFERENCE);
    Transform& frame = frameObject.GetTransform();
    // Both anchors sit at the canvas's centre, so the frame keeps its own size instead of
    // stretching with the canvas.
    frame.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    frame.SetAnchoredPosition({0.f, 0.f});
    // Sits on the frame and not on the canvas, so shrinking the layout leaves the wall covering
    // the whole window.
    frameObject.AddComponent<SplashFit>()->layoutSize = REFERENCE;

    // The mark comes first because its rays reach up to 930 + 700 = 1630, into the title's box,
    // which starts at 1550 - 180 = 1370; the letters must draw over them.
    BuildMark(world, frame);
    BuildTitle(world, frame);
    BuildProgress(world, frame, timeLoading);
}

}  // namespace Game
