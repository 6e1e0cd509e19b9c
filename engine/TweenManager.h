// Tweens and delayed calls: animates the scale, world position or local position of a
// transform over a duration, and calls a function once after some seconds of real time.
// Both are advanced in the frame's tween phase, in the order they were started, and read
// the world's clock: something started at clock time t with a duration d ends in the first
// later frame whose clock reads t + d (HasElapsed, which forgives float rounding).
// Targets and owners are held weakly: once their object is destroyed (or marked for
// destruction) the tween or call ends quietly, without its callback. Main thread only.
#pragma once

#include "engine/ObjectId.h"
#include "engine/TweenHandle.h"
#include "engine/TweenOptions.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Clock;
class GameObject;
class Transform;
class World;

class TweenManager {
public:
    explicit TweenManager(World& world);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Animates the local scale of `target` to `to` over `seconds`. The motion starts from
    // the value the target has when it begins, in the tween phase of the next frame (so a
    // tween started while another runs on the same value carries on from where that one is;
    // the older one is not stopped, and the newer one, advanced after it, wins). A duration
    // that is negative or not finite is logged and taken as 0: the tween then jumps to `to`
    // and completes in the next frame. A `to` with a component that is not finite is logged
    // and replaced by the target's current value.
    TweenHandle Scale(Transform& target, glm::vec3 to, float seconds, TweenOptions options = {});
    // As Scale, for the world position of `target` (set through the world transform each
    // frame, so a parent that moves meanwhile does not carry the target off its path).
    TweenHandle Move(Transform& target, glm::vec3 to, float seconds, TweenOptions options = {});
    // As Scale, for the position of `target` relative to its parent (for a UI rectangle:
    // its anchored position in x and y).
    TweenHandle MoveLocal(Transform& target, glm::vec3 to, float seconds,
                          TweenOptions options = {});

    // Calls `call` once, `seconds` of real time from now (the time scale does not slow it),
    // in the tween phase of the first frame that reaches that time, and never in the frame
    // it was asked in. With an `owner`, the call is dropped if that object is destroyed
    // first. A delay that is negative or not finite is logged and taken as 0 (the next
    // frame). An exception escaping `call` is logged; the call is over either way.
    TweenHandle DelayedCall(float seconds, std::function<void()> call, GameObject* owner = nullptr);

    // Stops a tween where it is, without completing it (its value stays as last written and
    // its completion never runs), or cancels a delayed call. A handle that names nothing
    // running (none, finished, already stopped) is ignored. Safe inside a completion or call.
    void Stop(TweenHandle handle);
    // True while the tween or call named by `handle` has neither ended nor been stopped.
    bool IsRunning(TweenHandle handle) const;
    // Tweens and delayed calls that are running.
    int GetRunningCount() const;

    // Frame phase, called by the World with the current frame's durations. Progress is read
    // from the world's clock itself rather than summed from these, so it cannot drift.
    void Advance(float gameDt, float realDt);

private:
    enum class Kind : std::uint8_t { Scale, Move, MoveLocal, Call };

    struct Entry {
        std::uint64_t id = 0;
        Kind kind = Kind::Call;
        TimeMode timeMode = TimeMode::Game;
        Ease ease = Ease::OutQuad;
        bool running = true;
        bool begun = false;  // `from` has been read from the target
        Transform* target = nullptr;
        ObjectId targetId;  // the target's or owner's object; none: a call without owner
        std::uint64_t startFrame = 0;
        double startTime = 0.0;
        double duration = 0.0;
        glm::vec3 from{0.f};
        glm::vec3 to{0.f};
        std::function<void()> callback;
    };

    TweenHandle StartTween(Kind kind, Transform& target, glm::vec3 to, float seconds,
                           TweenOptions options);
    TweenHandle Add(Entry entry);
    // Resolves whether the entry's object still stands; false: it is gone or going.
    bool IsTargetAlive(const Entry& entry) const;
    // Moves the entry on to the clock's present; returns true when it has just ended.
    bool Progress(Entry& entry, double now);
    // Marks the entry over and hands back its callback (empty once stopped or run).
    std::function<void()> End(Entry& entry);
    void RunCallback(Entry& entry);
    // "a scale tween on 'Body'", "a delayed call owned by 'Popup'": for log lines.
    static std::string Describe(Kind kind, ObjectId id);
    double Now(TimeMode mode) const;
    Entry* FindRunning(TweenHandle handle);
    const Entry* FindRunning(TweenHandle handle) const;

    const Clock& clock;
    std::vector<Entry> entries;  // in start order, so ids ascend
    std::uint64_t nextId = 1;
    int runningCount = 0;
    bool needsCompact = false;
};

}  // namespace Engine
