// Layer states, their advance in game time, and the integer parameters.
#include "engine/Animator.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// --- declaring

bool Animator::AddState(int layer, AnimatorState state) {
    if (layer < 0 || layer >= MAX_LAYERS) {
        Log::Warning(
            "ANIMATOR: layer {} for state '{}' on '{}' is out of range (0 to {}); state not added",
            layer, state.name, GetName(), MAX_LAYERS - 1);
        return false;
    }
    // An empty name already has two meanings elsewhere: a state info without a state, and a `next`
    // that asks to hold the last pose.
    if (state.name.empty()) {
        Log::Warning("ANIMATOR: a state on layer {} of '{}' has no name; state not added", layer,
                     GetName());
        return false;
    }
    // Written as a negated conjunction so that NaN is refused too, since every comparison with NaN
    // is false. Update relies on this: time never runs backwards.
    if (!(state.length >= 0.f && std::isfinite(state.length) && state.speed >= 0.f &&
          std::isfinite(state.speed))) {
        Log::Warning(
            "ANIMATOR: state '{}' on '{}' has length {} and speed {}; both must be finite and not "
            "negative; state not added",
            state.name, GetName(), state.length, state.speed);
        return false;
    }
    // IsLayer comes first because the layer may not exist yet, and indexing it would then be out
    // of range.
    if (IsLayer(layer) && IndexOf(layers[layer], state.name) >= 0) {
        Log::Warning("ANIMATOR: layer {} of '{}' already has a state '{}'; the second is not added",
                     layer, GetName(), state.name);
        return false;
    }
    // Adding to layer 2 of an empty controller also creates layers 0 and 1, which stay without a
    // current state. The resize can move the layers, so the reference is taken after it.
    if (layer >= GetLayerCount()) layers.resize(layer + 1);
    Layer& target = layers[layer];
    target.states.push_back(std::move(state));
    // True only for the layer's first state, which becomes its default. The state must already be
    // in the vector, because Enter reads its loop flag.
    if (target.current < 0) Enter(target, 0, 0.0);
    return true;
}

void Animator::AddInteger(std::string name, int value) {
    if (integers.contains(name)) {
        Log::Warning("ANIMATOR: parameter '{}' on '{}' is declared twice; keeping its value {}",
                     name, GetName(), integers.find(name)->second);
        return;
    }
    integers.emplace(std::move(name), value);
}

// --- playing

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!IsLayer(layer)) {
        Log::Warning("ANIMATOR: cannot play '{}' on '{}': it has no layer {} (layers 0 to {})",
                     stateName, GetName(), layer, GetLayerCount() - 1);
        return;
    }
    const int state = IndexOf(layers[layer], stateName);
    if (state < 0) {
        Log::Warning(
            "ANIMATOR: cannot play '{}' on '{}': layer {} has no such state; declare it with "
            "AddState",
            stateName, GetName(), layer);
        return;
    }
    // A NaN time would pass through Enter's clamping and never compare as finished, and an
    // infinite one would leave a looping state without a fractional part.
    if (!std::isfinite(normalizedTime)) {
        Log::Warning("ANIMATOR: cannot play '{}' on '{}' from time {}; nothing played", stateName,
                     GetName(), normalizedTime);
        return;
    }
    Enter(layers[layer], state, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (!IsLayer(layer)) {
        Log::Warning("ANIMATOR: '{}' has no layer {} (layers 0 to {})", GetName(), layer,
                     GetLayerCount() - 1);
        return {};
    }
    const Layer& l = layers[layer];
    if (l.current < 0) return {};
    const AnimatorState& s = l.states[l.current];
    return {s.name, s.length, s.speed, s.loop, static_cast<float>(l.normalizedTime)};
}

bool Animator::IsPlaying(std::string_view stateName, int layer) const {
    if (!IsLayer(layer) || layers[layer].current < 0) return false;
    return layers[layer].states[layers[layer].current].name == stateName;
}

float Animator::GetClipPosition(int layer) const {
    if (!IsLayer(layer) || layers[layer].current < 0) return 0.f;
    const Layer& l = layers[layer];
    // A looping time of 2.25 gives 0.25, and exactly 1.0 gives 0, the start of the next pass.
    const double t = l.states[l.current].loop ? l.normalizedTime - std::floor(l.normalizedTime)
                                              : l.normalizedTime;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

bool Animator::HasState(std::string_view stateName, int layer) const {
    return IsLayer(layer) && IndexOf(layers[layer], stateName) >= 0;
}

void Animator::Update(float dt) {
    // Also leaves everything untouched for a NaN step.
    if (!(dt > 0.f)) return;
    for (int i = 0; i < GetLayerCount(); ++i) {
        Layer& layer = layers[i];
        if (layer.current < 0) continue;
        const AnimatorState& state = layer.states[layer.current];
        // With length 2 and speed 1, a step of 0.5 s adds 0.25. Length 0 is skipped to avoid
        // dividing by zero, so such a state only ends if it was entered at time 1.
        if (state.length > 0.f) layer.normalizedTime += double(dt) * state.speed / state.length;
        // Time past the end is dropped, not carried over: a following state starts at 0 however
        // far the step overshot.
        if (!state.loop && layer.normalizedTime >= 1.0) {
            layer.normalizedTime = 1.0;
            if (!layer.endHandled) FinishPass(i);
        }
    }
}

// Returns the state's index, or -1 when the layer has none of that name. AddState refuses repeated
// names, so the first match is the only one.
int Animator::IndexOf(const Layer& layer, std::string_view stateName) {
    auto it = std::find_if(layer.states.begin(), layer.states.end(),
                           [&](const AnimatorState& s) { return s.name == stateName; });
    return it == layer.states.end() ? -1 : static_cast<int>(it - layer.states.begin());
}

// Expects a valid index and a finite time. Entering at 1.5 gives 1 for a non-looping state but
// stays 1.5 for a looping one. Clearing endHandled lets a replayed state finish again; one entered
// at 1 moves on in the next Update, not here.
void Animator::Enter(Layer& layer, int state, double normalizedTime) {
    layer.current = state;
    layer.normalizedTime = std::max(normalizedTime, 0.0);
    if (!layer.states[state].loop) layer.normalizedTime = std::min(layer.normalizedTime, 1.0);
    layer.endHandled = false;
}

void Animator::FinishPass(int layerIndex) {
    Layer& layer = layers[layerIndex];
    // Set before the lookup so that a held state is dealt with once per pass, and a missing `next`
    // is not logged again each frame. Enter clears it when a state does follow.
    layer.endHandled = true;
    const AnimatorState& state = layer.states[layer.current];
    if (state.next.empty()) return;
    // Looked up by name only now, which is what lets a `next` state be declared after the state
    // that names it.
    const int next = IndexOf(layer, state.next);
    if (next < 0) {
        Log::Warning(
            "ANIMATOR: state '{}' on layer {} of '{}' is followed by '{}', which the layer does "
            "not have; holding the last pose",
            state.name, layerIndex, GetName(), state.next);
        return;
    }
    Enter(layer, next, 0.0);
}

// --- parameters

void Animator::SetInteger(std::string_view name, int value) {
    // The map's transparent comparator lets a string_view be searched for without building a
    // string.
    auto it = integers.find(name);
    if (it == integers.end()) {
        Log::Warning("ANIMATOR: '{}' has no parameter '{}'; declare it with AddInteger", GetName(),
                     name);
        return;
    }
    it->second = value;
}

int Animator::GetInteger(std::string_view name) const {
    auto it = integers.find(name);
    if (it == integers.end()) {
        Log::Warning("ANIMATOR: '{}' has no parameter '{}'; answering 0", GetName(), name);
        return 0;
    }
    return it->second;
}

bool Animator::HasParameter(std::string_view name) const {
    return integers.contains(name);
}

}  // namespace Engine
