// An animation controller: layers of named states, each layer playing one state at a time
// from a normalised time that advances with game time, and integer parameters by name. The
// renderer reads each layer's current state and normalised time to pose the rig (later
// layers over earlier ones); game code plays states and sets parameters. Main thread only.
#pragma once

#include "engine/AnimatorState.h"
#include "engine/AnimatorStateInfo.h"
#include "engine/Component.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Animator final : public Component {
public:
    static constexpr int MAX_LAYERS = 8;

    // --- declaring the controller (builders)
    // Adds a state to `layer` (0 to MAX_LAYERS - 1; layers below it that have no states yet
    // are created empty). The first state added to a layer is its default: the layer plays
    // it from time 0 until told otherwise. A bad layer, an empty or repeated name, or a
    // length or speed that is negative or not finite is logged and nothing is added; the
    // answer says whether the state was added. A `next` state may be declared later.
    bool AddState(int layer, AnimatorState state);
    // Declares an integer parameter with its starting value. Declaring it again is logged
    // and keeps the current value.
    void AddInteger(std::string name, int value = 0);

    // --- playing
    // Plays `stateName` on `layer` from `normalizedTime` (0: its start), also when it is
    // playing already. A negative time counts as 0 and a non-looping state's time stops at
    // 1. An unknown layer or state, or a time that is not finite, is logged and nothing
    // changes.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.f);
    // What `layer` plays now. An unknown layer is logged and answers an empty info (no
    // name). Layers without states answer an empty info quietly.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    int GetLayerCount() const { return static_cast<int>(layers.size()); }
    // Cheap per-frame reads for posers: whether `layer` plays `stateName` now, and where in
    // its clip (0 to 1; the part past the last whole pass for a looping state). Both
    // answer false / 0 for an unknown or empty layer, quietly.
    bool IsPlaying(std::string_view stateName, int layer) const;
    float GetClipPosition(int layer) const;
    bool HasState(std::string_view stateName, int layer) const;

    // --- parameters
    // Sets a declared parameter; an undeclared name is logged and nothing changes.
    void SetInteger(std::string_view name, int value);
    // The parameter's value; an undeclared name is logged and answers 0.
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Advances every layer by `dt` seconds of game time times the state's speed over its
    // length. A non-looping state that reaches its end holds at 1, or moves on to its
    // `next` state from time 0.
    void Update(float dt) override;

private:
    struct Layer {
        std::vector<AnimatorState> states;
        int current = -1;  // index into states; -1 while the layer has none
        double normalizedTime = 0.0;
        bool endHandled = false;  // the current pass's end has been dealt with
    };

    bool IsLayer(int layer) const { return layer >= 0 && layer < GetLayerCount(); }
    static int IndexOf(const Layer& layer, std::string_view stateName);
    void Enter(Layer& layer, int state, double normalizedTime);
    void FinishPass(int layerIndex);

    std::vector<Layer> layers;
    std::map<std::string, int, std::less<>> integers;
};

}  // namespace Engine
