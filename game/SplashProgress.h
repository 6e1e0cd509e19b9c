// The splash screen's loading bar: fills an image from empty to full over a given number of
// seconds of game time, counted from the scene's start, so it is full when the splash's
// wait is over. Game time standing still (time scale 0, the window in the background)
// holds the bar where it is. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Image.h"

namespace Game {

class SplashProgress : public Engine::Component {
public:
    // The image whose fill amount shows the progress (a horizontal fill from the left).
    Engine::Handle<Engine::Image> imgFill;
    // The seconds of game time the bar takes to fill; 0 or less (or not a number): full at
    // once.
    float timeLoading = 0.f;

    // The fill, 0..1 and never NaN, after `elapsed` game seconds of a wait of `seconds`.
    static float FillAt(double elapsed, float seconds);

    // Shows the empty bar (the full one for no wait), before the first frame is drawn.
    void Awake() override;
    // Remembers the game time the scene started at.
    void Start() override;
    void Update(float dt) override;

    // The fill shown now.
    float GetFill() const;

private:
    void Show(double elapsed);

    double startTime = 0.0;
};

}  // namespace Game
