// The register of popups on the screen.
#include "framework/OpenPopups.h"

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ProcessStatics.h"

#include <algorithm>
#include <vector>

namespace TesselCommon {
namespace {

// Weak handles: a destroyed popup reads as absent and is dropped at the next look.
std::vector<Engine::Handle<Engine::GameObject>> shown;
const Engine::ProcessStatics::Registrar resetShown([] { shown.clear(); });

}  // namespace

void OpenPopups::Add(Engine::GameObject& popup) {
    std::erase_if(shown, [](const Engine::Handle<Engine::GameObject>& h) { return !h; });
    const bool known =
        std::any_of(shown.begin(), shown.end(),
                    [&](const Engine::Handle<Engine::GameObject>& h) { return h.Get() == &popup; });
    if (!known) shown.emplace_back(&popup);
}

bool OpenPopups::IsAnyShown() {
    return std::any_of(shown.begin(), shown.end(), [](const Engine::Handle<Engine::GameObject>& h) {
        return h && !h->IsDestroying() && h->IsActiveInHierarchy();
    });
}

}  // namespace TesselCommon
