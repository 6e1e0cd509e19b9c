// The declaration of a Socket.IO event name. A message type declares the event it travels
// under with a static constant of this type, which the connection reads to send a record
// and to route an incoming event to the handler whose parameter has that type:
//
//     struct SCUserInfo {
//         static constexpr EventIO EVENT_IO{Events::USER_INFO};
//         ...
//     };
//
// A handler binding may carry its own EventIO, which then names its event instead of its
// parameter's type. Compile time only; no registration.
#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

namespace com::tessel::sdk::message {

class EventIO {
public:
    constexpr explicit EventIO(std::string_view name) : Name(name) {}

    // The event name; the texts of Events, which live for the whole program.
    std::string_view Name;

    // The event name declared by `T` (see HasEventIO).
    template <typename T>
    static constexpr std::string_view NameOf();
};

// A type that declares its event: a static constexpr EventIO named EVENT_IO.
template <typename T>
concept HasEventIO = requires {
    { T::EVENT_IO } -> std::convertible_to<const EventIO&>;
    requires std::same_as<std::remove_cvref_t<decltype(T::EVENT_IO)>, EventIO>;
};

template <typename T>
constexpr std::string_view EventIO::NameOf() {
    static_assert(HasEventIO<std::remove_cvref_t<T>>,
                  "the type declares no event: give it a static constexpr EventIO EVENT_IO");
    return std::remove_cvref_t<T>::EVENT_IO.Name;
}

}  // namespace com::tessel::sdk::message
