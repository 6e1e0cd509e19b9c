// The demo scene and its two components.
#include "apps/DemoWorld.h"

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/MeshRenderer.h"
#include "engine/PreferenceStore.h"
#include "engine/Routine.h"
#include "engine/Scenes.h"
#include "engine/TweenManager.h"
#include "engine/UISystem.h"
#include "engine/World.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cmath>

namespace Apps {
namespace {

// Counts taps on its button, shows the count and keeps it in the store.
class TapCounter final : public Engine::Component {
public:
    // BuildScene fills these handles after AddComponent has returned, while Awake already uses
    // btnTap. Awake must therefore not run until the scene is wired.
    Engine::Handle<Engine::Button> btnTap;
    Engine::Handle<Engine::Label> textCount;
    Engine::Handle<Engine::Label> textClock;

    void Awake() override {
        // The listener captures this component, so the button must not call it after the component
        // is gone.
        btnTap->AddListener([this] { OnBtnTapClick(); });
    }
    // Shows the stored count at once, so taps from an earlier run appear before the first new one.
    void Start() override {
        Show();
        StartRoutine(RunClock());
    }
    // Read from the store on every call; with no cached copy, the label and the driver's state
    // cannot disagree with what was saved. A missing key counts as 0.
    int GetTaps() const { return GetWorld().GetPreferences().GetInt(DemoWorld::TAPS_KEY, 0); }
    int GetClock() const { return seconds; }

private:
    // With 4 stored, a tap writes 5 and Show reads it back as "Taps: 5". The label then jumps to
    // 1.3 times its size and shrinks back to 1 within a quarter of a second.
    void OnBtnTapClick() {
        GetWorld().GetPreferences().SetInt(DemoWorld::TAPS_KEY, GetTaps() + 1);
        Show();
        Engine::Transform& label = textCount->GetTransform();
        label.SetLocalScale(glm::vec3(1.3f));
        GetWorld().GetTweens().Scale(label, glm::vec3(1.f), 0.25f);
    }
    void Show() { textCount->SetText(fmt::format("Taps: {}", GetTaps())); }

    // Whole seconds of game time since the scene started, one routine step each.
    Engine::Routine RunClock() {
        // The text is set before the wait, so "0 s" appears immediately. The loop has no exit of
        // its own, and `seconds` counts completed waits rather than measured time.
        for (;;) {
            textClock->SetText(fmt::format("{} s", seconds));
            co_await Engine::WaitForSeconds{1.f};
            ++seconds;
        }
    }

    int seconds = 0;
};

// Turns its object about the vertical axis at a steady rate of game time.
class Spinner final : public Engine::Component {
public:
    static constexpr float DEGREES_PER_SECOND = 90.f;
    void Update(float dt) override {
        // The remainder keeps the angle below 360, so float precision does not fade over a long
        // run. At 350 degrees, a step of 0.2 s adds 18, and 368 becomes 8.
        angle = std::fmod(angle + DEGREES_PER_SECOND * dt, 360.f);
        // Sets the whole angle instead of adding a turn to the current rotation, so rounding
        // errors do not build up in the transform.
        GetTransform().SetLocalEulerAngles({0.f, angle, 0.f});
    }
    float GetAngle() const { return angle; }

private:
    float angle = 0.f;
};

// The box is the same for each font size. The text is left to the caller, which gets a reference
// to the component on the new object.
Engine::Label& AddLabel(Engine::World& world, const char* name, Engine::Transform& parent, glm::vec2 anchor,
                        float size) {
    Engine::GameObject& o = world.CreateObject(name, &parent);
    Engine::Label& label = *o.AddComponent<Engine::Label>();
    label.SetFontSize(size);
    label.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    Engine::Transform& t = o.GetTransform();
    t.SetAnchors(anchor, anchor);
    t.SetSizeDelta({800.f, 120.f});
    return label;
}

void BuildScene(Engine::World& world) {
    // Held until the function returns, so the handle wiring at the end still falls inside the
    // build.
    Engine::World::BuildScope scope(world);

    Engine::GameObject& cameraObject = world.CreateObject(Engine::Camera::MAIN_CAMERA_NAME);
    cameraObject.AddComponent<Engine::Camera>()->SetMain(true);
    cameraObject.GetTransform().SetLocalPosition({0.f, 1.f, -5.f});

    Engine::GameObject& cube = world.CreateObject("cube");
    cube.AddComponent<Engine::MeshRenderer>(Engine::PrimitiveMesh::Cube, glm::vec4(0.9f, 0.5f, 0.2f, 1.f));
    cube.AddComponent<Spinner>();

    Engine::GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Engine::Canvas>();
    Engine::Transform& canvas = canvasObject.GetTransform();

    // The driver taps by object name, so renaming this object breaks scripts that tap "btnTap".
    Engine::GameObject& button = world.CreateObject("btnTap", &canvas);
    Engine::Image& image = *button.AddComponent<Engine::Image>();
    image.SetColor({0.2f, 0.7f, 0.3f, 1.f});
    image.SetCornerRadius(40.f);
    Engine::Button& tapButton = *button.AddComponent<Engine::Button>();
    button.GetTransform().SetAnchors({0.5f, 0.15f}, {0.5f, 0.15f});
    button.GetTransform().SetSizeDelta({500.f, 180.f});
    AddLabel(world, "caption", button.GetTransform(), {0.5f, 0.5f}, 64.f).SetText("TAP");

    // The counter sits on the canvas object, not on the button, and reaches the button and both
    // labels only through the handles set next.
    TapCounter& counter = *canvasObject.AddComponent<TapCounter>();
    counter.btnTap = Engine::Handle<Engine::Button>(&tapButton);
    counter.textCount = Engine::Handle<Engine::Label>(&AddLabel(world, "textCount", canvas, {0.5f, 0.85f}, 80.f));
    counter.textClock = Engine::Handle<Engine::Label>(&AddLabel(world, "textClock", canvas, {0.5f, 0.75f}, 48.f));
}

}  // namespace

DemoWorld::DemoWorld(Engine::World& world) : world(world) {
    // Registered before the load, which finds the scene by this name.
    world.GetScenes().Register(SCENE_NAME, BuildScene);
    world.GetScenes().Load(SCENE_NAME);
}

ScriptDriver::Hooks DemoWorld::GetHooks() {
    ScriptDriver::Hooks hooks;
    // The hook captures this object, so the DemoWorld must outlive the hooks. Components are
    // looked up on each call, so no pointer is kept across a scene change; if one is missing, its
    // values are zero or empty.
    hooks.state = [this] {
        nlohmann::json state = nlohmann::json::object();
        auto* counter = world.FindFirstOfType<TapCounter>();
        auto* spinner = world.FindFirstOfType<Spinner>();
        state["taps"] = counter ? counter->GetTaps() : 0;
        state["clock"] = counter ? counter->GetClock() : 0;
        state["text"] = counter ? counter->textCount->GetText() : "";
        // Rounded to whole degrees, so an angle of 359.7 is reported as 360 although the spinner
        // itself stays below that.
        state["cubeAngle"] = spinner ? std::round(spinner->GetAngle()) : 0.f;
        return state;
    };
    return hooks;  // taps: the driver's default, by object name through the UI
}

}  // namespace Apps
