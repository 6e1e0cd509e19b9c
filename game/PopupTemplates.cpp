// Building the popups in code, in the game's look, laid out on the canvas's 1080 x 1920
// reference (positions are centres counted from the lower left of their parent).
#include "game/PopupTemplates.h"

#include "engine/GridLayout.h"
#include "engine/Resources.h"
#include "engine/ScrollView.h"
#include "engine/World.h"
#include "framework/BtnSound.h"
#include "game/ItemBag.h"
#include "game/PopupAutoClick.h"
#include "game/PopupBag.h"
#include "game/PopupFrame.h"
#include "game/PopupSetting.h"
#include "game/PopupUpgrade.h"
#include "game/PopupX2Speed.h"
#include "game/SceneFieldMap.h"
#include "game/UiBuilder.h"

#include <fmt/format.h>

#include <string>
#include <tuple>

namespace Game {
namespace {

using Engine::GameObject;
using Engine::Transform;
using UI = UiBuilder;

// Builds the popups' object trees in code and registers each builder under the path its popup is
// loaded by. A popup's builder puts a SceneFieldMap on the root, has PopupFrame make the panel,
// adds the popup's component, then lays out the parts on the frame's body. Parts go both into the
// component's fields and, under "Owner.field" names, into the map. PopupSetting and PopupUpgrade
// dereference their button fields in Awake, so the builders must have set them by then.
constexpr glm::vec4 DARK_INSET{0.1f, 0.07f, 0.26f, 0.85f};
constexpr glm::vec4 PALE_TEXT{0.82f, 0.8f, 1.f, 1.f};
// The positions inside the bag cell are written out for a side of 200, such as the icon's centre
// at x 100, so a new size means moving them too.
constexpr float BAG_CELL = 200.f;
constexpr float BAG_GAP = 16.f;

// Records "Owner.field" for the parts a template sets.
struct Fields {
    // A reference to the component on the popup's root, so the map must be added before a Fields
    // is made.
    SceneFieldMap& map;
    std::string owner;

    // Returns the component it was given, so one statement can record a part and store its address
    // in the popup. The map gets the component's game object: "btnEquip" in the bag becomes
    // "PopupBag.btnEquip".
    template <typename T>
    T& Add(const std::string& field, T& component) {
        map.Add(owner + "." + field, component.GetGameObject());
        return component;
    }
    GameObject& AddObject(const std::string& field, GameObject& object) {
        return map.Add(owner + "." + field, object);
    }
};

// The popup's component on its frame, with the frame's body and close button as its
// fields.
template <typename Popup>
Popup& AddPopup(GameObject& root, Fields& f, PopupFrame& frame) {
    // Popup must have `body` and `btnClose` fields. BuildOffer does this step itself, because the
    // offers hide the frame's close button and set no btnClose.
    Popup& popup = *root.AddComponent<Popup>();
    popup.body = &frame.body;
    popup.btnClose = &f.Add("btnClose", frame.close);
    f.AddObject("body", frame.body);
    return popup;
}

Engine::Label& PaleLabel(Engine::World& world, const std::string& name, Transform& parent,
                         glm::vec2 centre, glm::vec2 size, const std::string& text, float fontSize,
                         Engine::HorizontalAlignment align = Engine::HorizontalAlignment::Center) {
    Engine::Label& label = UI::Label(world, name, parent, centre, size, text, fontSize, align);
    label.SetColor(PALE_TEXT);
    return label;
}

// A button showing a coin and a price label; answers the label.
Engine::Label& CoinPrice(Engine::World& world, Engine::Button& button, glm::vec2 size) {
    Transform& t = button.GetTransform();
    // Everything scales with the button's height. For 400 x 140 the icon is 63 wide around x 63,
    // ending at 94.5; the label is 274 wide around x 242, running from 105 to 379. The icon takes
    // no taps, so they reach the button beneath.
    UI::Image(world, "coinIcon", t, {size.y * 0.45f, size.y * 0.5f},
              {size.y * 0.45f, size.y * 0.45f}, UI::GOLD, size.y * 0.22f, "UI/coin")
        .SetRaycastTarget(false);
    return UI::Label(world, "textPrice", t, {size.x * 0.5f + size.y * 0.3f, size.y * 0.5f},
                     {size.x - size.y * 0.9f, size.y * 0.8f}, "", 48.f);
}

// A marker image that lets taps through to the cell under it.
Engine::Image& Marker(Engine::World& world, const std::string& name, Transform& parent,
                      glm::vec2 centre, glm::vec2 size, glm::vec4 color, float radius,
                      const std::string& sprite = {}) {
    Engine::Image& image = UI::Image(world, name, parent, centre, size, color, radius, sprite);
    image.SetRaycastTarget(false);
    return image;
}

// --- the item bag

void BuildItemBag(GameObject& root) {
    Engine::World& world = root.GetWorld();
    Transform& r = root.GetTransform();
    r.SetRect({0.f, 1.f}, {0.f, 0.f}, {BAG_CELL, BAG_CELL});
    // Image and button share the root object, so the whole cell is the tap area; the markers laid
    // over it must not take taps themselves.
    Engine::Image& bg = *root.AddComponent<Engine::Image>();
    bg.SetCornerRadius(28.f);
    bg.SetOutline(Engine::Outline{UI::OUTLINE, 5.f});
    ItemBag& cell = *root.AddComponent<ItemBag>();
    cell.btnSelect = root.AddComponent<Engine::Button>();
    root.AddComponent<TesselCommon::BtnSound>();
    cell.imgBg = &bg;
    // The background's colours are only stored here; the builder gives the image its corners and
    // outline but no colour of its own.
    cell.colorNormal = {0.3f, 0.25f, 0.6f, 1.f};
    cell.colorEquipped = {0.25f, 0.66f, 0.36f, 1.f};
    cell.colorSelect = {0.98f, 0.78f, 0.22f, 1.f};
    cell.colorNextUnlock = {0.9f, 0.5f, 0.16f, 1.f};
    cell.imgIcon = &Marker(world, "imgIcon", r, {100.f, 108.f}, {128.f, 128.f}, UI::WHITE, 0.f);
    // Left blank, like the price below, because one template serves every item.
    cell.textName = &UI::Label(world, "textName", r, {100.f, 26.f}, {190.f, 40.f}, "", 28.f);
    // Markers sit along the top edge, where a thumb on the cell leaves them in sight.
    cell.owner =
        &Marker(world, "owner", r, {28.f, 172.f}, {42.f, 42.f}, UI::GREEN, 21.f, "UI/check")
             .GetGameObject();
    // The cell keeps the bar's object rather than its image, and the caption is its child, so
    // switching that object takes both. The caption's centre, 75 by 20, is half the bar's size, as
    // positions count from the parent's lower left.
    Engine::Image& inUse =
        Marker(world, "selected", r, {100.f, 178.f}, {150.f, 40.f}, UI::GREEN, 20.f);
    UI::Label(world, "caption", inUse.GetTransform(), {75.f, 20.f}, {150.f, 40.f}, "IN USE", 26.f);
    cell.selected = &inUse.GetGameObject();
    // The tag runs from x 48 to 196, inside the 200 wide cell. Within it the coin ends at 39 and
    // the price label covers 36 to 140.
    Engine::Image& tag = Marker(world, "price", r, {122.f, 176.f}, {148.f, 44.f}, UI::PILL, 22.f);
    Marker(world, "coinIcon", tag.GetTransform(), {22.f, 22.f}, {34.f, 34.f}, UI::GOLD, 17.f,
           "UI/coin");
    cell.textPrice =
        &UI::Label(world, "textPrice", tag.GetTransform(), {88.f, 22.f}, {104.f, 40.f}, "", 28.f);
    cell.price = &tag.GetGameObject();
    // Locked cells show a lock in the corner the price tag takes on the next item; the
    // cell dims their icon.
    cell.locked =
        &Marker(world, "locked", r, {166.f, 170.f}, {48.f, 48.f}, UI::GREY, 14.f, "UI/lock")
             .GetGameObject();
}

void BuildPopupBag(GameObject& root) {
    Engine::World& world = root.GetWorld();
    Fields f{*root.AddComponent<SceneFieldMap>(), "PopupBag"};
    const glm::vec2 size{960.f, 1500.f};
    PopupFrame frame = PopupFrame::Build(root, "ITEMS", size, 40.f);
    Transform& b = frame.body.GetTransform();
    PopupBag& popup = AddPopup<PopupBag>(root, f, frame);

    // The grid: four square cells a row, scrolling inside its viewport.
    const float gridWidth = 4.f * BAG_CELL + 3.f * BAG_GAP;
    // The viewport covers heights 680 to 1340 of the 1500 high panel and the detail panel below
    // covers 40 to 620, which leaves 60 between them and room for the ribbon above.
    Engine::Image& viewport =
        UI::Image(world, "scrollView", b, {480.f, 1010.f}, {900.f, 660.f}, DARK_INSET, 30.f);
    Engine::ScrollView& scroll = *viewport.GetGameObject().AddComponent<Engine::ScrollView>();
    // The grid starts without height because the template holds no cells; the popup gets the path
    // of the cell's template instead.
    GameObject& grid =
        UI::Rect(world, "gridParent", viewport.GetTransform(), {450.f, 330.f}, {900.f, 0.f});
    Engine::GridLayout& layout = *grid.AddComponent<Engine::GridLayout>();
    layout.cellSize = {BAG_CELL, BAG_CELL};
    layout.spacing = {BAG_GAP, BAG_GAP};
    // Centres the columns: four cells and three gaps make 4 x 200 + 3 x 16 = 848, so (900 - 848) /
    // 2 = 26 stays free at each side. The column count below must agree with the 4 in gridWidth.
    layout.padding = {(900.f - gridWidth) * 0.5f, 20.f};
    layout.columns = 4;
    scroll.content = &grid;
    popup.gridParent = &f.AddObject("gridParent", grid);
    f.AddObject("scrollView", viewport.GetGameObject());
    // The same constant that Register files the cell under, so the two cannot drift apart.
    popup.itemBagModel = PopupTemplates::ITEM_BAG_PATH;

    // The detail panel of the selected item.
    Engine::Image& detail =
        UI::Image(world, "detail", b, {480.f, 330.f}, {900.f, 580.f}, DARK_INSET, 30.f);
    detail.SetRaycastTarget(false);
    Transform& d = detail.GetTransform();
    Engine::Image& icon =
        Marker(world, "iconItem", d, {160.f, 400.f}, {128.f, 128.f}, UI::WHITE, 0.f);
    // Enlarges the 128 unit icon to 204.8. Around x 160 it reaches about 262, short of the texts,
    // whose left edge is at 590 - 280 = 310.
    icon.GetTransform().SetLocalScale({1.6f, 1.6f, 1.f});
    popup.iconItem = &f.Add("iconItem", icon);
    popup.textName =
        &f.Add("textName", UI::Label(world, "textName", d, {590.f, 480.f}, {560.f, 80.f}, "", 60.f,
                                     Engine::HorizontalAlignment::Left));
    popup.textStrength =
        &f.Add("textStrength", PaleLabel(world, "textStrength", d, {590.f, 400.f}, {560.f, 60.f},
                                         "", 42.f, Engine::HorizontalAlignment::Left));
    // This badge and the equip button have the same place and size, and the purchase buttons cross
    // it too: buy covers x 90 to 490, the free one 510 to 860. The row is meant to show one of
    // these choices at a time.
    Engine::Image& equiped =
        Marker(world, "equiped", d, {450.f, 130.f}, {400.f, 140.f}, {0.2f, 0.5f, 0.28f, 1.f}, 42.f);
    UI::Label(world, "caption", equiped.GetTransform(), {200.f, 70.f}, {400.f, 140.f}, "IN USE",
              52.f);
    popup.equiped = &f.AddObject("equiped", equiped.GetGameObject());
    popup.btnEquip = &f.Add("btnEquip", UI::Button(world, "btnEquip", d, {450.f, 130.f},
                                                   {400.f, 140.f}, UI::GREEN, "EQUIP", 56.f));
    Engine::Button& buy =
        UI::Button(world, "btnBuyCoin", d, {290.f, 130.f}, {400.f, 140.f}, UI::GREEN, "");
    // CoinPrice works from the size passed to it and does not ask the button, so this must repeat
    // the size given to UI::Button above.
    popup.textPrice = &f.Add("textPrice", CoinPrice(world, buy, {400.f, 140.f}));
    popup.btnBuyCoin = &f.Add("btnBuyCoin", buy);
    popup.btnBuyRewarded =
        &f.Add("btnBuyRewarded", UI::Button(world, "btnBuyRewarded", d, {685.f, 130.f},
                                            {350.f, 140.f}, UI::PURPLE, "FREE", 44.f, "UI/video"));
}

// --- the upgrade popup

struct UpgradeRow {
    // References to the parts that differ in use between the two tracks; the objects themselves
    // belong to the row just built.
    Engine::Label& value;
    Engine::Label& current;
    Engine::Label& price;
    Engine::Button& coin;
    Engine::Button& rewarded;
};

// Both tracks get the same row with the same child names, such as "coin" and "value". The caller
// tells them apart by recording the returned parts under its own field names.
UpgradeRow BuildUpgradeRow(Engine::World& world, Transform& body, const std::string& name,
                           float centreY, const std::string& title, const std::string& sprite,
                           glm::vec4 color) {
    Engine::Image& row =
        UI::Image(world, name, body, {480.f, centreY}, {900.f, 330.f}, DARK_INSET, 30.f);
    row.SetRaycastTarget(false);
    Transform& t = row.GetTransform();
    Marker(world, "icon", t, {95.f, 235.f}, {120.f, 120.f}, color, 36.f, sprite);
    UI::Label(world, "name", t, {420.f, 270.f}, {440.f, 64.f}, title, 46.f,
              Engine::HorizontalAlignment::Left);
    // Value, current and price start blank; PopupUpgrade writes them when it is shown, and hides
    // both buttons for a track with no next step.
    Engine::Label& current = PaleLabel(world, "current", t, {420.f, 210.f}, {440.f, 50.f}, "", 34.f,
                                       Engine::HorizontalAlignment::Left);
    Engine::Label& value = UI::Label(world, "value", t, {760.f, 240.f}, {260.f, 100.f}, "", 64.f);
    value.SetColor(UI::GOLD);
    Engine::Button& coin =
        UI::Button(world, "coin", t, {250.f, 85.f}, {420.f, 130.f}, UI::GREEN, "");
    Engine::Label& price = CoinPrice(world, coin, {420.f, 130.f});
    Engine::Button& rewarded = UI::Button(world, "rewarded", t, {680.f, 85.f}, {340.f, 130.f},
                                          UI::PURPLE, "FREE", 46.f, "UI/video");
    // The order must follow UpgradeRow's fields. The first three are all labels, so swapping two
    // would still compile and put texts in the wrong places.
    return {value, current, price, coin, rewarded};
}

void BuildPopupUpgrade(GameObject& root) {
    Engine::World& world = root.GetWorld();
    Fields f{*root.AddComponent<SceneFieldMap>(), "PopupUpgrade"};
    PopupFrame frame = PopupFrame::Build(root, "UPGRADE", {960.f, 900.f}, 40.f);
    Transform& b = frame.body.GetTransform();
    PopupUpgrade& popup = AddPopup<PopupUpgrade>(root, f, frame);

    // Rows are 330 high, so centres 610 and 250 give spans of 445 to 775 and 85 to 415, with 30
    // between them in the 900 high panel.
    UpgradeRow speed =
        BuildUpgradeRow(world, b, "rowLiftingSpeed", 610.f, "Lifting speed", "UI/speed", UI::BLUE);
    // Each name in the map repeats the field's own name, and the pairing is by hand: a new part
    // needs both the field and the matching string.
    popup.textValueLiftingSpeed = &f.Add("textValueLiftingSpeed", speed.value);
    popup.textCurrentLiftingSpeed = &f.Add("textCurrentLiftingSpeed", speed.current);
    popup.textPriceUpgradeLiftingSpeed = &f.Add("textPriceUpgradeLiftingSpeed", speed.price);
    popup.btnUpgradeLiftingSpeedCoin = &f.Add("btnUpgradeLiftingSpeedCoin", speed.coin);
    popup.btnUpgradeLiftingSpeedRewarded = &f.Add("btnUpgradeLiftingSpeedRewarded", speed.rewarded);

    UpgradeRow earning =
        BuildUpgradeRow(world, b, "rowEarningScale", 250.f, "Earning scale", "UI/coin", UI::GOLD);
    popup.textValueEarningScale = &f.Add("textValueEarningScale", earning.value);
    popup.textCurrentEarningScale = &f.Add("textCurrentEarningScale", earning.current);
    popup.textPriceUpgradeEarningScale = &f.Add("textPriceUpgradeEarningScale", earning.price);
    popup.btnUpgradeEarningScaleCoin = &f.Add("btnUpgradeEarningScaleCoin", earning.coin);
    popup.btnUpgradeEarningScaleRewarded =
        &f.Add("btnUpgradeEarningScaleRewarded", earning.rewarded);
}

// --- the boost offers

template <typename Popup>
void BuildOffer(GameObject& root, const std::string& owner, const std::string& title,
                const std::string& picture, glm::vec4 color, const std::string& pitch) {
    Engine::World& world = root.GetWorld();
    // The owner's name comes in as text because the template parameter gives no string for the
    // map's keys.
    Fields f{*root.AddComponent<SceneFieldMap>(), owner};
    PopupFrame frame = PopupFrame::Build(root, title, {900.f, 1100.f}, 60.f);
    Transform& b = frame.body.GetTransform();
    Popup& popup = *root.AddComponent<Popup>();
    popup.body = &frame.body;
    f.AddObject("body", frame.body);
    // The frame's close button is the decline here: the offer's own "No thanks" comes late.
    frame.close.GetGameObject().SetActive(false);
    Marker(world, "picture", b, {450.f, 760.f}, {420.f, 420.f}, color, 90.f, picture)
        .SetOutline(Engine::Outline{UI::OUTLINE, 8.f});
    // Recorded in the map only; the popup has no field for it. The pitch ends in "for", so the
    // time label right below completes the sentence.
    f.Add("pitch", PaleLabel(world, "pitch", b, {450.f, 480.f}, {800.f, 60.f}, pitch, 44.f));
    Engine::Label& time = UI::Label(world, "textTime", b, {450.f, 400.f}, {500.f, 100.f}, "", 84.f);
    time.SetColor(UI::GOLD);
    popup.textTime = &f.Add("textTime", time);
    popup.btnAccept =
        &f.Add("btnAccept", UI::Button(world, "btnAccept", b, {450.f, 225.f}, {600.f, 160.f},
                                       UI::GREEN, "WATCH", 64.f, "UI/video"));
    // A clear fill, and no outline below, leave just the caption to see, while the full 360 x 120
    // area remains a button.
    Engine::Button& decline = UI::Button(world, "btnNoThanks", b, {450.f, 75.f}, {360.f, 120.f},
                                         {0.f, 0.f, 0.f, 0.f}, "No thanks", 42.f);
    decline.GetGameObject().GetComponent<Engine::Image>()->SetOutline({});
    // Reaches the label by name, so it depends on UI::Button making a child called "caption" with
    // a Label on it; the result is used without a check.
    decline.GetTransform().Find("caption")->GetGameObject().GetComponent<Engine::Label>()->SetColor(
        PALE_TEXT);
    popup.btnNoThanks = &f.Add("btnNoThanks", decline);
}

// --- the settings

struct Switch {
    Engine::Button& on;
    Engine::Button& off;
};

// A switch: the green on-button with its knob at the right, the grey off-button with its
// knob at the left, in one place.
Switch BuildSwitch(Engine::World& world, Transform& row, glm::vec2 centre) {
    const glm::vec2 size{230.f, 120.f};
    // Both buttons lie in the same rectangle and leave here active; PopupSetting's Awake then
    // hides the one that does not match the setting.
    Engine::Button& on = UI::Button(world, "on", row, centre, size, UI::GREEN, "");
    Engine::Button& off = UI::Button(world, "off", row, centre, size, UI::GREY, "");
    // The tuples hold pointers, so the copies made by the loop still change the real buttons.
    // Knobs are 96 wide: on covers x 122 to 218 and off 12 to 108, each 12 from its end of the 230
    // wide switch, with the text on the free side.
    for (auto [button, knobX, text, textX] :
         {std::tuple{&on, 170.f, "ON", 75.f}, std::tuple{&off, 60.f, "OFF", 155.f}}) {
        // Half the height of 120, which rounds the ends fully; the knob's 48 is likewise half of
        // 96 and makes it a circle.
        button->GetGameObject().GetComponent<Engine::Image>()->SetCornerRadius(60.f);
        Marker(world, "knob", button->GetTransform(), {knobX, 60.f}, {96.f, 96.f}, UI::WHITE, 48.f);
        UI::Label(world, "state", button->GetTransform(), {textX, 60.f}, {100.f, 80.f}, text, 40.f);
    }
    return {on, off};
}

void BuildPopupSetting(GameObject& root) {
    Engine::World& world = root.GetWorld();
    Fields f{*root.AddComponent<SceneFieldMap>(), "PopupSetting"};
    PopupFrame frame = PopupFrame::Build(root, "SETTINGS", {900.f, 780.f}, 40.f);
    Transform& b = frame.body.GetTransform();
    PopupSetting& popup = AddPopup<PopupSetting>(root, f, frame);
    struct SettingRow {
        const char* name;
        const char* title;
        const char* sprite;
        float y;
        // Points at the popup's own handle, so the loop below can fill the right field from the
        // table.
        Engine::Handle<Engine::Button>* on;
        Engine::Handle<Engine::Button>* off;
        const char* onField;
        const char* offField;
    };
    // Rows are 170 high and 200 apart, so 30 stays between them: 485 to 655, 285 to 455, 85 to
    // 255. A further row would need a taller panel and new heights here.
    const SettingRow rows[] = {
        {"rowMusic", "Music", "UI/music", 570.f, &popup.btnMusicOn, &popup.btnMusicOff,
         "btnMusicOn", "btnMusicOff"},
        {"rowSound", "Sound", "UI/sound", 370.f, &popup.btnSoundOn, &popup.btnSoundOff,
         "btnSoundOn", "btnSoundOff"},
        {"rowVibration", "Vibration", "UI/vibration", 170.f, &popup.btnVibrationOn,
         &popup.btnVibrationOff, "btnVibrationOn", "btnVibrationOff"},
    };
    for (const SettingRow& setting : rows) {
        Engine::Image& row =
            UI::Image(world, setting.name, b, {450.f, setting.y}, {820.f, 170.f}, DARK_INSET, 30.f);
        row.SetRaycastTarget(false);
        Transform& t = row.GetTransform();
        Marker(world, "icon", t, {90.f, 85.f}, {110.f, 110.f}, UI::PURPLE, 30.f, setting.sprite);
        UI::Label(world, "name", t, {340.f, 85.f}, {340.f, 80.f}, setting.title, 52.f,
                  Engine::HorizontalAlignment::Left);
        Switch s = BuildSwitch(world, t, {670.f, 85.f});
        *setting.on = &f.Add(setting.onField, s.on);
        *setting.off = &f.Add(setting.offField, s.off);
    }
}

}  // namespace

// Each path must be the one the popup's class names as its RESOURCE_PATH, which is why the names
// are taken from there and not typed again.
void PopupTemplates::Register(Engine::Resources& resources) {
    resources.RegisterTemplate(ITEM_BAG_PATH, BuildItemBag);
    resources.RegisterTemplate(std::string(PopupBag::RESOURCE_PATH.name), BuildPopupBag);
    resources.RegisterTemplate(std::string(PopupUpgrade::RESOURCE_PATH.name), BuildPopupUpgrade);
    // A template is a function of the root alone, so a lambda supplies the offer's texts, picture
    // and colour to the shared builder.
    resources.RegisterTemplate(std::string(PopupX2Speed::RESOURCE_PATH.name), [](GameObject& root) {
        BuildOffer<PopupX2Speed>(root, "PopupX2Speed", "2X SPEED", "UI/speed", UI::BLUE,
                                 "Lift twice as fast for");
    });
    resources.RegisterTemplate(
        std::string(PopupAutoClick::RESOURCE_PATH.name), [](GameObject& root) {
            BuildOffer<PopupAutoClick>(root, "PopupAutoClick", "AUTO LIFT", "UI/auto", UI::GREEN,
                                       "No rest between lifts for");
        });
    resources.RegisterTemplate(std::string(PopupSetting::RESOURCE_PATH.name), BuildPopupSetting);
    // White icons over their markers' own shapes, as the game screen's buttons have.
    for (const char* name : {"lock", "check", "music", "sound", "vibration"})
        resources.RegisterSprite(
            Engine::Sprite{fmt::format("UI/{}", name), 128, 128, Engine::SpriteStyle::Badge, ""});
}

}  // namespace Game
