// The debug console's panel: on a canvas of its own above the game's canvases and popups
// (and below the test ad network's overlay, which stands for the phone's full-screen ad),
// a violet panel with the latest log lines, the status line of the latest command and a
// row of buttons per kind of command (coins, strength, time scale, the test ad network's
// modes, AdsDebug and the progress reset, which asks its question in a row of its own).
// It leaves the top bar uncovered, so the counters show what a command did. Survives scene
// changes; its buttons run DebugConsole's commands, so a phone without a keyboard can use
// it. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/Label.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Engine {
class World;
}

namespace Game {

class DebugConsolePanel : public Engine::Component {
public:
    // Above every canvas of the game (0) and its popups; below the test ad overlay (30000).
    static constexpr int SORT_ORDER = 20000;
    // The object's name and the owner name of its fields ("DebugConsole.btnReset").
    static constexpr const char* NAME = "DebugConsole";
    static constexpr int LOG_LINES = 11;

    // Builds the panel's object (a scene root that survives scene changes), closed.
    static DebugConsolePanel& Build(Engine::World& world);

    void SetOpen(bool open);
    bool IsOpen() const;

    // While open: redraws the log lines when new ones were written, the status line when
    // a command ran, the reset's question row and the time-scale buttons' highlight.
    void Update(float dt) override;

    // Scene-set fields.
    Engine::Handle<Engine::GameObject> panel;
    Engine::Handle<Engine::Label> textStatus;
    std::vector<Engine::Handle<Engine::Label>> textLog;
    Engine::Handle<Engine::GameObject> rowCommands;  // the row the question replaces
    Engine::Handle<Engine::GameObject> rowConfirm;
    struct TimeScaleButton {
        float scale;
        Engine::Handle<Engine::Image> image;
    };
    std::vector<TimeScaleButton> timeScaleButtons;

private:
    void Refresh();

    static constexpr std::uint64_t NEVER = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t shownLogCount = NEVER;
    std::uint64_t shownRunCount = NEVER;
};

}  // namespace Game
