// The shared record of remote tuning values.
#include "sdk/RemoteConfig.h"

#include "engine/ProcessStatics.h"

namespace Tessel {

RemoteConfig RemoteConfig::CONFIG;

namespace {

const Engine::ProcessStatics::Registrar resetRemoteConfig([] {
    RemoteConfig::CONFIG = RemoteConfig{};
});

}  // namespace

}  // namespace Tessel
