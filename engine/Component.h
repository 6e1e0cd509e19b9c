// Base of all behaviour attached to a GameObject. The engine calls the lifecycle steps:
//   Awake     once, when the object is first active in the hierarchy (at creation if it is
//             active, else at its first activation; inside a scene or template build, after
//             the whole build, so fields set by the builder are in place);
//   Start     once, before the component's first Update, in the frame's start phase;
//   Update    once per frame while the object is active in the hierarchy;
//   OnDestroy at the end of the frame in which the object (or component) was destroyed,
//             only for components whose Awake ran.
// App notices reach every awake component of an active object. An exception escaping any
// of these is logged by the engine and the frame goes on. Main thread only.
#pragma once

#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/RoutineHandle.h"

#include <cstdint>
#include <string>

namespace Engine {

class GameObject;
class Transform;
class Routine;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *owner; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    // Shortcut for GetGameObject().GetName().
    const std::string& GetName() const;
    bool IsActiveInHierarchy() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update(float dt) { (void)dt; }
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

    // Starts a routine owned by this component: it runs at once up to its first wait, and
    // stops when this component's object is destroyed or deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    bool IsAwake() const { return awake; }
    bool IsStarted() const { return started; }
    bool IsDestroying() const { return destroying; }

    // The engine's name for this component's class, without namespaces ("GameController").
    std::string GetTypeName() const;

private:
    friend class GameObject;
    friend class Scheduler;
    friend class World;

    GameObject* owner = nullptr;
    bool awake = false;
    bool started = false;
    bool destroying = false;
    bool gone = false;  // its OnDestroy ran; released at the end of the destruction pass
    std::uint32_t routineCount = 0;  // live routines owned, so deactivation skips the rest
};

}  // namespace Engine
