// Building and updating the test network's screen objects.
#include "platform/testads/TestAdOverlay.h"

#include "engine/Canvas.h"
#include "engine/World.h"

namespace Platform {

namespace {

// Builds one canvas with two hidden branches, a banner strip and a dimmed full-screen panel, and
// afterwards only rewrites and toggles them. The constructor keeps handles to the parts that
// change, and the public methods check their branch's handle before touching it. ShowFullScreen
// sets the format and placement but not the countdown or button, so SetCountdown must follow it. A
// tap on the close button only calls back; the panel stays until the owner calls HideFullScreen.
constexpr glm::vec4 DIM{0.f, 0.f, 0.f, 0.88f};
constexpr glm::vec4 PANEL{0.96f, 0.96f, 0.92f, 1.f};
constexpr glm::vec4 INK{0.1f, 0.1f, 0.14f, 1.f};
constexpr glm::vec4 ACCENT{0.1f, 0.55f, 0.95f, 1.f};
constexpr glm::vec4 CLOSE{0.85f, 0.2f, 0.2f, 1.f};
constexpr glm::vec4 BANNER_AD{1.f, 0.86f, 0.2f, 1.f};
constexpr glm::vec4 WHITE{1.f, 1.f, 1.f, 1.f};

// Both anchors are the same point, so the object keeps its given size, and position is the offset
// of its centre from that point in the parent.
Engine::GameObject& MakeRect(Engine::World& world, const char* name, Engine::Transform& parent,
                             glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    Engine::GameObject& o = world.CreateObject(name, &parent);
    Engine::Transform& t = o.GetTransform();
    t.MakeRect();
    t.SetAnchors(anchor, anchor);
    t.SetPivot({0.5f, 0.5f});
    t.SetSizeDelta(size);
    t.SetAnchoredPosition(position);
    return o;
}

// Positions count from the parent's centre: in the panel, 1100 high, a label at y 420 and 120 high
// reaches 480, below the top edge at 550.
Engine::Label& Text(Engine::World& world, const char* name, Engine::Transform& parent,
                    glm::vec2 position, glm::vec2 size, float fontSize, glm::vec4 color) {
    Engine::Label& label =
        *MakeRect(world, name, parent, {0.5f, 0.5f}, position, size).AddComponent<Engine::Label>();
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetBold(true);
    label.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    return label;
}

}  // namespace

TestAdOverlay::TestAdOverlay(Engine::World& world, std::function<void()> onClose) {
    Engine::GameObject& root = world.CreateObject("TestAdCanvas");
    root.SetSurvivesSceneChange(true);
    Engine::Canvas& layer = *root.AddComponent<Engine::Canvas>();
    layer.SetSortOrder(SORT_ORDER);
    // The reference width kept in a taller window, as the game's canvas does, so the
    // banner's 150 units are the ones the game keeps free for it.
    layer.SetFitReference(true);
    canvas = &root;

    // The banner first, so a full-screen ad covers it as on a phone.
    Engine::GameObject& strip = world.CreateObject("TestAdBanner", &root.GetTransform());
    Engine::Transform& s = strip.GetTransform();
    s.MakeRect();
    // Anchored to both sides with no extra width, the strip spans a canvas of any width, while the
    // yellow creative inside keeps its 960 units.
    s.SetAnchors({0.f, 0.f}, {1.f, 0.f});
    s.SetPivot({0.5f, 0.f});
    s.SetSizeDelta({0.f, BANNER_HEIGHT});
    s.SetAnchoredPosition({0.f, 0.f});
    bannerBackground = strip.AddComponent<Engine::Image>();
    Engine::GameObject& creative = MakeRect(world, "TestAdBannerAd", s, {0.5f, 0.5f}, {0.f, 0.f},
                                            {BANNER_WIDTH, BANNER_HEIGHT});
    Engine::Image& creativeImage = *creative.AddComponent<Engine::Image>();
    creativeImage.SetColor(BANNER_AD);
    creativeImage.SetOutline(Engine::Outline{INK, 4.f});
    Text(world, "TestAdBannerText", creative.GetTransform(), {0.f, 0.f}, {900.f, 120.f}, 56.f, INK)
        .SetText("Test banner");
    strip.SetActive(false);
    banner = &strip;

    // The dimmed screen takes every tap, so nothing of the game can be pressed under the ad.
    Engine::GameObject& dim = world.CreateObject("TestAdScreen", &root.GetTransform());
    dim.GetTransform().MakeRect();
    // Corner to corner with a size delta of zero covers the whole canvas; a smaller area would let
    // taps past its edges.
    dim.GetTransform().SetAnchors({0.f, 0.f}, {1.f, 1.f});
    dim.GetTransform().SetSizeDelta({0.f, 0.f});
    dim.AddComponent<Engine::Image>()->SetColor(DIM);
    screen = &dim;

    // The panel hangs under the dimmed screen, so switching that one object shows or hides the
    // whole ad.
    Engine::GameObject& panel = MakeRect(world, "TestAdPanel", dim.GetTransform(), {0.5f, 0.5f},
                                         {0.f, 0.f}, {900.f, 1100.f});
    Engine::Image& panelImage = *panel.AddComponent<Engine::Image>();
    panelImage.SetColor(PANEL);
    panelImage.SetCornerRadius(40.f);
    panelImage.SetOutline(Engine::Outline{ACCENT, 10.f});
    Engine::Transform& p = panel.GetTransform();
    Engine::Label& badge =
        Text(world, "TestAdBadge", p, {0.f, 420.f}, {800.f, 120.f}, 96.f, ACCENT);
    badge.SetText("Test ad");
    title = &Text(world, "TestAdFormat", p, {0.f, 230.f}, {800.f, 90.f}, 64.f, INK);
    placementLabel = &Text(world, "TestAdPlacement", p, {0.f, 120.f}, {820.f, 80.f}, 46.f, INK);
    countdown = &Text(world, "TestAdCountdown", p, {0.f, -60.f}, {820.f, 110.f}, 72.f, INK);

    // At y -360 and 150 high the button spans -435 to -285, clear of the countdown, which ends at
    // -115, and of the panel's edge at -550.
    Engine::GameObject& closeObject =
        MakeRect(world, "BtnTestAdClose", p, {0.5f, 0.5f}, {0.f, -360.f}, {560.f, 150.f});
    Engine::Image& closeImage = *closeObject.AddComponent<Engine::Image>();
    closeImage.SetColor(CLOSE);
    closeImage.SetCornerRadius(45.f);
    close = closeObject.AddComponent<Engine::Button>();
    // The listener hides nothing itself, which lets the owner refuse a close that comes too early.
    close->AddListener([onClose = std::move(onClose)] { onClose(); });
    closeCaption = &Text(world, "caption", closeObject.GetTransform(), {0.f, 0.f}, {540.f, 140.f},
                         56.f, WHITE);
    // Hidden last, once its children exist; ShowFullScreen switches it on.
    dim.SetActive(false);
}

void TestAdOverlay::ShowFullScreen(Engine::AdFormat format, const std::string& placement) {
    if (!screen) return;
    title->SetText(format == Engine::AdFormat::Rewarded ? "Rewarded video" : "Interstitial");
    placementLabel->SetText(placement.empty() ? "(no placement)" : placement);
    screen->SetActive(true);
}

void TestAdOverlay::SetCountdown(const std::string& text, bool closeVisible,
                                 const std::string& caption) {
    if (!screen) return;
    countdown->SetText(text);
    closeCaption->SetText(caption);
    // Switches the button's whole object; the caption is its child and goes with it.
    close->GetGameObject().SetActive(closeVisible);
}

void TestAdOverlay::HideFullScreen() {
    if (screen) screen->SetActive(false);
}

bool TestAdOverlay::IsFullScreenShown() const {
    return screen && screen->IsActiveSelf();
}

void TestAdOverlay::ShowBanner(bool atTop, glm::vec4 background) {
    if (!banner) return;
    Engine::Transform& s = banner->GetTransform();
    // The same value serves as anchor and pivot, so the strip lies inside the screen at either
    // edge. At the top, a pivot left at 0 would put its 150 units above the screen.
    const float y = atTop ? 1.f : 0.f;
    s.SetAnchors({0.f, y}, {1.f, y});
    s.SetPivot({0.5f, y});
    bannerBackground->SetColor(background);
    banner->SetActive(true);
}

void TestAdOverlay::HideBanner() {
    if (banner) banner->SetActive(false);
}

bool TestAdOverlay::IsBannerShown() const {
    // The object's own active flag is the sole record of visibility, so there is no second state
    // to keep in step.
    return banner && banner->IsActiveSelf();
}

}  // namespace Platform
