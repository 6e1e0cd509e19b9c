// Building and refreshing the debug console's panel.
#include "game/console/DebugConsolePanel.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/LogHistory.h"
#include "engine/World.h"
#include "game/SceneFieldMap.h"
#include "game/UiBuilder.h"
#include "game/console/DebugConsole.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace Game {
namespace {

using UI = UiBuilder;

// --- layout, in canvas units (1080 x 1920): the panel below the top bar, above the banner
constexpr glm::vec2 PANEL_SIZE{1000.f, 1450.f};
// Measured from the bottom of the canvas: with a height of 1450 the panel covers 250 to 1700.
constexpr float PANEL_CENTRE_Y = 975.f;
constexpr float MARGIN = 40.f;
// From here on positions are measured from the panel's lower left corner, with y going up. The box
// covers 900 to 1340 in height and leaves MARGIN free on both sides.
constexpr glm::vec2 LOG_BOX_CENTRE{500.f, 1120.f};
constexpr glm::vec2 LOG_BOX_SIZE{920.f, 440.f};
// Eleven lines take 418 of the box's 440 units. A higher LOG_LINES needs a taller box or smaller
// lines.
constexpr float LOG_LINE_HEIGHT = 38.f;
constexpr float LOG_FONT = 27.f;
// The status line is 60 high and covers 820 to 880, between the log box, which ends at 900, and
// the first row of buttons, whose top is at 800.
constexpr float STATUS_Y = 850.f;
constexpr float ROW_HEIGHT = 120.f;  // every button is a full tap target
constexpr float ROW_STEP = 145.f;
// Four rows from Rows() lie at 740, 595, 450 and 305, and the last row at 160. One more row would
// push that last one to 15, over the panel's lower edge.
constexpr float FIRST_ROW_Y = 740.f;
constexpr float ROW_CAPTION_WIDTH = 200.f;
constexpr float BUTTON_GAP = 20.f;
constexpr float BUTTON_FONT = 38.f;

constexpr glm::vec4 LOG_BOX{0.05f, 0.03f, 0.14f, 0.92f};
constexpr glm::vec4 TEXT_INFO{0.9f, 0.9f, 0.96f, 1.f};
constexpr glm::vec4 TEXT_DEBUG{0.6f, 0.6f, 0.7f, 1.f};
constexpr glm::vec4 TEXT_WARNING = UI::GOLD;
constexpr glm::vec4 TEXT_ERROR{1.f, 0.5f, 0.5f, 1.f};
constexpr glm::vec4 STATUS_OK{0.55f, 0.95f, 0.55f, 1.f};
constexpr glm::vec4 DARK_RED{0.62f, 0.1f, 0.14f, 1.f};

// The field is the name registered in the SceneFieldMap, the caption is the text on the button,
// and the command is a full line for DebugConsole::Run, so a new button needs no handler of its
// own.
struct CommandButton {
    const char* field;
    const char* caption;
    const char* command;
};

struct Row {
    const char* caption;
    glm::vec4 colour;
    std::vector<CommandButton> buttons;
};

// Built on the first call and kept, with the rows listed from top to bottom. The number of buttons
// in a row is free, since Build divides the width among them, but a row needs at least one.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows{
        {"COINS",
         UI::GOLD,
         {{"btnCoinSmall", "+1K", "coin 1000"},
          {"btnCoinMedium", "+1M", "coin 1000000"},
          {"btnCoinLarge", "+1B", "coin 1000000000"}}},
        {"STRENGTH",
         UI::RED,
         {{"btnStrengthSmall", "+100", "strength 100"},
          {"btnStrengthMedium", "+10K", "strength 10000"},
          {"btnStrengthLarge", "+1M", "strength 1000000"}}},
        {"TIME",
         UI::BLUE,
         {{"btnTimeScale0", "x0", "timescale 0"},
          {"btnTimeScale1", "x1", "timescale 1"},
          {"btnTimeScale2", "x2", "timescale 2"},
          {"btnTimeScale10", "x10", "timescale 10"}}},
        {"ADS",
         UI::PURPLE,
         {{"btnAdsReward", "REWARD", "ads reward"},
          {"btnAdsClose", "CLOSE", "ads close"},
          {"btnAdsNoFill", "NO FILL", "ads nofill"},
          {"btnAdsFail", "FAIL", "ads displayfail"}}},
    };
    return rows;
}

// The switch has no default, so a compiler can warn when a level is added. The return after it
// covers a value outside the enumerators.
glm::vec4 ColourOf(Engine::LogLevel level) {
    switch (level) {
        case Engine::LogLevel::Debug:
            return TEXT_DEBUG;
        case Engine::LogLevel::Info:
            return TEXT_INFO;
        case Engine::LogLevel::Warning:
            return TEXT_WARNING;
        case Engine::LogLevel::Error:
            return TEXT_ERROR;
    }
    return TEXT_INFO;
}

// A plain left-aligned text line: regular weight, no outline (small text reads better so).
Engine::Label& TextLine(Engine::World& world, const std::string& name, Engine::Transform& parent,
                        glm::vec2 centre, glm::vec2 size, float font) {
    Engine::Label& label =
        UI::Label(world, name, parent, centre, size, "", font, Engine::HorizontalAlignment::Left);
    label.SetBold(false);
    label.SetOutline(Engine::Outline{UI::OUTLINE, 0.f});
    return label;
}

// A button that runs `command` through the console.
Engine::Button& CommandButtonAt(Engine::World& world, SceneFieldMap& fields,
                                Engine::Transform& parent, const CommandButton& b, glm::vec2 centre,
                                glm::vec2 size, glm::vec4 colour) {
    Engine::Button& button =
        UI::Button(world, b.field, parent, centre, size, colour, b.caption, BUTTON_FONT);
    // Copied into the listener because the CommandButton may be a temporary, as for the buttons of
    // the last row, while the listener runs long after it is gone.
    const std::string command = b.command;
    button.AddListener([command] { DebugConsole::Run(command); });
    // Registered under the panel's name and the field, as in "DebugConsole.btnCoinSmall", so two
    // buttons with the same field name would share one key.
    fields.Add(std::string(DebugConsolePanel::NAME) + "." + b.field, button.GetGameObject());
    return button;
}

}  // namespace

DebugConsolePanel& DebugConsolePanel::Build(Engine::World& world) {
    // Held until the method returns, so all the objects and components below are created within
    // it.
    Engine::World::BuildScope scope(world);
    Engine::GameObject& root = world.CreateObject(NAME);
    // A progress reset loads the game scene again, and DebugConsole::Start builds the panel once
    // per run, so the panel has to outlive that load.
    root.SetSurvivesSceneChange(true);
    root.AddComponent<Engine::Canvas>()->SetSortOrder(SORT_ORDER);
    SceneFieldMap& fields = *root.AddComponent<SceneFieldMap>();
    DebugConsolePanel& self = *root.AddComponent<DebugConsolePanel>();
    // Registers an object and hands the same object back, so it can be stored in a handle in the
    // same statement.
    auto field = [&](const char* name, Engine::GameObject& o) -> Engine::GameObject& {
        return fields.Add(std::string(NAME) + "." + name, o);
    };

    // The panel, its rim, the title ribbon and the close button, as the popups have them.
    Engine::GameObject& body = world.CreateObject("panel", &root.GetTransform());
    // Anchored at the canvas centre, 960 units up, hence the subtraction: 975 - 960 puts the panel
    // 15 units above the middle.
    body.GetTransform().SetRect({0.5f, 0.5f}, {0.f, PANEL_CENTRE_Y - 960.f}, PANEL_SIZE);
    Engine::Image& panelImage = *body.AddComponent<Engine::Image>();
    panelImage.SetColor({0.2f, 0.15f, 0.45f, 0.96f});
    panelImage.SetCornerRadius(48.f);
    panelImage.SetOutline(Engine::Outline{{0.85f, 0.8f, 1.f, 0.7f}, 8.f});
    self.panel = &field("panel", body);
    Engine::Transform& b = body.GetTransform();

    // Centred 10 units below the panel's top edge and 110 high, so it sticks out 45 units above
    // the panel.
    Engine::Image& ribbon =
        UI::Image(world, "ribbon", b, {PANEL_SIZE.x * 0.5f, PANEL_SIZE.y - 10.f},
                  {PANEL_SIZE.x * 0.62f, 110.f}, UI::ORANGE, 34.f);
    ribbon.SetOutline(Engine::Outline{UI::OUTLINE, 6.f});
    // The ribbon is decoration, so it is kept out of the hit test for taps.
    ribbon.SetRaycastTarget(false);
    UI::Label(world, "title", ribbon.GetTransform(), {PANEL_SIZE.x * 0.31f, 55.f},
              {PANEL_SIZE.x * 0.58f, 100.f}, "DEBUG CONSOLE", 56.f);
    Engine::Button& close =
        UI::Button(world, "btnClose", b, {PANEL_SIZE.x - 40.f, PANEL_SIZE.y - 40.f}, {120.f, 120.f},
                   UI::RED, "X", 56.f);
    // A radius of half the button's 120 units turns the square into a circle.
    close.GetGameObject().GetComponent<Engine::Image>()->SetCornerRadius(60.f);
    // Calls Close directly and not through Run, so closing with X leaves the status line, the run
    // count and the log alone.
    close.AddListener([] { DebugConsole::Close(); });
    field("btnClose", close.GetGameObject());

    // The latest log lines, newest at the bottom, in a dark box.
    Engine::Image& box = UI::Image(world, "log", b, LOG_BOX_CENTRE, LOG_BOX_SIZE, LOG_BOX, 24.f);
    // The centre of the top line: 440 - 20 - 19 = 401. The eleventh line then lies at 401 - 380 =
    // 21, just inside the box.
    const float top = LOG_BOX_SIZE.y - 20.f - LOG_LINE_HEIGHT * 0.5f;
    // Filled from top to bottom, so index 0 is the highest line; Refresh relies on this order to
    // keep the newest line lowest.
    for (int i = 0; i < LOG_LINES; ++i)
        self.textLog.push_back(&TextLine(world, "line" + std::to_string(i), box.GetTransform(),
                                         {LOG_BOX_SIZE.x * 0.5f, top - LOG_LINE_HEIGHT * i},
                                         {LOG_BOX_SIZE.x - 40.f, LOG_LINE_HEIGHT}, LOG_FONT));

    Engine::Label& status = TextLine(world, "textStatus", b, {PANEL_SIZE.x * 0.5f, STATUS_Y},
                                     {PANEL_SIZE.x - 2 * MARGIN, 60.f}, 30.f);
    // A hint that stands until the first command has run; Refresh leaves it alone while the run
    // count is 0.
    status.SetText("Commands run as the player's actions: they save and update the screen.");
    self.textStatus = &status;
    field("textStatus", status.GetGameObject());

    // A row a kind of command: its caption on the left, its buttons sharing the rest.
    float y = FIRST_ROW_Y;
    // Buttons start at 40 + 200 = 240 and share 1000 - 40 - 240 = 720 units.
    const float buttonsLeft = MARGIN + ROW_CAPTION_WIDTH;
    const float buttonsWidth = PANEL_SIZE.x - MARGIN - buttonsLeft;
    for (const Row& row : Rows()) {
        UI::Label(world, std::string("caption") + row.caption, b,
                  {MARGIN + ROW_CAPTION_WIDTH * 0.5f - 10.f, y}, {ROW_CAPTION_WIDTH - 20.f, 80.f},
                  row.caption, 36.f, Engine::HorizontalAlignment::Left);
        const float n = static_cast<float>(row.buttons.size());
        // The gaps are taken off before dividing: four buttons get (720 - 60) / 4 = 165 units
        // each, three get about 227.
        const float width = (buttonsWidth - BUTTON_GAP * (n - 1.f)) / n;
        for (std::size_t i = 0; i < row.buttons.size(); ++i) {
            // The centre of button i. With four buttons the first is at 240 + 82.5 = 322.5 and the
            // last at 322.5 + 3 * 185 = 877.5, so its right edge meets the margin at 960.
            const float x =
                buttonsLeft + width * 0.5f + (width + BUTTON_GAP) * static_cast<float>(i);
            Engine::Button& button = CommandButtonAt(world, fields, b, row.buttons[i], {x, y},
                                                     {width, ROW_HEIGHT}, row.colour);
            const std::string command = row.buttons[i].command;
            // True when the command starts with "timescale ". Those ten characters are cut off and
            // the rest is read as the scale that Refresh compares with the clock, so "timescale
            // 10" gives 10. std::stof throws on text that is not a number, so such a command in
            // the table must end in one.
            if (command.rfind("timescale ", 0) == 0)
                self.timeScaleButtons.push_back(
                    {std::stof(command.substr(10)),
                     button.GetGameObject().GetComponent<Engine::Image>()});
        }
        y -= ROW_STEP;
    }

    // The last row: AdsDebug and the reset; the reset's question takes its place.
    const float half = (PANEL_SIZE.x - 2 * MARGIN - BUTTON_GAP) * 0.5f;
    // As wide as the panel, so x positions inside it are the same as the panel's, while y counts
    // from the row's own lower edge.
    Engine::GameObject& commands =
        UI::Rect(world, "rowCommands", b, {PANEL_SIZE.x * 0.5f, y}, {PANEL_SIZE.x, ROW_HEIGHT});
    self.rowCommands = &commands;
    Engine::Transform& c = commands.GetTransform();
    CommandButtonAt(world, fields, c, {"btnAdsDebug", "ADS DEBUG", "ads debug"},
                    {MARGIN + half * 0.5f, ROW_HEIGHT * 0.5f}, {half, ROW_HEIGHT}, UI::PURPLE);
    CommandButtonAt(world, fields, c, {"btnReset", "RESET PROGRESS", "reset"},
                    {PANEL_SIZE.x - MARGIN - half * 0.5f, ROW_HEIGHT * 0.5f}, {half, ROW_HEIGHT},
                    DARK_RED);

    // Lies exactly over the commands row. Refresh shows one of the two at a time, so their buttons
    // do not compete for the same tap.
    Engine::GameObject& confirm =
        UI::Rect(world, "rowConfirm", b, {PANEL_SIZE.x * 0.5f, y}, {PANEL_SIZE.x, ROW_HEIGHT});
    self.rowConfirm = &confirm;
    Engine::Transform& q = confirm.GetTransform();
    // YES covers 540 to 740 and NO 760 to 960, while the question's text ends at 500.
    const float answerWidth = 200.f;
    UI::Label(world, "textConfirm", q, {MARGIN + 230.f, ROW_HEIGHT * 0.5f}, {460.f, ROW_HEIGHT},
              "Erase all progress?", 44.f, Engine::HorizontalAlignment::Left);
    CommandButtonAt(world, fields, q, {"btnResetYes", "YES", "reset confirm"},
                    {PANEL_SIZE.x - MARGIN - answerWidth * 1.5f - BUTTON_GAP, ROW_HEIGHT * 0.5f},
                    {answerWidth, ROW_HEIGHT}, UI::RED);
    CommandButtonAt(world, fields, q, {"btnResetNo", "NO", "reset cancel"},
                    {PANEL_SIZE.x - MARGIN - answerWidth * 0.5f, ROW_HEIGHT * 0.5f},
                    {answerWidth, ROW_HEIGHT}, UI::GREY);
    confirm.SetActive(false);

    // The body is switched off and the root stays active, so the component with its handles
    // remains in place and SetOpen has a single object to toggle.
    body.SetActive(false);
    return self;
}

// Asking for the state the panel is already in does nothing, so callers need not check first. On
// opening, the contents are refreshed at once, because nothing was redrawn while the panel was
// closed and it would otherwise appear with old text.
void DebugConsolePanel::SetOpen(bool open) {
    Engine::GameObject* body = panel.Get();
    if (!body || body->IsActiveSelf() == open) return;
    body->SetActive(open);
    if (open) Refresh();
}

// Looks at the whole hierarchy, so an inactive root counts as closed too, whereas SetOpen compares
// the body's own flag.
bool DebugConsolePanel::IsOpen() const {
    const Engine::GameObject* body = panel.Get();
    return body && body->IsActiveInHierarchy();
}

void DebugConsolePanel::Update(float) {
    if (IsOpen()) Refresh();
}

// Compares counters with the values last drawn, so unchanged text is not set again on each update.
// Both start at NEVER, which makes the first call draw, and a panel that was closed for a while
// catches up in one call.
void DebugConsolePanel::Refresh() {
    const std::uint64_t logCount = Engine::LogHistory::GetRecordedCount();
    if (logCount != shownLogCount) {
        shownLogCount = logCount;
        const std::vector<Engine::LogHistory::Line> lines =
            Engine::LogHistory::Latest(textLog.size());
        // The newest line at the bottom; empty lines above while the log is short.
        const std::size_t blank = textLog.size() - lines.size();
        for (std::size_t i = 0; i < textLog.size(); ++i) {
            Engine::Label* label = textLog[i].Get();
            // A missing label is skipped without shifting the others, since the line is picked by
            // the label's index.
            if (!label) continue;
            if (i < blank) {
                label->SetText("");
                continue;
            }
            const Engine::LogHistory::Line& line = lines[i - blank];
            label->SetText(line.text);
            label->SetColor(ColourOf(line.level));
        }
    }
    if (DebugConsole::GetRunCount() != shownRunCount) {
        shownRunCount = DebugConsole::GetRunCount();
        const DebugConsoleAnswer& answer = DebugConsole::GetLastAnswer();
        // The first call comes here even when no command has run, as NEVER differs from 0. The
        // test for a count above 0 then keeps the empty default answer from replacing the hint set
        // in Build.
        if (Engine::Label* status = textStatus.Get(); status && shownRunCount > 0) {
            status->SetText(answer.message);
            status->SetColor(answer.ok ? STATUS_OK : TEXT_ERROR);
        }
    }
    // Read on every call and not just after a command, because Close drops the question without
    // changing the run count.
    const bool asked = DebugConsole::IsResetAsked();
    if (Engine::GameObject* row = rowConfirm.Get(); row && row->IsActiveSelf() != asked)
        row->SetActive(asked);
    // This row must be the opposite of the question row, so an active flag equal to asked means it
    // has to be switched.
    if (Engine::GameObject* row = rowCommands.Get(); row && row->IsActiveSelf() == asked)
        row->SetActive(!asked);
    // Taken from the clock and not from the last command, so a scale set elsewhere is highlighted
    // as well. Comparing floats for equality works here because 0, 1, 2 and 10 are exact. A scale
    // without a button, such as 1.5, leaves all four blue.
    const float scale = GetWorld().GetClock().GetTimeScale();
    for (const TimeScaleButton& button : timeScaleButtons)
        if (Engine::Image* image = button.image.Get())
            image->SetColor(button.scale == scale ? UI::GREEN : UI::BLUE);
}

}  // namespace Game
