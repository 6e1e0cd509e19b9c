// The absent mediation service.
#include "engine/NullAdMediation.h"

#include "engine/Log.h"

namespace Engine {

void NullAdMediation::Initialize() {
    Log::Info("ADS: no ad-mediation service on this platform; no ads will load");
}

}  // namespace Engine
