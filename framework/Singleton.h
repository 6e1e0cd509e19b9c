// A component that exists once: Instance finds it in the loaded scenes or, failing that,
// makes it on an empty object of its own ("(Singleton) <full type name>") that survives
// scene changes, and calls Init on the one it made. Once any T singleton is destroyed (at
// the end of the process) Instance answers nullptr. Statics are per T and reset when a
// World is constructed. Main thread only; the per-type lock admits the same thread again.
#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ProcessStatics.h"
#include "engine/TypeName.h"
#include "engine/World.h"

#include <mutex>

namespace TesselCommon {

template <typename T>
class Singleton : public Engine::Component {
public:
    // The instance, or nullptr once the application began to quit.
    static T* Instance() {
        (void)&resetStatics;
        if (applicationIsQuitting) return nullptr;
        std::lock_guard<std::recursive_mutex> hold(_lock);
        if (_instance) return _instance.Get();
        Engine::World& world = Engine::World::Current();
        _instance = Engine::Handle<T>(world.FindFirstOfType<T>());
        if (world.CountOfType<T>() >= 2) return _instance.Get();
        if (!_instance) {
            Engine::GameObject& object =
                world.CreateObject("(Singleton) " + Engine::FullTypeName(typeid(T)));
            T* made = object.AddComponent<T>();
            _instance = Engine::Handle<T>(made);
            object.SetSurvivesSceneChange(true);
            made->Init();
        }
        return _instance.Get();
    }

    void OnDestroy() override { applicationIsQuitting = true; }
    // Called once by Instance on an instance it has just made.
    virtual void Init() = 0;

private:
    static inline Engine::Handle<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline const Engine::ProcessStatics::Registrar resetStatics{[] {
        _instance = {};
        applicationIsQuitting = false;
    }};
};

}  // namespace TesselCommon
