// A small game screen for the item panels' tests, made of the real components: a canvas,
// a lifter with its camera, the controller with every field it uses (awake and bound to
// the bus, but with its own frame steps off, so a test drives the lift cycle itself), the
// current-item panel and the two next-item views. Built over a GameFixture world.
#pragma once

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Text3D.h"
#include "engine/World.h"
#include "game/CameraFollow.h"
#include "game/Character.h"
#include "game/CharacterRig.h"
#include "game/GameController.h"
#include "game/TextCountDown.h"
#include "game/UiBuilder.h"
#include "game/ViewCurrentItem.h"
#include "game/ViewNextItem.h"
#include "game/ViewNextItem2.h"

#include <string>

namespace Game::Testing {

// Builds the lifter, the controller and the item panels in one go and keeps plain pointers to the
// parts the tests reach for. Construction runs inside a BuildScope, so the component fields are
// filled in before the components wake at the scope's end; after that the controller's object is
// switched off. The pointers own nothing: the objects live in the world passed in, so a scene must
// not be used once that world is gone. Positions on the canvas are centres, counted from the
// parent's lower left corner.
struct ItemPanelsScene {
    GameController* controller = nullptr;
    Character* character = nullptr;
    ViewCurrentItem* current = nullptr;
    ViewNextItem* next = nullptr;
    ViewNextItem2* second = nullptr;

    // Builds the screen; the components wake when it is done.
    explicit ItemPanelsScene(Engine::World& world) {
        {
            Engine::World::BuildScope scope(world);
            BuildLifter(world);
            Engine::GameObject& canvasObject = world.CreateObject("Canvas");
            canvasObject.AddComponent<Engine::Canvas>();
            Engine::Transform& canvas = canvasObject.GetTransform();
            BuildController(world, canvas);
            BuildCurrentPanel(world, canvas);
            BuildNextViews(world, canvas);
        }
        // Awake has run; the tests run the cycle and the item loading themselves.
        controller->GetGameObject().SetActive(false);
    }

private:
    using UI = UiBuilder;

    void BuildLifter(Engine::World& world) {
        Engine::GameObject& camera = world.CreateObject(Engine::Camera::MAIN_CAMERA_NAME);
        camera.AddComponent<Engine::Camera>()->SetMain(true);
        camera.GetTransform().SetLocalPosition({0.f, 1.6f, -6.5f});
        camera.AddComponent<CameraFollow>();

        // The rig builds the whole figure, and the scene keeps its Character, whose animator the
        // lift tests read.
        character = CharacterRig::Build(world, nullptr).GetComponent<Character>();
    }

    void BuildController(Engine::World& world, Engine::Transform& canvas) {
        Engine::GameObject& object = world.CreateObject("GameController");
        controller = object.AddComponent<GameController>();
        GameController& c = *controller;
        // A column on the left, clear of the item panels below it.
        float y = 900.f;
        // y is captured by reference and raised before use, so the order of the calls below sets
        // the positions: btnSell lies at 1010, btnSellX2 at 1120 and btnTest, the ninth, at 1890.
        // Steps of 110 with buttons 100 high leave a gap of 10, so the buttons of the column do
        // not cover each other.
        auto button = [&](const std::string& name) {
            y += 110.f;
            return &UI::Button(world, name, canvas, {100.f, y}, {100.f, 100.f}, UI::GREY, "");
        };
        c.btnSell = button("btnSell");
        c.btnSellX2 = button("btnSellX2");
        c.btnLifting = button("btnLifting");
        c.btnBag = button("btnBag");
        c.btnUpgrade = button("btnUpgrade");
        c.btnX2Speed = button("btnX2Speed");
        c.btnAutoClick = button("btnAutoClick");
        c.btnSetting = button("btnSetting");
        c.btnTest = button("btnTest");
        c.textStrength =
            &UI::Label(world, "textStrength", canvas, {540.f, 1850.f}, {300.f, 60.f}, "", 40.f);
        c.textCoin =
            &UI::Label(world, "textCoin", canvas, {540.f, 1780.f}, {300.f, 60.f}, "", 40.f);
        c.textBestHeight =
            &UI::Label(world, "textBestHeight", canvas, {540.f, 1710.f}, {300.f, 60.f}, "", 40.f);
        // This one is a Text3D on an object of its own in the world, so unlike the labels above it
        // has no place on the canvas.
        c.textHeight = world.CreateObject("textHeight").AddComponent<Engine::Text3D>();
        // The controller's handler for the lift button switches this off, which the lift tests
        // take as the sign that the handler ran.
        c.hand = &UI::Rect(world, "hand", canvas, {900.f, 200.f}, {50.f, 50.f});
        c.waringUpgrade = &UI::Rect(world, "waringUpgrade", canvas, {900.f, 300.f}, {50.f, 50.f});
    }

    void BuildCurrentPanel(Engine::World& world, Engine::Transform& canvas) {
        Engine::GameObject& panel =
            UI::Rect(world, "ViewCurrentItem", canvas, {540.f, 630.f}, {1000.f, 140.f});
        Engine::Transform& p = panel.GetTransform();
        current = panel.AddComponent<ViewCurrentItem>();
        // Starting at 10 by 10 makes the resize visible: after InitItem the tests expect 96 by 96.
        current->imgIcon = &UI::Image(world, "imgIcon", p, {75.f, 70.f}, {10.f, 10.f}, UI::WHITE);
        current->textItemName =
            &UI::Label(world, "textItemName", p, {330.f, 100.f}, {380.f, 60.f}, "", 44.f);
        current->textItemStrength =
            &UI::Label(world, "textItemStrength", p, {330.f, 40.f}, {380.f, 50.f}, "", 36.f);
        current->imgProgress =
            &UI::Image(world, "imgProgress", p, {760.f, 70.f}, {420.f, 56.f}, UI::ORANGE);
        // The countdowns hang on the canvas and not on the panel, so the heights 1265 and 1065 are
        // canvas positions.
        current->countDownX2Speed = CountDown(world, canvas, "countDownX2Speed", 1265.f);
        current->countDownAutoClick = CountDown(world, canvas, "countDownAutoClick", 1065.f);
    }

    // Makes a countdown that writes into the label on its own object. The object starts inactive,
    // so a test can see the grant of a boost switch it on and the end of the boost switch it off
    // again.
    static TextCountDown* CountDown(Engine::World& world, Engine::Transform& canvas,
                                    const std::string& name, float y) {
        Engine::Label& label = UI::Label(world, name, canvas, {300.f, y}, {160.f, 60.f}, "", 44.f);
        TextCountDown* countDown = label.GetGameObject().AddComponent<TextCountDown>();
        countDown->textTarget = &label;
        label.GetGameObject().SetActive(false);
        return countDown;
    }

    void BuildNextViews(Engine::World& world, Engine::Transform& canvas) {
        Engine::GameObject& card =
            UI::Rect(world, "ViewNextItem", canvas, {540.f, 460.f}, {640.f, 160.f});
        Engine::Transform& c = card.GetTransform();
        next = card.AddComponent<ViewNextItem>();
        next->imgIcon = &UI::Image(world, "nextIcon", c, {80.f, 80.f}, {10.f, 10.f}, UI::WHITE);
        next->textItemName =
            &UI::Label(world, "nextName", c, {250.f, 115.f}, {220.f, 50.f}, "", 38.f);
        next->textItemStrength =
            &UI::Label(world, "nextStrength", c, {250.f, 50.f}, {220.f, 50.f}, "", 32.f);
        // The two coin buttons lie on the same spot, the rewarded one beside them, all inside
        // the card; only the coin button shown takes taps.
        next->btnBuyCoin =
            &UI::Button(world, "btnBuyCoin", c, {400.f, 80.f}, {190.f, 130.f}, UI::GREEN, "");
        // The label is a child of the button, so it is shown and hidden with it; {95, 65} is the
        // middle of a button of 190 by 130. The greyed button below is built the same way.
        next->textPriceCoin = &UI::Label(world, "textPriceCoin", next->btnBuyCoin->GetTransform(),
                                         {95.f, 65.f}, {130.f, 60.f}, "", 38.f);
        next->btnBuyCoinDisable =
            &UI::Button(world, "btnBuyCoinDisable", c, {400.f, 80.f}, {190.f, 130.f}, UI::GREY, "");
        next->textPriceCoinDisable =
            &UI::Label(world, "textPriceCoinDisable", next->btnBuyCoinDisable->GetTransform(),
                       {95.f, 65.f}, {130.f, 60.f}, "", 38.f);
        // The right edge is 560 + 60 = 620 and the left edge of the coin buttons is 400 - 95 =
        // 305. When this button is hidden, the view centres the coin buttons between the two, at
        // 462.5, so moving or resizing a button here changes the number NextItemViewTest expects.
        next->btnBuyRewarded =
            &UI::Button(world, "btnBuyRewarded", c, {560.f, 80.f}, {120.f, 130.f}, UI::PURPLE, "");

        Engine::GameObject& small =
            UI::Rect(world, "ViewNextItem2", canvas, {865.f, 460.f}, {330.f, 160.f});
        Engine::Transform& s = small.GetTransform();
        // This view gets a price label but no button: it shows the item after the one on offer and
        // sells nothing itself.
        second = small.AddComponent<ViewNextItem2>();
        second->imgIcon = &UI::Image(world, "secondIcon", s, {70.f, 80.f}, {10.f, 10.f}, UI::WHITE);
        second->textItemName =
            &UI::Label(world, "secondName", s, {220.f, 110.f}, {200.f, 50.f}, "", 32.f);
        second->textItemStrength =
            &UI::Label(world, "secondStrength", s, {220.f, 50.f}, {200.f, 50.f}, "", 28.f);
        second->textPriceCoin =
            &UI::Label(world, "secondPrice", s, {220.f, 20.f}, {200.f, 30.f}, "", 24.f);
    }
};

}  // namespace Game::Testing
