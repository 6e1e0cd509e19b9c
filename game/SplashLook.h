// The splash screen's look, built into the scene being built: a canvas of its own over the
// game's blue-violet wall, the game's name as a big "LIFT" wordmark over a ribbon, a
// barbell bobbing in a soft light, and a loading bar that fills over the splash time. A
// handful of small pictures and texts, so the first frame comes fast. Main thread only.
#pragma once

namespace Engine {
class Resources;
class World;
}  // namespace Engine

namespace Game {

class SplashLook {
public:
    // The game's name as the wordmark shows it, one label a letter, so the letters' thick
    // outlines keep apart.
    static constexpr const char* TITLE = "LIFT";
    // The letters drop into place from this high above it, the first in this many seconds of
    // real time and each next one a little later.
    static constexpr float TITLE_DROP = 320.f;
    static constexpr float TITLE_DROP_SECONDS = 0.45f;
    static constexpr float TITLE_DROP_STAGGER = 0.09f;
    static constexpr const char* SUBTITLE = "THE LIFTING GAME";
    static constexpr const char* TIP = "Lift, sell your strength, buy heavier gear!";

    // Builds the look into `world` (inside the scene builder's build scope, or in one of its
    // own), its loading bar filling over `timeLoading` seconds of game time from the scene's
    // start (full at once for 0 or less). Registers its pictures when they are not yet.
    // Objects tests and tools may look for: "SplashCanvas", "title" (a child a letter),
    // "subtitle", "mark" (the barbell), "imgProgress" (the bar's filled image). Nothing in
    // it takes taps.
    static void Build(Engine::World& world, float timeLoading);
    // The pictures of the splash screen ("UI/splash-barbell", ...).
    static void RegisterSprites(Engine::Resources& resources);
};

}  // namespace Game
