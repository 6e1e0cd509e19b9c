// World options whose analytics and attribution services are recording doubles, for the
// SDK's tests that read what reached each service.
#pragma once

#include "engine/World.h"
#include "platform/headless/RecordingAnalytics.h"
#include "platform/headless/RecordingAttribution.h"

#include <memory>

namespace Tessel::Testing {

// The doubles are owned by the world made from the options; `analytics` and `attribution`
// point at them.
inline Engine::WorldOptions RecordingServices(Platform::RecordingAnalytics*& analytics,
                                              Platform::RecordingAttribution*& attribution) {
    Engine::WorldOptions options;
    auto a = std::make_unique<Platform::RecordingAnalytics>();
    auto b = std::make_unique<Platform::RecordingAttribution>();
    analytics = a.get();
    attribution = b.get();
    options.analytics = std::move(a);
    options.attribution = std::move(b);
    return options;
}

}  // namespace Tessel::Testing
