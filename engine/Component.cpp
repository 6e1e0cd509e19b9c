// Component accessors and routine shortcuts.
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scheduler.h"
#include "engine/TypeName.h"
#include "engine/World.h"

namespace Engine {

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}
World& Component::GetWorld() const {
    return owner->GetWorld();
}
const std::string& Component::GetName() const {
    return owner->GetName();
}
// The owner is null until GameObject::Attach sets it, so an unattached component reads as
// inactive; the accessors above need an owner.
bool Component::IsActiveInHierarchy() const {
    return owner && owner->IsActiveInHierarchy();
}

// Passing this component as the owner is what lets StopAllRoutines find the routine later.
RoutineHandle Component::StartRoutine(Routine routine) {
    return GetWorld().GetScheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    GetWorld().GetScheduler().Stop(handle);
}
void Component::StopAllRoutines() {
    GetWorld().GetScheduler().StopAll(*this);
}

// typeid of the dereferenced object yields its run-time class, so a call through a base pointer
// still names the subclass.
std::string Component::GetTypeName() const {
    return SimpleTypeName(typeid(*this));
}

}  // namespace Engine
