// The kinds of haptic pattern a game can ask for, as phone haptics libraries name their
// presets. `None` stands for no pattern: back ends that follow the presets play nothing.
#pragma once

namespace Engine {

enum class HapticKind {
    None,
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

// The enumerator's name ("MediumImpact"), for log lines; "Unknown" out of range.
constexpr const char* ToString(HapticKind kind) {
    switch (kind) {
        case HapticKind::None:
            return "None";
        case HapticKind::Selection:
            return "Selection";
        case HapticKind::Success:
            return "Success";
        case HapticKind::Warning:
            return "Warning";
        case HapticKind::Failure:
            return "Failure";
        case HapticKind::LightImpact:
            return "LightImpact";
        case HapticKind::MediumImpact:
            return "MediumImpact";
        case HapticKind::HeavyImpact:
            return "HeavyImpact";
        case HapticKind::RigidImpact:
            return "RigidImpact";
        case HapticKind::SoftImpact:
            return "SoftImpact";
    }
    return "Unknown";
}

}  // namespace Engine
