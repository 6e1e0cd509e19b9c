// The framework's scene changer reached through its single instance: INSTANCE makes an
// object named "SceneManager" with one when none is stored. Its object survives scene
// changes. A changer placed in a scene is not stored by its creation step, so INSTANCE
// never finds it. Main thread only.
#pragma once

#include "framework/BaseInstance.h"
#include "framework/SceneChanger.h"

namespace TesselCommon {

class SceneManager : public SceneChanger<BaseInstance<SceneManager>> {
public:
    // Marks the object to survive scene changes; does not store the instance.
    void Awake() override;
};

}  // namespace TesselCommon
