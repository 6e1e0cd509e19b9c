// The plainest single instance: the component stores itself when it wakes; INSTANCE, asked
// before one exists, makes an object named after T with the component. Not marked to
// survive scene changes. Statics are per T and reset when a World is constructed. Main
// thread only.
#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ProcessStatics.h"
#include "engine/TypeName.h"
#include "engine/World.h"

namespace TesselCommon {

template <typename T>
class BaseInstance : public Engine::Component {
public:
    static T& INSTANCE() {
        (void)&resetStatics;
        if (!_instance) {
            Engine::GameObject& object =
                Engine::World::Current().CreateObject(Engine::SimpleTypeName(typeid(T)));
            // Inside a build the component wakes later; the reference is needed now.
            _instance = Engine::Handle<T>(object.AddComponent<T>());
        }
        return *_instance;
    }

    void Awake() override { _instance = Engine::Handle<T>(static_cast<T*>(this)); }

private:
    static inline Engine::Handle<T> _instance;
    static inline const Engine::ProcessStatics::Registrar resetStatics{[] { _instance = {}; }};
};

}  // namespace TesselCommon
