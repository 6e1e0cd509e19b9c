// Coin buttons that show whether the coins cover their price.
#include "game/CoinButtonLook.h"

#include "engine/GameObject.h"
#include "game/GameData.h"
#include "game/TapShake.h"
#include "game/UiBuilder.h"

namespace Game {

CoinButtonLook& CoinButtonLook::Attach(Engine::Image& buttonImage, PriceSource price) {
    Engine::GameObject& o = buttonImage.GetGameObject();
    CoinButtonLook& look = *o.AddComponent<CoinButtonLook>();
    look.image = &buttonImage;
    look.price = std::move(price);
    look.readyColor = buttonImage.GetColor();
    if (!o.GetComponent<TapShake>()) o.AddComponent<TapShake>();
    look.Refresh();
    return look;
}

void CoinButtonLook::Refresh() {
    const std::optional<std::int64_t> asked = price ? price() : std::nullopt;
    covered = !asked || GameData::Get().EnoughCoin(*asked);
    if (image) image->SetColor(covered ? readyColor : UiBuilder::GREY);
}

void CoinButtonLook::Update(float) {
    Refresh();
}

void CoinButtonLook::OnPointerDown() {
    // Judged before the click runs, which may spend the coins.
    Refresh();
    if (covered) return;
    if (TapShake* shake = GetGameObject().GetComponent<TapShake>()) shake->Shake();
}

}  // namespace Game
