// Tween and delayed-call bookkeeping. Entries live in one list in start order; an entry
// that ends is marked, and the list is compacted after each pass, never during one, so a
// callback may start or stop others freely.
#include "engine/TweenManager.h"

#include "engine/CallbackGuard.h"
#include "engine/Clock.h"
#include "engine/Elapsed.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ObjectTable.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace Engine {
namespace {

bool IsFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The name of the object behind `id` for log lines, or a stand-in once it is gone.
std::string NameOf(ObjectId id) {
    if (id.IsNone()) return "no object";
    auto* object = dynamic_cast<GameObject*>(ObjectTable::Resolve(id));
    return object ? fmt::format("'{}'", object->GetName()) : "a destroyed object";
}

// A usable duration in seconds: a bad one is logged and counts as none.
// `describe` names the tween; it is called only when there is something to log.
template <typename Describe>
double CheckedSeconds(float seconds, Describe&& describe) {
    if (std::isfinite(seconds) && seconds >= 0.f) return static_cast<double>(seconds);
    Log::Warning("TWEEN: {} asked for {} s, which is not a duration; running it as 0 s", describe(),
                 seconds);
    return 0.0;
}

}  // namespace

TweenManager::TweenManager(World& world) : clock(world.GetClock()) {}

TweenManager::~TweenManager() = default;

std::string TweenManager::Describe(Kind kind, ObjectId id) {
    const char* name = "a delayed call";
    switch (kind) {
        case Kind::Scale:
            name = "a scale tween";
            break;
        case Kind::Move:
            name = "a move tween";
            break;
        case Kind::MoveLocal:
            name = "a local move tween";
            break;
        case Kind::Call:
            return id.IsNone() ? std::string(name)
                               : fmt::format("{} owned by {}", name, NameOf(id));
    }
    return fmt::format("{} on {}", name, NameOf(id));
}

// --- starting

TweenHandle TweenManager::Scale(Transform& target, glm::vec3 to, float seconds,
                                TweenOptions options) {
    return StartTween(Kind::Scale, target, to, seconds, std::move(options));
}

TweenHandle TweenManager::Move(Transform& target, glm::vec3 to, float seconds,
                               TweenOptions options) {
    return StartTween(Kind::Move, target, to, seconds, std::move(options));
}

TweenHandle TweenManager::MoveLocal(Transform& target, glm::vec3 to, float seconds,
                                    TweenOptions options) {
    return StartTween(Kind::MoveLocal, target, to, seconds, std::move(options));
}

TweenHandle TweenManager::StartTween(Kind kind, Transform& target, glm::vec3 to, float seconds,
                                     TweenOptions options) {
    Entry entry;
    entry.kind = kind;
    entry.timeMode = options.timeMode;
    entry.ease = options.ease;
    entry.target = &target;
    entry.targetId = target.GetGameObject().GetId();
    entry.callback = std::move(options.onComplete);
    auto what = [&] { return Describe(kind, entry.targetId); };
    entry.duration = CheckedSeconds(seconds, what);
    if (!IsFinite(to)) {
        Log::Warning(
            "TWEEN: {} asked to reach ({}, {}, {}), which is not a finite value; it keeps "
            "the current value",
            what(), to.x, to.y, to.z);
        switch (kind) {
            case Kind::Scale:
                to = target.GetLocalScale();
                break;
            case Kind::Move:
                to = target.GetPosition();
                break;
            case Kind::MoveLocal:
            case Kind::Call:
                to = target.GetLocalPosition();
                break;
        }
    }
    entry.to = to;
    return Add(std::move(entry));
}

TweenHandle TweenManager::DelayedCall(float seconds, std::function<void()> call,
                                      GameObject* owner) {
    Entry entry;
    entry.kind = Kind::Call;
    entry.timeMode = TimeMode::Real;
    entry.targetId = owner ? owner->GetId() : ObjectId{};
    entry.callback = std::move(call);
    entry.duration = CheckedSeconds(seconds, [&] { return Describe(Kind::Call, entry.targetId); });
    return Add(std::move(entry));
}

TweenHandle TweenManager::Add(Entry entry) {
    entry.id = nextId++;
    entry.startFrame = clock.GetFrameCount();
    entry.startTime = Now(entry.timeMode);
    entries.push_back(std::move(entry));
    ++runningCount;
    return {entries.back().id};
}

// --- stopping and queries

TweenManager::Entry* TweenManager::FindRunning(TweenHandle handle) {
    return const_cast<Entry*>(std::as_const(*this).FindRunning(handle));
}

const TweenManager::Entry* TweenManager::FindRunning(TweenHandle handle) const {
    if (handle.IsNone()) return nullptr;
    auto it = std::lower_bound(entries.begin(), entries.end(), handle.id,
                               [](const Entry& e, std::uint64_t id) { return e.id < id; });
    if (it == entries.end() || it->id != handle.id || !it->running) return nullptr;
    return &*it;
}

void TweenManager::Stop(TweenHandle handle) {
    if (Entry* entry = FindRunning(handle)) End(*entry);  // the callback's captures go now
}

std::function<void()> TweenManager::End(Entry& entry) {
    entry.running = false;
    --runningCount;
    needsCompact = true;
    std::function<void()> callback = std::move(entry.callback);
    entry.callback = nullptr;
    return callback;
}

bool TweenManager::IsRunning(TweenHandle handle) const {
    return FindRunning(handle) != nullptr;
}

int TweenManager::GetRunningCount() const {
    return runningCount;
}

// --- frame phase

double TweenManager::Now(TimeMode mode) const {
    return mode == TimeMode::Real ? clock.GetRealtimeSinceStartup() : clock.GetTime();
}

bool TweenManager::IsTargetAlive(const Entry& entry) const {
    if (entry.targetId.IsNone()) return true;  // a call without owner
    auto* object = dynamic_cast<GameObject*>(ObjectTable::Resolve(entry.targetId));
    return object && !object->IsDestroying();
}

void TweenManager::Advance(float gameDt, float realDt) {
    (void)gameDt;
    (void)realDt;
    if (entries.empty()) return;
    const std::uint64_t frame = clock.GetFrameCount();
    const double gameNow = clock.GetTime();
    const double realNow = clock.GetRealtimeSinceStartup();
    // Entries started by callbacks during this pass are appended and wait for a later frame
    // anyway; the index loop keeps working while the list grows.
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        if (!entry.running || entry.startFrame == frame) continue;
        if (!IsTargetAlive(entry)) {
            End(entry);  // quietly: a destroyed target's completion must not run
            continue;
        }
        if (Progress(entry, entry.timeMode == TimeMode::Real ? realNow : gameNow))
            RunCallback(entry);
    }
    if (needsCompact) {
        std::erase_if(entries, [](const Entry& e) { return !e.running; });
        needsCompact = false;
    }
}

bool TweenManager::Progress(Entry& entry, double now) {
    const bool done = HasElapsed(now, entry.startTime, entry.duration);
    if (entry.kind == Kind::Call) return done;

    Transform& target = *entry.target;
    if (!entry.begun) {
        switch (entry.kind) {
            case Kind::Scale:
                entry.from = target.GetLocalScale();
                break;
            case Kind::Move:
                entry.from = target.GetPosition();
                break;
            case Kind::MoveLocal:
                entry.from = target.GetLocalPosition();
                break;
            case Kind::Call:
                break;
        }
        entry.begun = true;
    }
    glm::vec3 value = entry.to;  // exactly the end value once done
    if (!done) {
        const double linear = (now - entry.startTime) / entry.duration;
        const float eased = EvaluateEase(entry.ease, static_cast<float>(linear));
        value = entry.from + (entry.to - entry.from) * eased;
    }
    switch (entry.kind) {
        case Kind::Scale:
            target.SetLocalScale(value);
            break;
        case Kind::Move:
            target.SetPosition(value);
            break;
        case Kind::MoveLocal:
            target.SetLocalPosition(value);
            break;
        case Kind::Call:
            break;
    }
    return done;
}

void TweenManager::RunCallback(Entry& entry) {
    // The entry ends before its callback runs: the callback may start tweens (moving the
    // list) or stop this very handle, so nothing below touches `entry` once it is called.
    const Kind kind = entry.kind;
    const ObjectId id = entry.targetId;
    std::function<void()> callback = End(entry);
    if (!callback) return;
    Guard(callback, [&] {
        return kind == Kind::Call ? Describe(kind, id) : "the completion of " + Describe(kind, id);
    });
}

}  // namespace Engine
