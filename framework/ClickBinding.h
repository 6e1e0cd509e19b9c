// Attaching a component's method to a button's clicks, holding the component weakly: a
// click after the component is gone does nothing. Main thread only.
//
//     TesselCommon::BindClick(*btnClose, *this, &PopupBag::OnCloseclick);
#pragma once

#include "engine/Button.h"
#include "engine/Handle.h"

#include <utility>

namespace TesselCommon {

template <typename C, typename... Args>
Engine::Button::ListenerId BindClick(Engine::Button& button, C& owner, void (C::*action)(Args...),
                                     Args... args) {
    const Engine::Handle<C> self(&owner);
    return button.AddListener([self, action, args...] {
        if (C* target = self.Get()) (target->*action)(args...);
    });
}

}  // namespace TesselCommon
