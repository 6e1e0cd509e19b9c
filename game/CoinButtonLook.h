// The look of a coin button in the bag and upgrade popups: grey, as the next-item view's
// disabled button, while the coins do not cover its price, and a shake when such a tap
// lands. The button's own click is left as it is (the purchase it asks for fails on its
// own when the coins fall short).
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/IPointerDownHandler.h"
#include "engine/Image.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace Game {

class CoinButtonLook : public Engine::Component, public Engine::IPointerDownHandler {
public:
    // The price the button asks now; none when it asks no coins (an owned item).
    using PriceSource = std::function<std::optional<std::int64_t>()>;

    // Puts the look on `button`'s object, over its image, with `price` read every frame.
    static CoinButtonLook& Attach(Engine::Image& buttonImage, PriceSource price);

    // Whether the coins cover the price, as of the latest frame (or the attachment).
    bool IsCovered() const { return covered; }

    void Update(float dt) override;
    void OnPointerDown() override;

private:
    void Refresh();

    Engine::Handle<Engine::Image> image;
    PriceSource price;
    glm::vec4 readyColor{1.f};
    bool covered = true;
};

}  // namespace Game
