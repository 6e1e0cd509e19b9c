// Picking the floating text for a strength gain.
#include "game/ViewShowTextFx.h"

#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "game/AppUtils.h"

namespace Game {
namespace {

// Shows strength gains on a pool of floating texts in rotation, with the index kept between calls
// so that successive gains use successive entries.
const Engine::ProcessStatics::Registrar resetViewShowTextFx([] {
    ViewShowTextFx::INSTANCE.Reset();
});

}  // namespace

ViewShowTextFx& ViewShowTextFx::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(ViewShowTextFx));
    return *INSTANCE;
}

void ViewShowTextFx::Awake() {
    INSTANCE = this;
}

void ViewShowTextFx::ShowStrengthFx(std::int64_t dStrength) {
    const auto size = static_cast<std::int32_t>(listTextFxStrength.size());
    if (size == 0) {
        Engine::Log::Warning(
            "FX: '{}' has no floating texts; add ItemTextFx entries to listTextFxStrength to "
            "show strength gains",
            GetName());
        return;
    }
    // The index is a public field and the pool can change size, so it is checked before it is
    // used.
    if (indexTextFxStrength < 0 || indexTextFxStrength >= size) indexTextFxStrength = 0;
    listTextFxStrength[indexTextFxStrength]->Show("+" + AppUtils::FormatNumber(dStrength));
    // Moves on only after Show has returned; a pool of 3 runs 0, 1, 2, 0.
    ++indexTextFxStrength;
    if (indexTextFxStrength > size - 1) indexTextFxStrength = 0;
}

}  // namespace Game
