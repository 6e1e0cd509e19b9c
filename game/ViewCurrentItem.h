// The panel of the item being lifted: its name, strength and picture, and the endless lift
// cycle that earns all strength. A cycle is a waiting phase (ended by its time running out
// or by the lift button) and a lifting phase whose bar fills; the lift is credited when the
// bar passes its middle. The two boosts act here: double speed halves every phase that
// begins while it runs, automatic lifting skips the waiting phase. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "game/ItemConfig.h"
#include "game/TextCountDown.h"

#include <cstdint>
#include <functional>

namespace Engine {
class Button;
}

namespace Game {

class ViewCurrentItem : public Engine::Component {
public:
    // The panel that woke last; absent before that and once it is destroyed.
    static inline Engine::Handle<ViewCurrentItem> INSTANCE;

    // INSTANCE; throws Engine::MissingObjectError when there is none.
    static ViewCurrentItem& Get();
    static bool Exists() { return INSTANCE.IsAlive(); }

    // --- set in the scene
    Engine::Handle<Engine::Image> imgProgress;  // the lifting phase's bar (fill 0..1)
    Engine::Handle<Engine::Image> imgIcon;
    Engine::Handle<Engine::Label> textItemName;
    Engine::Handle<Engine::Label> textItemStrength;
    // The boosts' countdowns; each one's object is shown only while its boost runs.
    Engine::Handle<TextCountDown> countDownAutoClick;
    Engine::Handle<TextCountDown> countDownX2Speed;

    // --- the boosts in force, read by the controller before it offers one
    bool autoClick = false;
    bool x2Speed = false;

    // Becomes INSTANCE.
    void Awake() override;
    // Advances the cycle by `dt` seconds of game time once it runs (see RunProgress).
    // Waiting: ends when its time drops below 0, or at once while autoClick is on; the bar
    // is not touched. Lifting: the bar shows the part of the phase gone by; the first frame
    // past the middle calls the lift callback (once per phase), and a frame past the end
    // begins the next waiting phase, after the credit when one frame carries both. A phase
    // of length 0 is credited and ended in its first frame.
    void Update(float dt) override;

    // Shows the item's name, strength (FormatNumber) and icon at its own size. The cycle is
    // not touched: a lift under way goes on. Throws Engine::MissingObjectError when one of
    // the panel's labels or its icon is missing.
    void InitItem(const ItemConfig& itemConfig);
    // Starts the cycle with a waiting phase, calling `liftingCompleteAction` (may be empty)
    // once per lift. When the cycle was set up before, only the callback is replaced and
    // the cycle goes on where it was.
    void RunProgress(std::function<void()> liftingCompleteAction);
    // The lift button: during a waiting phase begins the lift at once; during a lift, or
    // while autoClick is on, does nothing (taps are not queued).
    void CheckToLifting();

    // Start a boost for RemoteConfig's timeX2Speed / timeAutoClick seconds: the flag goes
    // on, the boost's countdown shows and counts down, and the controller's boost button
    // hides until the countdown ends, which clears the flag, hides the countdown and shows
    // the button again. A call while the boost runs does nothing (it is not extended).
    // Throw Engine::MissingObjectError, with nothing changed, when the countdown, the
    // controller or its button is missing. A remote length outside 0 .. 2^31-1 seconds is
    // logged ("BOOST: ...") and held at that range.
    void SetX2Speed();
    void SetAutoClick();

    // The base lengths of the phases in seconds: the configuration's timeWaiting; the
    // lifting-speed step in force, or the configuration's timeLifting when there is none.
    float GetTimeWaiting() const;
    float GetTimeLifting() const;

    // --- the cycle's state, for tools and tests
    bool IsRunning() const { return running; }
    bool IsWaiting() const { return waiting; }
    // Time left in the current phase (may be below 0 for the frame that ends it), and the
    // phase's full length (0 until the cycle is first set up).
    float GetTime() const { return time; }
    float GetCurrentMaxTime() const { return currentMaxTime; }

private:
    void BeginWaiting();
    void BeginLifting();
    // The shared steps of the two boosts.
    void StartBoost(bool ViewCurrentItem::*flag, const Engine::Handle<TextCountDown>& countDown,
                    const Engine::Handle<Engine::Button>& button, std::int64_t remoteSeconds,
                    const char* remoteName);

    bool running = false;
    float time = 0.f;
    float currentMaxTime = 0.f;
    std::function<void()> liftingCompleteAction;
    bool waiting = true;
    bool lifting = false;
};

}  // namespace Game
