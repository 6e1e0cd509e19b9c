// Building the game scene: the 3D gym and lifter, then the screen, then the components
// that run them, with their fields set before they wake.
#include "game/GameScene.h"

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/MeshRenderer.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/Text3D.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "framework/SoundBuilder.h"
#include "game/BoostBadge.h"
#include "game/BottomSafeArea.h"
#include "game/CameraFollow.h"
#include "game/Character.h"
#include "game/CharacterRig.h"
#include "game/CoinFly.h"
#include "game/GameController.h"
#include "game/HeightLabelPlacement.h"
#include "game/ItemModels.h"
#include "game/ItemTextFx.h"
#include "game/NoRewardToast.h"
#include "game/PopupTemplates.h"
#include "game/SceneFieldMap.h"
#include "game/Surroundings.h"
#include "game/TextCountDown.h"
#include "game/UiBuilder.h"
#include "game/ViewCurrentItem.h"
#include "game/ViewNextItem.h"
#include "game/ViewNextItem2.h"
#include "game/ViewShowTextFx.h"

#include <fmt/format.h>

namespace Game {
namespace {

using Engine::GameObject;
using Engine::Transform;
using UI = UiBuilder;

// Size of the coin pool made in BuildEffects. The coins are created hidden with the scene and
// handed to CoinFly, so a larger burst costs more UI objects from the start, not just while it
// plays.
constexpr int COINS_PER_BURST = 10;
// Number of hidden labels made for ViewShowTextFx, with field keys running from
// listTextFxStrength[0] to listTextFxStrength[5].
constexpr int FLOATING_TEXTS = 6;
// Short notes over the popups; the console and the test ads lie above.
constexpr int NOTICE_SORT_ORDER = 1000;

// The scene builder's running state: the world, the field map and the canvas.
struct Builder {
    // Both references must outlive the builder. It is a local of GameScene::Build, and the field
    // map belongs to the scene's root object.
    Engine::World& world;
    SceneFieldMap& fields;
    // Null until Build has made the canvas object. The screen builders dereference it unchecked,
    // so they must run after that point.
    Transform* canvas = nullptr;
    GameObject* coinIcon = nullptr;  // where the coin burst lands

    // Records the component's object in the field map as "owner.field" and hands the same
    // component back, so a creation call can be wrapped in it and the address taken in one
    // expression. The key is a plain string: it must be kept in step by hand with the member that
    // is assigned beside it.
    template <typename T>
    T& Field(const std::string& owner, const std::string& field, T& component) {
        fields.Add(owner + "." + field, component.GetGameObject());
        return component;
    }
    // The same for members that point at an object instead of a component, such as the hand or the
    // ends of the coin burst.
    GameObject& FieldObject(const std::string& owner, const std::string& field,
                            GameObject& object) {
        return fields.Add(owner + "." + field, object);
    }
};

// --- the 3D scene

GameObject& StaticPart(Engine::World& world, const char* name, Engine::PrimitiveMesh mesh,
                       glm::vec4 color, glm::vec3 position, glm::vec3 scale, bool shadow = true) {
    // The part is created without a parent, so its local position and scale are also its place and
    // size in the scene.
    GameObject& part = world.CreateObject(name);
    Engine::MeshRenderer& renderer = *part.AddComponent<Engine::MeshRenderer>(mesh, color);
    renderer.SetStatic(true);
    renderer.SetCastShadows(shadow);
    part.GetTransform().SetLocalPosition(position);
    part.GetTransform().SetLocalScale(scale);
    return part;
}

// Fills the group of hall parts in Surroundings; BuildOutdoors fills the other group. A new gym
// prop must go through AddHallPart too, or Surroundings will not know of it.
void BuildGym(Engine::World& world, Surroundings& around) {
    using Engine::PrimitiveMesh;
    around.AddHallPart(StaticPart(world, "floor", PrimitiveMesh::Plane, {0.85f, 0.55f, 0.3f, 1.f},
                                  {}, {4.f, 1.f, 4.f}));
    // The height of the centre is half the vertical scale, which puts the foot on the floor: the
    // wall is 30 high and centred at 15, the racks below are 2 high and centred at 1. Change the
    // two numbers together.
    around.AddHallPart(StaticPart(world, "wall", PrimitiveMesh::Cube, {0.3f, 0.25f, 0.6f, 1.f},
                                  {0.f, 15.f, 12.f}, {60.f, 30.f, 0.5f}));
    for (float x : {-3.2f, 3.2f})
        around.AddHallPart(StaticPart(world, "rack", PrimitiveMesh::Cube, {0.25f, 0.25f, 0.3f, 1.f},
                                      {x, 1.f, 5.f}, {0.8f, 2.f, 0.6f}));
}

// The open air of the late game, in scene units: the lifter is 18 or more units tall by
// then, so the trees and houses come to his knees and the hills and mountains frame him.
void BuildOutdoors(Engine::World& world, Surroundings& around) {
    using Engine::PrimitiveMesh;
    // Nothing out here casts a ground blob: at this size the props read without them, and
    // each blob would be a draw of its own.
    const auto add = [&](const char* name, PrimitiveMesh mesh, glm::vec4 color, glm::vec3 at,
                         glm::vec3 scale) {
        around.AddOutdoorPart(StaticPart(world, name, mesh, color, at, scale, false));
    };
    add("grass", PrimitiveMesh::Plane, {0.42f, 0.72f, 0.3f, 1.f}, {0.f, 0.f, 600.f},
        {300.f, 1.f, 300.f});
    // The slab is 0.02 thick and centred at 0.01, so its top lies at 0.02, just above the grass at
    // 0. At equal heights the two surfaces would flicker into each other. Along z it runs from
    // -10, behind the camera's starting place, to 250.
    add("path", PrimitiveMesh::Cube, {0.86f, 0.74f, 0.5f, 1.f}, {0.f, 0.01f, 120.f},
        {14.f, 0.02f, 260.f});
    const glm::vec4 leaves[] = {{0.2f, 0.55f, 0.22f, 1.f}, {0.3f, 0.62f, 0.2f, 1.f}};
    // Positions on the ground; the loop below adds the height of the cone's centre. The trees keep
    // clear of the path, which reaches 7 units to either side of x = 0.
    const glm::vec3 trees[] = {{-22.f, 0.f, 6.f},   {26.f, 0.f, 12.f},  {-40.f, 0.f, 40.f},
                               {45.f, 0.f, 55.f},   {-18.f, 0.f, 80.f}, {20.f, 0.f, 95.f},
                               {-70.f, 0.f, 110.f}, {75.f, 0.f, 130.f}, {-35.f, 0.f, 160.f},
                               {40.f, 0.f, 190.f}};
    // Picks size and colour from the tree's place in the list, so the row looks varied yet comes
    // out the same in every run.
    int i = 0;
    for (glm::vec3 at : trees) {
        // Gives 1, 1.25 or 1.5 in turn. With the two leaf colours the pattern repeats after six
        // trees. The sixth tree (i = 5) gets size 1.5 and the second colour: a cone 13.5 high,
        // centred at 6.75, so it stands on the ground.
        const float size = 1.f + 0.25f * static_cast<float>(i % 3);
        // Pines, a cone each from the ground up: a cone costs the renderer a sixteenth of a
        // sphere's triangles, and a trunk would add a kind of mesh to draw.
        add("pine", PrimitiveMesh::Cone, leaves[i % 2], at + glm::vec3(0.f, 4.5f * size, 0.f),
            {5.f * size, 9.f * size, 5.f * size});
        ++i;
    }
    const glm::vec3 houses[] = {
        {-32.f, 0.f, 25.f}, {34.f, 0.f, 32.f}, {-55.f, 0.f, 85.f}, {58.f, 0.f, 100.f}};
    i = 0;
    for (glm::vec3 at : houses) {
        // Walls 6 high centred at 3 reach from the ground to 6. The roof below is 4 high and
        // centred at 8, so it starts exactly at 6 and ends at 10. Its base of 11 overhangs the
        // 8-wide walls by 1.5 on each side.
        add("house", PrimitiveMesh::Cube,
            i % 2 ? glm::vec4(0.96f, 0.9f, 0.78f, 1.f) : glm::vec4(0.95f, 0.8f, 0.6f, 1.f),
            at + glm::vec3(0.f, 3.f, 0.f), {8.f, 6.f, 8.f});
        add("roof", PrimitiveMesh::Cone, {0.8f, 0.26f, 0.2f, 1.f}, at + glm::vec3(0.f, 8.f, 0.f),
            {11.f, 4.f, 11.f});
        ++i;
    }
    const glm::vec4 hill{0.34f, 0.6f, 0.3f, 1.f};
    // The hills are flattened spheres centred at ground height, so the lower half is buried and
    // the rest reads as a rounded dome.
    add("hill", PrimitiveMesh::Sphere, hill, {-260.f, 0.f, 420.f}, {520.f, 160.f, 260.f});
    // The product is taken channel by channel, so this darkens the shared hill colour slightly
    // (green 0.6 becomes 0.57) to tell the two hills apart. The factor for alpha stays 1 to keep
    // the hill opaque.
    add("hill", PrimitiveMesh::Sphere, hill * glm::vec4(0.9f, 0.95f, 0.9f, 1.f),
        {280.f, 0.f, 460.f}, {560.f, 200.f, 280.f});
    const glm::vec4 mountain{0.46f, 0.44f, 0.78f, 1.f};
    // As with the pines, the centre lies at half the height (440 and 220, 600 and 300, 400 and
    // 200), so the bases rest on the ground. The middle mountain stands farthest back and is
    // tinted darker than its neighbours.
    add("mountain", PrimitiveMesh::Cone, mountain, {-380.f, 220.f, 900.f}, {700.f, 440.f, 500.f});
    add("mountain", PrimitiveMesh::Cone, mountain * glm::vec4(0.9f, 0.9f, 0.95f, 1.f),
        {120.f, 300.f, 1000.f}, {800.f, 600.f, 500.f});
    add("mountain", PrimitiveMesh::Cone, mountain, {520.f, 200.f, 950.f}, {600.f, 400.f, 500.f});
}

// Sets up the main camera with the hall's background, matching the gym the game opens in. The
// object is returned because Build passes its Camera component on to Surroundings.
GameObject& BuildCamera(Engine::World& world) {
    GameObject& camera = world.CreateObject(Engine::Camera::MAIN_CAMERA_NAME);
    Engine::Camera& cam = *camera.AddComponent<Engine::Camera>();
    // Marks this as the world's main camera, in addition to the reserved name given to the object.
    cam.SetMain(true);
    cam.SetFieldOfView(50.f);
    cam.SetBackgroundColor(Surroundings::HALL_BACKGROUND);
    camera.GetTransform().SetLocalPosition({0.f, 0.5f, -6.5f});
    camera.AddComponent<CameraFollow>();
    return camera;
}

// --- the screen

void BuildTopBar(Builder& b, GameController& controller) {
    Transform& canvas = *b.canvas;
    // Positions are centres, measured from the parent's lower left corner. In this 420 by 110 pill
    // the icon covers x 18 to 102 and the number x 112 to 404, so a wider icon would run into the
    // number.
    Engine::Image& coinPill =
        UI::Image(b.world, "coinPill", canvas, {250.f, 1830.f}, {420.f, 110.f}, UI::PILL, 55.f);
    // Kept in the builder because BuildEffects, which runs later, makes this icon the target of
    // the coin burst.
    b.coinIcon = &UI::Image(b.world, "coinIcon", coinPill.GetTransform(), {60.f, 55.f},
                            {84.f, 84.f}, UI::GOLD, 42.f, "UI/coin")
                      .GetGameObject();
    controller.textCoin =
        &b.Field("GameController", "textCoin",
                 UI::Label(b.world, "textCoin", coinPill.GetTransform(), {258.f, 55.f},
                           {292.f, 100.f}, "0", 64.f, Engine::HorizontalAlignment::Left));
    Engine::Image& strengthPill =
        UI::Image(b.world, "strengthPill", canvas, {830.f, 1830.f}, {420.f, 110.f}, UI::PILL, 55.f);
    for (Engine::Image* pill : {&coinPill, &strengthPill})
        pill->SetOutline(Engine::Outline{{1.f, 1.f, 1.f, 0.25f}, 4.f});
    UI::Image(b.world, "strengthIcon", strengthPill.GetTransform(), {60.f, 55.f}, {84.f, 84.f},
              UI::RED, 42.f, "UI/strength");
    controller.textStrength =
        &b.Field("GameController", "textStrength",
                 UI::Label(b.world, "textStrength", strengthPill.GetTransform(), {258.f, 55.f},
                           {292.f, 100.f}, "0", 64.f, Engine::HorizontalAlignment::Left));
    // Built empty. Build dereferences this label right after the top bar is done, to keep the 3D
    // height text under it.
    Engine::Label& best =
        UI::Label(b.world, "textBestHeight", canvas, {540.f, 1695.f}, {600.f, 80.f}, "", 48.f);
    best.SetColor({0.85f, 0.85f, 1.f, 0.85f});
    controller.textBestHeight = &b.Field("GameController", "textBestHeight", best);
}

// Makes a square button on the canvas and files it under `owner`. `name` serves both as the
// object's name and as the field's key, so renaming the button also changes the key it is found
// by.
Engine::Button& SideButton(Builder& b, const std::string& owner, const std::string& name,
                           glm::vec2 centre, glm::vec4 color, const std::string& caption,
                           const std::string& sprite) {
    return b.Field(
        owner, name,
        UI::Button(b.world, name, *b.canvas, centre, {150.f, 150.f}, color, caption, 44.f, sprite));
}

// The badge that takes a boost button's place while its boost runs: the button's colour,
// darker, with the boost's icon above its countdown as m:ss. It takes no taps.
TextCountDown& BoostCountDown(Builder& b, const std::string& field, glm::vec2 centre,
                              glm::vec4 color, const std::string& sprite) {
    // The badge must match the size used in SideButton, since it stands in exactly the same place.
    const glm::vec2 size{150.f, 150.f};
    // Only the colour channels are scaled; alpha is set to 1 so that the badge stays opaque
    // whatever alpha the button's colour has.
    const glm::vec4 shade{color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, 1.f};
    Engine::Image& badge = UI::Image(b.world, field, *b.canvas, centre, size, shade, size.x * 0.3f);
    badge.SetOutline(Engine::Outline{UI::WHITE, 6.f});
    badge.SetRaycastTarget(false);
    // An icon sprite draws white over a shape of its image's colour: the badge's own.
    Engine::Image& icon = UI::Image(b.world, "icon", badge.GetTransform(), {75.f, 94.f},
                                    {120.f, 96.f}, shade, 40.f, sprite);
    // Set on the icon as well as on the badge: the flag belongs to the single image, and the icon
    // covers much of the badge.
    icon.SetRaycastTarget(false);
    Engine::Label& time =
        UI::Label(b.world, "textTime", badge.GetTransform(), {75.f, 36.f}, {140.f, 56.f}, "", 46.f);
    Engine::GameObject& o = badge.GetGameObject();
    // The countdown keeps the seconds; the badge, added after it, writes them as m:ss.
    TextCountDown& countDown = *o.AddComponent<TextCountDown>();
    // BoostBadge works through these two pointers: it reads the remaining time from the countdown
    // beside it and writes to the label.
    BoostBadge& clock = *o.AddComponent<BoostBadge>();
    clock.countDown = &countDown;
    clock.textTime = &time;
    // Hidden at the start, when the button holds this place. The field map and ViewCurrentItem
    // refer to the badge all the same, so it can be shown later without being looked up.
    o.SetActive(false);
    return b.Field("ViewCurrentItem", field, countDown);
}

// Lays out the two columns at x 105 and 975. The boost buttons go to the controller and their
// countdowns to ViewCurrentItem, so the two components share one spot on the screen for each
// boost.
void BuildSideColumns(Builder& b, GameController& controller, ViewCurrentItem& current) {
    controller.btnSetting =
        &SideButton(b, "GameController", "btnSetting", {975.f, 1575.f}, UI::GREY, "", "UI/gear");
    // The button and the countdown after it use the same centre, {105, 1375}; the AUTO pair does
    // the same at {105, 1175}. Move both of a pair together, or the badge will no longer cover the
    // button's place.
    controller.btnX2Speed =
        &SideButton(b, "GameController", "btnX2Speed", {105.f, 1375.f}, UI::BLUE, "x2", "UI/speed");
    current.countDownX2Speed =
        &BoostCountDown(b, "countDownX2Speed", {105.f, 1375.f}, UI::BLUE, "UI/speed");
    controller.btnAutoClick = &SideButton(b, "GameController", "btnAutoClick", {105.f, 1175.f},
                                          UI::GREEN, "AUTO", "UI/auto");
    current.countDownAutoClick =
        &BoostCountDown(b, "countDownAutoClick", {105.f, 1175.f}, UI::GREEN, "UI/auto");
    controller.btnBag =
        &SideButton(b, "GameController", "btnBag", {975.f, 1375.f}, UI::ORANGE, "", "UI/bag");
    Engine::Button& upgrade = SideButton(b, "GameController", "btnUpgrade", {975.f, 1175.f},
                                         UI::PURPLE, "", "UI/upgrade");
    controller.btnUpgrade = &upgrade;
    // Centred 10 units inside the button's upper right corner, so the 56-wide dot sticks out by
    // 18. The "!" is its child and is shown and hidden with it.
    Engine::Image& dot = UI::Image(b.world, "waringUpgrade", upgrade.GetTransform(), {140.f, 140.f},
                                   {56.f, 56.f}, UI::RED, 28.f);
    UI::Label(b.world, "mark", dot.GetTransform(), {28.f, 28.f}, {56.f, 56.f}, "!", 44.f);
    // The dot lies over a corner of the button, so it must not be a target for taps itself.
    dot.SetRaycastTarget(false);
    dot.GetGameObject().SetActive(false);
    controller.waringUpgrade =
        &b.FieldObject("GameController", "waringUpgrade", dot.GetGameObject());
}

// Covers y 560 to 700, just above the item cards, which end at 555. The component it fills sits on
// the canvas object and not on this panel, because its countdowns belong to the side columns.
void BuildCurrentItemPanel(Builder& b, ViewCurrentItem& current) {
    Engine::Image& panel = UI::Image(b.world, "ViewCurrentItem", *b.canvas, {540.f, 630.f},
                                     {1000.f, 140.f}, UI::PANEL, 40.f);
    panel.SetRaycastTarget(false);
    Transform& p = panel.GetTransform();
    current.imgIcon =
        &b.Field("ViewCurrentItem", "imgIcon",
                 UI::Image(b.world, "imgIcon", p, {75.f, 70.f}, {96.f, 96.f}, UI::WHITE));
    current.textItemName =
        &b.Field("ViewCurrentItem", "textItemName",
                 UI::Label(b.world, "textItemName", p, {330.f, 100.f}, {380.f, 60.f}, "", 44.f,
                           Engine::HorizontalAlignment::Left));
    current.textItemStrength =
        &b.Field("ViewCurrentItem", "textItemStrength",
                 UI::Label(b.world, "textItemStrength", p, {330.f, 40.f}, {380.f, 50.f}, "", 36.f,
                           Engine::HorizontalAlignment::Left));
    Engine::Image& track = UI::Image(b.world, "progressTrack", p, {760.f, 70.f}, {420.f, 56.f},
                                     {0.08f, 0.06f, 0.2f, 1.f}, 28.f);
    // The bar is 8 units smaller than its track both ways and centred in it, which leaves a rim of
    // 4 all round.
    Engine::Image& bar = UI::Image(b.world, "imgProgress", track.GetTransform(), {210.f, 28.f},
                                   {412.f, 48.f}, UI::ORANGE, 24.f);
    // Progress is shown by how much of the image is filled from the left, not by resizing it. It
    // starts at 0 so that no progress shows before the first lift.
    bar.SetFill(Engine::FillMethod::Horizontal, Engine::FillOrigin::Left);
    bar.SetFillAmount(0.f);
    track.SetRaycastTarget(false);
    bar.SetRaycastTarget(false);
    current.imgProgress = &b.Field("ViewCurrentItem", "imgProgress", bar);
}

// Two cards side by side: the first covers x 20 to 680, the second 710 to 1030. Their children
// share names such as "imgIcon", and the owner's name in the key keeps them apart in the field
// map.
void BuildNextItemCards(Builder& b) {
    Engine::Image& card = UI::Image(b.world, "ViewNextItem", *b.canvas, {350.f, 475.f},
                                    {660.f, 160.f}, UI::PANEL, 40.f);
    card.SetRaycastTarget(false);
    Transform& c = card.GetTransform();
    ViewNextItem& next = *card.GetGameObject().AddComponent<ViewNextItem>();
    next.imgIcon =
        &b.Field("ViewNextItem", "imgIcon",
                 UI::Image(b.world, "imgIcon", c, {80.f, 80.f}, {110.f, 110.f}, UI::WHITE));
    next.textItemName =
        &b.Field("ViewNextItem", "textItemName",
                 UI::Label(b.world, "textItemName", c, {248.f, 115.f}, {212.f, 50.f}, "", 38.f,
                           Engine::HorizontalAlignment::Left));
    next.textItemStrength =
        &b.Field("ViewNextItem", "textItemStrength",
                 UI::Label(b.world, "textItemStrength", c, {248.f, 50.f}, {212.f, 50.f}, "", 32.f,
                           Engine::HorizontalAlignment::Left));
    // This button and the greyed one below take the same box, each with its own coin and price
    // label. Swapping one for the other therefore leaves the card's layout unchanged, but a change
    // of position or size has to be made in both.
    Engine::Button& buy =
        UI::Button(b.world, "btnBuyCoin", c, {445.f, 80.f}, {170.f, 130.f}, UI::GREEN, "");
    // The price's box starts right of the coin, so a long price shrinks instead of
    // covering it.
    UI::Image(b.world, "coinIcon", buy.GetTransform(), {36.f, 65.f}, {46.f, 46.f}, UI::GOLD, 23.f,
              "UI/coin")
        .SetRaycastTarget(false);
    // In the 170-wide button the coin ends at 59 and this box runs from 62 to 166, which leaves 4
    // units to the edge.
    next.textPriceCoin = &b.Field("ViewNextItem", "textPriceCoin",
                                  UI::Label(b.world, "textPriceCoin", buy.GetTransform(),
                                            {114.f, 65.f}, {104.f, 60.f}, "", 38.f));
    next.btnBuyCoin = &b.Field("ViewNextItem", "btnBuyCoin", buy);
    Engine::Button& greyed =
        UI::Button(b.world, "btnBuyCoinDisable", c, {445.f, 80.f}, {170.f, 130.f}, UI::GREY, "");
    UI::Image(b.world, "coinIcon", greyed.GetTransform(), {36.f, 65.f}, {46.f, 46.f}, UI::GOLD,
              23.f, "UI/coin")
        .SetRaycastTarget(false);
    next.textPriceCoinDisable =
        &b.Field("ViewNextItem", "textPriceCoinDisable",
                 UI::Label(b.world, "textPriceCoinDisable", greyed.GetTransform(), {114.f, 65.f},
                           {104.f, 60.f}, "", 38.f));
    next.btnBuyCoinDisable = &b.Field("ViewNextItem", "btnBuyCoinDisable", greyed);
    // Stands apart from the price buttons, at x 540 to 660 against their 360 to 530, so it can be
    // offered beside either of them.
    next.btnBuyRewarded = &b.Field("ViewNextItem", "btnBuyRewarded",
                                   UI::Button(b.world, "btnBuyRewarded", c, {600.f, 80.f},
                                              {120.f, 130.f}, UI::PURPLE, "", 32.f, "UI/video"));

    Engine::Image& small = UI::Image(b.world, "ViewNextItem2", *b.canvas, {870.f, 475.f},
                                     {320.f, 160.f}, UI::PANEL, 40.f);
    // Replaces the panel colour passed at creation with a translucent one, which sets this card
    // back behind the first.
    small.SetColor({0.16f, 0.13f, 0.38f, 0.6f});
    small.SetRaycastTarget(false);
    Transform& s = small.GetTransform();
    ViewNextItem2& second = *small.GetGameObject().AddComponent<ViewNextItem2>();
    second.imgIcon =
        &b.Field("ViewNextItem2", "imgIcon",
                 UI::Image(b.world, "imgIcon", s, {70.f, 80.f}, {90.f, 90.f}, UI::WHITE));
    second.textItemName =
        &b.Field("ViewNextItem2", "textItemName",
                 UI::Label(b.world, "textItemName", s, {218.f, 110.f}, {190.f, 50.f}, "", 32.f,
                           Engine::HorizontalAlignment::Left));
    second.textItemStrength =
        &b.Field("ViewNextItem2", "textItemStrength",
                 UI::Label(b.world, "textItemStrength", s, {218.f, 50.f}, {190.f, 50.f}, "", 28.f,
                           Engine::HorizontalAlignment::Left));
    second.textPriceCoin =
        &b.Field("ViewNextItem2", "textPriceCoin",
                 UI::Label(b.world, "textPriceCoin", s, {218.f, 20.f}, {190.f, 30.f}, "", 24.f));
    // The label is made and wired, so the component's pointer is valid, but it starts hidden. Its
    // box (y 5 to 35) would reach into that of the strength text (y 25 to 75).
    second.textPriceCoin->GetGameObject().SetActive(false);
}

// Must run before BuildEffects, which hangs the start of the coin burst on the sell button. From
// left to right the buttons cover x 35 to 335, 430 to 650 and 745 to 1045.
void BuildBottomRow(Builder& b, GameController& controller) {
    // Designed with the row's lowest edge (LIFT's) at 160; BottomSafeArea lifts the row
    // clear of the banner.
    Engine::Button& sell = UI::Button(b.world, "btnSell", *b.canvas, {185.f, 270.f}, {300.f, 140.f},
                                      UI::ORANGE, "SELL", 60.f);
    controller.btnSell = &b.Field("GameController", "btnSell", sell);
    controller.btnSellX2 = &b.Field("GameController", "btnSellX2",
                                    UI::Button(b.world, "btnSellX2", *b.canvas, {895.f, 270.f},
                                               {300.f, 140.f}, UI::PURPLE, "x2", 60.f, "UI/video"));
    Engine::Button& lift = UI::Button(b.world, "btnLifting", *b.canvas, {540.f, 270.f},
                                      {220.f, 220.f}, UI::RED, "LIFT", 64.f);
    // Half of the button's 220 units, which turns the square into a circle. The call relies on
    // UiBuilder having put an Image on the button's own object.
    lift.GetGameObject().GetComponent<Engine::Image>()->SetCornerRadius(110.f);
    controller.btnLifting = &b.Field("GameController", "btnLifting", lift);
    Engine::Image& hand = UI::Image(b.world, "hand", *b.canvas, {700.f, 215.f}, {130.f, 130.f},
                                    UI::WHITE, 0.f, "UI/hand");
    // The hand's box overlaps the edge of LIFT (x 635 to 650), and a tap there is meant for the
    // button.
    hand.SetRaycastTarget(false);
    hand.GetGameObject().SetActive(false);
    controller.hand = &b.FieldObject("GameController", "hand", hand.GetGameObject());
    Engine::Button& test = UI::Button(b.world, "btnTest", *b.canvas, {975.f, 1700.f},
                                      {120.f, 120.f}, UI::GREY, "T", 40.f);
    test.GetGameObject().SetActive(false);  // shown in marketing builds only
    controller.btnTest = &b.Field("GameController", "btnTest", test);
    // Added once the buttons and the hand exist, since it needs their objects. LIFT is the anchor
    // and the others form the row. The hand is a child of the canvas, not of LIFT, so it has to be
    // listed here to move along; so does anything added to this row later.
    BottomSafeArea& safe = *b.canvas->GetGameObject().AddComponent<BottomSafeArea>();
    safe.anchor = &lift.GetGameObject();
    safe.row = {&sell.GetGameObject(), &controller.btnSellX2->GetGameObject(),
                &hand.GetGameObject()};
}

// In a window taller than the reference the canvas is longer than 1920 units: what is laid
// out in the upper half of the reference (the counters, the best height, the side
// columns) keeps its distance from the top, the rest from the bottom.
void PinUpperHalfToTheTop(Transform& canvas) {
    constexpr float HEIGHT = Engine::Canvas::DEFAULT_REFERENCE_HEIGHT;
    // Looks at direct children only. Icons and texts inside a pill or button are placed relative
    // to it and move with it.
    for (Transform* child : canvas.GetChildren()) {
        GameObject& o = child->GetGameObject();
        // Skips what is not a rectangle anchored at the canvas's lower left corner, and bare
        // rectangles with neither an image nor a text. Anything already anchored elsewhere thus
        // keeps its place, and a second call would not shift a pinned piece again.
        if (!child->IsRect() || child->GetAnchorMin() != glm::vec2(0.f) ||
            child->GetAnchorMax() != glm::vec2(0.f) ||
            !(o.GetComponent<Engine::Image>() || o.GetComponent<Engine::Label>()))
            continue;
        const glm::vec2 p = child->GetAnchoredPosition();
        // A piece centred exactly on the middle line, at 960, stays with the lower half.
        if (p.y <= HEIGHT * 0.5f) continue;
        // The anchor moves to the upper left corner and the height is rewritten to match. The coin
        // pill at 1830 becomes -90, that is 90 below the top: still 1830 on a canvas of 1920
        // units, but 2310 on one of 2400. Changing only the anchor would push the piece off the
        // top.
        child->SetAnchors({0.f, 1.f}, {0.f, 1.f});
        child->SetAnchoredPosition({p.x, p.y - HEIGHT});
    }
}

// Needs controller.btnSell from the bottom row and b.coinIcon from the top bar, and dereferences
// both unchecked.
void BuildEffects(Builder& b, GameController& controller) {
    GameObject& fxRoot =
        UI::Rect(b.world, "ViewShowTextFx", *b.canvas, {540.f, 1100.f}, {10.f, 10.f});
    ViewShowTextFx& texts = *fxRoot.AddComponent<ViewShowTextFx>();
    // The labels are made up front and hidden, so showing a text during play creates no object.
    // They share one spot, the centre of the small root rectangle.
    for (int i = 0; i < FLOATING_TEXTS; ++i) {
        Engine::Label& label = UI::Label(b.world, "textValue", fxRoot.GetTransform(), {5.f, 5.f},
                                         {400.f, 90.f}, "", 64.f);
        label.SetColor({1.f, 0.85f, 0.3f, 1.f});
        ItemTextFx& fx = *label.GetGameObject().AddComponent<ItemTextFx>();
        fx.textValue = &label;
        label.GetGameObject().SetActive(false);
        b.FieldObject("ViewShowTextFx", fmt::format("listTextFxStrength[{}]", i),
                      label.GetGameObject());
        texts.listTextFxStrength.emplace_back(&fx);
    }
    GameObject& coinRoot =
        UI::Rect(b.world, "CoinFly", *b.canvas, {540.f, 960.f}, {1080.f, 1920.f});
    CoinFly& fly = *coinRoot.AddComponent<CoinFly>();
    // The burst starts over the sell button and ends on the coin counter's icon.
    fly.from = &b.FieldObject(
        "CoinFly", "from",
        UI::Rect(b.world, "from", controller.btnSell->GetTransform(), {150.f, 70.f}, {10.f, 10.f}));
    // The icon is now in the field map under CoinFly as well. Both ends of the flight are children
    // of what they mark, the sell button and the coin pill, so they follow when the row is lifted
    // or the pill is pinned to the top.
    fly.to = &b.FieldObject("CoinFly", "to", *b.coinIcon);
    // The coins belong to the full-size root, not to the sell button, so they can cross the whole
    // screen. They take no taps, which keeps the buttons beneath usable during a burst.
    for (int i = 0; i < COINS_PER_BURST; ++i) {
        Engine::Image& coin = UI::Image(b.world, "coin", coinRoot.GetTransform(), {0.f, 0.f},
                                        {70.f, 70.f}, UI::GOLD, 35.f, "UI/coin");
        coin.SetRaycastTarget(false);
        coin.GetGameObject().SetActive(false);
        b.FieldObject("CoinFly", fmt::format("listCoin[{}]", i), coin.GetGameObject());
        fly.listCoin.emplace_back(&coin.GetGameObject());
    }
}

// The note of a rewarded ad closed early, on its own layer over the popups (below the
// console and the test ads).
void BuildNoRewardNote(Builder& b) {
    // A root object of its own, because the sort order is set for a whole canvas: as a child of
    // the main canvas the note could not lie over the popups.
    GameObject& layer = b.world.CreateObject("NoticeCanvas");
    Engine::Canvas& notice = *layer.AddComponent<Engine::Canvas>();
    notice.SetSortOrder(NOTICE_SORT_ORDER);
    // The same setting as on the main canvas, so that positions here are in the same reference
    // units.
    notice.SetFitReference(true);
    Engine::Image& pill = UI::Image(b.world, "noRewardNote", layer.GetTransform(), {540.f, 1000.f},
                                    {560.f, 130.f}, UI::PILL, 65.f);
    pill.SetOutline(Engine::Outline{{1.f, 1.f, 1.f, 0.35f}, 4.f});
    pill.SetRaycastTarget(false);
    UI::Label(b.world, "text", pill.GetTransform(), {280.f, 65.f}, {520.f, 110.f},
              NoRewardToast::TEXT, 60.f);
    // The component sits on the layer and points at the pill, so the pill can be switched off
    // without switching off the object that runs the toast.
    NoRewardToast& toast = *layer.AddComponent<NoRewardToast>();
    toast.note = &pill.GetGameObject();
    b.FieldObject("GameScene", "noRewardNote", pill.GetGameObject());
}

}  // namespace

// Registers the pictures that the builders above ask for by name. A sprite name passed to
// UiBuilder, such as "UI/gear", must match an entry here letter for letter, so a new icon needs a
// new row.
void GameScene::RegisterSprites(Engine::Resources& resources) {
    using Engine::SpriteStyle;
    // The counters' pictures are tinted by their images' colours under a dark outline;
    // the buttons' icons are white badges over the buttons' own shapes.
    const struct {
        // Without the "UI/" prefix, which is added on registration. The overlay is passed on as
        // written and so carries the prefix itself.
        const char* name;
        SpriteStyle style;
        const char* overlay;
    } pictures[] = {
        {"coin", SpriteStyle::Picture, "UI/coin-outline"},
        {"strength", SpriteStyle::Picture, "UI/strength-outline"},
        {"hand", SpriteStyle::Picture, ""},
        {"gear", SpriteStyle::Badge, ""},
        {"speed", SpriteStyle::Badge, ""},
        {"auto", SpriteStyle::Badge, ""},
        {"bag", SpriteStyle::Badge, ""},
        {"upgrade", SpriteStyle::Badge, ""},
        {"video", SpriteStyle::Badge, ""},
    };
    for (const auto& p : pictures)
        resources.RegisterSprite(
            Engine::Sprite{fmt::format("UI/{}", p.name), 128, 128, p.style, p.overlay});
}

// Prepares what the scene draws on and files Build under the scene's name. Build is handed over as
// a function and not called here, so registering creates no objects.
void GameScene::Register(Engine::World& world) {
    Engine::Resources& resources = world.GetResources();
    ItemModels::Register(resources);
    RegisterSprites(resources);
    PopupTemplates::Register(resources);
    TesselCommon::SoundBuilder::RegisterGameClips(resources);
    world.GetScenes().Register(NAME, Build);
}

// The order of the steps matters. The canvas and the controller come before the builders that fill
// them, the top bar before the height text is tied to it, the bottom row before the effects, and
// the pinning after everything it has to move.
void GameScene::Build(Engine::World& world) {
    // Declared first, so it is released last, when Build returns. Components are added first and
    // get their pointers afterwards, and this scope spans all of that wiring; narrowing it could
    // let a component wake with its fields still unset.
    Engine::World::BuildScope scope(world);
    GameObject& root = world.CreateObject("GameScene");
    Builder b{world, *root.AddComponent<SceneFieldMap>()};

    TesselCommon::SoundBuilder::BuildSoundManager(world);
    GameObject& camera = BuildCamera(world);
    GameObject& character = CharacterRig::Build(world, nullptr);
    // Relies on the rig carrying a Character with `body` and `obParent` already set, as both are
    // dereferenced below.
    Character& lifter = *character.GetComponent<Character>();
    Surroundings& around = *world.CreateObject("Surroundings").AddComponent<Surroundings>();
    around.body = lifter.body;
    around.camera = camera.GetComponent<Engine::Camera>();
    BuildGym(world, around);
    BuildOutdoors(world, around);
    b.FieldObject("Character", "body", *lifter.body);
    b.FieldObject("Character", "obParent", *lifter.obParent);

    // The portrait layout stays whole in every window: bars beside it in a wider one, the
    // reference width kept in a taller one.
    world.GetUI().SetFrameAspectLimit(Engine::Canvas::DEFAULT_REFERENCE_WIDTH /
                                      Engine::Canvas::DEFAULT_REFERENCE_HEIGHT);
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Engine::Canvas>()->SetFitReference(true);
    b.canvas = &canvasObject.GetTransform();

    GameObject& controllerObject = world.CreateObject("GameController");
    GameController& controller = *controllerObject.AddComponent<GameController>();
    // A child of the character, so the text travels with him. It is a text in the 3D scene: its
    // size, outline and offset are in scene units, not in the canvas's.
    GameObject& height = world.CreateObject("textHeight", &character.GetTransform());
    Engine::Text3D& heightText = *height.AddComponent<Engine::Text3D>();
    heightText.SetCharacterSize(0.25f);
    heightText.SetOutline(Engine::Outline{UI::OUTLINE, 0.03f});
    height.GetTransform().SetLocalPosition({0.f, 2.3f, 0.f});
    controller.textHeight = &b.Field("GameController", "textHeight", heightText);
    height.AddComponent<HeightLabelPlacement>();

    // Lives on the canvas object because two builders fill it: BuildSideColumns sets the
    // countdowns, BuildCurrentItemPanel the icon, the texts and the bar.
    ViewCurrentItem& current = *canvasObject.AddComponent<ViewCurrentItem>();
    BuildTopBar(b, controller);
    // Possible only after BuildTopBar, which sets textBestHeight.
    heightText.KeepUnder(&controller.textBestHeight->GetGameObject(),
                         HeightLabelPlacement::GAP_UNDER_BEST);
    BuildSideColumns(b, controller, current);
    BuildCurrentItemPanel(b, current);
    BuildNextItemCards(b);
    BuildBottomRow(b, controller);
    // After the builders whose pieces may lie in the upper half, including the hidden test button
    // from the bottom row; a piece added to the canvas later is not pinned. The effects come
    // afterwards and keep their distance from the bottom.
    PinUpperHalfToTheTop(*b.canvas);
    BuildEffects(b, controller);
    BuildNoRewardNote(b);
}

}  // namespace Game
