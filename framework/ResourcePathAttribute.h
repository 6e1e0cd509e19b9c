// The declaration that names where a ResourceSingleton's template is stored and where the
// made object sits among the canvas's children. A class declares it as a static member:
//
//     static constexpr TesselCommon::ResourcePathAttribute RESOURCE_PATH{
//         .name = "Prefabs/Popup/PopupBag", .siblingIndex = 100};
//
// An empty name loads the template stored under the class's simple name.
#pragma once

#include <concepts>
#include <string_view>

namespace TesselCommon {

struct ResourcePathAttribute {
    std::string_view name;
    int siblingIndex = 0;
};

// Whether T carries the declaration.
template <typename T>
concept HasResourcePath = requires {
    { T::RESOURCE_PATH } -> std::convertible_to<ResourcePathAttribute>;
};

}  // namespace TesselCommon
