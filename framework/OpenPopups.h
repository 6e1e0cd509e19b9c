// The popups on the screen, so that what opens by itself (a boost offer, an interstitial)
// can wait while the player is busy with one. BasePopup enters a popup at each Show; it
// counts until its object is destroyed (its close animation included) or hidden. Reset
// when a World is constructed. Main thread only.
#pragma once

namespace Engine {
class GameObject;
}

namespace TesselCommon {

class OpenPopups {
public:
    // Called by BasePopup::Show with the popup's object; a second entry of the same object
    // is not kept.
    static void Add(Engine::GameObject& popup);
    // True while an entered popup is alive, not being destroyed and active in the
    // hierarchy.
    static bool IsAnyShown();
};

}  // namespace TesselCommon
