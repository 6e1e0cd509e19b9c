// The base of popup windows: a ResourceSingleton made from its template, shown with its
// body scaling in from zero and closed with it scaling out, then destroyed, so the next
// INSTANCE makes a fresh copy that builds its content again. Show hands the popup a
// key/value data bag that GetData reads. A popup without a body shows and closes at once.
// Main thread only.
//
//     PopupBag::INSTANCE().Show();
#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/TweenHandle.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "framework/OpenPopups.h"
#include "framework/PopupAdvancedConfig.h"
#include "framework/ResourceSingleton.h"

#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TesselCommon {

template <typename T>
class BasePopup : public ResourceSingleton<T> {
public:
    using DataList = std::vector<std::pair<std::string, std::any>>;

    PopupAdvancedConfig advancedConfig;
    // The inner panel that is scaled; set in the template; may be absent.
    Engine::Handle<Engine::GameObject> body;

    // Takes the data (a key given twice throws std::invalid_argument at that pair and the
    // popup is not shown), shows the popup, stops a running close animation so the popup
    // stays, fills it (PopupShowBegin) and scales the body in; PopupShowComplete runs when
    // that ends, or at once without a body or animation.
    virtual void Show(const DataList& datas = {}) {
        dataDic.clear();
        for (const auto& [key, value] : datas)
            if (!dataDic.emplace(key, value).second)
                throw std::invalid_argument("POPUP: Show was given the key '" + key + "' twice");
        if (body) body->SetActive(true);
        closing = false;
        this->GetGameObject().SetActive(true);
        OpenPopups::Add(this->GetGameObject());
        Engine::TweenManager& tweens = this->GetWorld().GetTweens();
        tweens.Stop(tweenerClose);
        tweenerClose = {};
        PopupShowBegin();
        if (closing) return;
        if (this->GetTransform().IsRect()) this->GetTransform().SetOffsets({0.f, 0.f}, {0.f, 0.f});
        if (body && advancedConfig.animScaleWhenShow) {
            body->GetTransform().SetLocalScale(glm::vec3(0.f));
            const Engine::Handle<BasePopup> self(this);
            tweens.Scale(body->GetTransform(), glm::vec3(1.f), advancedConfig.timeAnimScaleShow,
                         {.onComplete = [self] {
                             if (self) self->PopupShowComplete();
                         }});
        } else {
            PopupShowComplete();
        }
    }

    // Scales the body out and then destroys the popup, or destroys it at once without a
    // body or animation. A close already under way gives way to this one, so at most one
    // is pending and Show can stop it.
    virtual void Close() {
        Engine::World& world = this->GetWorld();
        world.GetTweens().Stop(tweenerClose);
        tweenerClose = {};
        if (body && advancedConfig.animScaleWhenClose) {
            body->GetTransform().SetLocalScale(glm::vec3(1.f));
            const Engine::Handle<Engine::GameObject> popupObject(&this->GetGameObject());
            tweenerClose = world.GetTweens().Scale(
                body->GetTransform(), glm::vec3(0.f), advancedConfig.timeAnimScaleClose,
                {.onComplete = [popupObject] {
                    if (popupObject) popupObject->GetWorld().Destroy(*popupObject);
                }});
        } else {
            world.Destroy(this->GetGameObject());
        }
        closing = true;
    }

    bool IsClosing() const { return closing; }

protected:
    // Fills the popup's texts during Show, before it is first drawn.
    virtual void PopupShowBegin() = 0;
    // Runs when the show animation has ended.
    virtual void PopupShowComplete() = 0;

    // The value handed to the latest Show under `key`, `def` when there is none, V{} when
    // the entry holds nothing; std::bad_any_cast when it holds another type.
    template <typename V>
    V GetData(const std::string& key, V def) const {
        auto it = dataDic.find(key);
        if (it == dataDic.end()) return def;
        if (!it->second.has_value()) return V{};
        return std::any_cast<V>(it->second);
    }

private:
    bool closing = false;
    std::map<std::string, std::any> dataDic;
    Engine::TweenHandle tweenerClose;
};

}  // namespace TesselCommon
