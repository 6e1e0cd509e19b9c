// What a platform service's dependency check answers: available, or why not.
#pragma once

namespace Engine {

enum class ServiceDependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The status's name as written above, e.g. "Available".
const char* ToString(ServiceDependencyStatus status);

}  // namespace Engine
