// Names of the attribution environments.
#include "engine/AttributionConfig.h"

namespace Engine {

const char* ToString(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

}  // namespace Engine
