// Names of the dependency-check statuses.
#include "engine/ServiceDependencyStatus.h"

namespace Engine {

// Maps each status to a fixed string with static lifetime, so callers need not copy or free it.
const char* ToString(ServiceDependencyStatus status) {
    switch (status) {
        case ServiceDependencyStatus::Available:
            return "Available";
        case ServiceDependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case ServiceDependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case ServiceDependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case ServiceDependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case ServiceDependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case ServiceDependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case ServiceDependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. Without a
    // default case, compilers that check switches can point out an enumerator that has no name
    // yet.
    return "UnavailableOther";
}

}  // namespace Engine
