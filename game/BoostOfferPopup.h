// What the two boost offers share: the boost's duration, an accept button that plays a
// rewarded advertisement and grants the boost when it was watched (the popup closes either
// way), and a "No thanks" button that shows only 3 seconds of real time after each
// opening (a Show of the popup already open does not start the wait again). A derived
// offer names its duration, placement and grant. Main thread only.
#pragma once

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Label.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "framework/BasePopup.h"
#include "framework/ClickBinding.h"
#include "sdk/TesselAdsSdk.h"

#include <cstdint>
#include <string>

namespace Game {

template <typename T>
class BoostOfferPopup : public TesselCommon::BasePopup<T> {
public:
    static constexpr float TIME_SHOW_NO_THANKS = 3.f;

    // --- set in the template
    Engine::Handle<Engine::Button> btnAccept;
    Engine::Handle<Engine::Button> btnNoThanks;
    Engine::Handle<Engine::Label> textTime;

    void Awake() override {
        TesselCommon::BasePopup<T>::Awake();
        using Base = TesselCommon::BasePopup<T>;
        TesselCommon::BindClick(*btnAccept, *this, &BoostOfferPopup::OnBtnAcceptClick);
        TesselCommon::BindClick<Base>(*btnNoThanks, *this, &Base::Close);
    }

protected:
    // The boost's length in seconds and the rewarded placement. The grant is T's static
    // GrantBoost(): the reward of a watched ad needs no popup to arrive in.
    virtual std::int64_t GetDuration() const = 0;
    virtual const char* GetPlacement() const = 0;

    void PopupShowBegin() override {
        textTime->SetText(std::to_string(GetDuration()) + "s");
        // Each opening makes a fresh popup; a Show on the one already open (the offer timer
        // comes round again while it is up, every few real seconds at a high time scale)
        // keeps its running delay, or the offer could never be declined.
        if (declineDelayStarted) return;
        declineDelayStarted = true;
        btnNoThanks->GetGameObject().SetActive(false);
        const Engine::Handle<Engine::Button> decline = btnNoThanks;
        // Owned by the popup: a popup closed by then takes the call with it.
        this->GetWorld().GetTweens().DelayedCall(
            TIME_SHOW_NO_THANKS,
            [decline] {
                if (decline) decline->GetGameObject().SetActive(true);
            },
            &this->GetGameObject());
    }
    void PopupShowComplete() override {}

private:
    bool declineDelayStarted = false;

    void OnBtnAcceptClick() {
        const Engine::Handle<BoostOfferPopup> self(this);
        Tessel::TesselAdsSdk::ShowRewarded(
            [self](bool success) {
                // A watched ad is always paid, even when the popup went meanwhile.
                if (success) T::GrantBoost();
                if (self) self->Close();
            },
            GetPlacement(), {});
    }
};

}  // namespace Game
