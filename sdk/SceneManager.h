// The splash scene's scene changer: a plain scene component that stores itself in INSTANCE
// when it is created, and goes away with its scene. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "framework/SceneChanger.h"

namespace Tessel {

class SceneManager : public TesselCommon::SceneChanger<Engine::Component> {
public:
    // The changer of the open scene; absent before one is created and once it is destroyed.
    static Engine::Handle<SceneManager> INSTANCE;

    // INSTANCE = this.
    void Awake() override;
};

}  // namespace Tessel
