// The device facts a new session opening carries.
#include "server/message/CSInitSession.h"

#include "engine/Application.h"
#include "engine/World.h"
#include "server/DeviceTimeZone.h"

namespace com::tessel::sdk::message {

CSInitSession::CSInitSession() : timeZone(Tessel::DeviceTimeZone::Current()) {
    if (Engine::World* world = Engine::World::TryCurrent())
        packageName = world->GetApplication().GetIdentifier();
}

}  // namespace com::tessel::sdk::message
