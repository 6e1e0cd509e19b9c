// A component that exists once and is made from a template in the application's
// resources (named by T's ResourcePathAttribute), placed under the canvas "PopupCanvas"
// (else "Canvas") at the declared sibling index. An active object already named after T
// is used as it is. A template that cannot be made is logged and an empty object named
// after T, with only the T component, stands in. The made object survives scene changes.
// Statics are per T and reset when a World is constructed. Main thread only.
#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Resources.h"
#include "engine/TypeName.h"
#include "engine/World.h"
#include "framework/EventBehaviour.h"
#include "framework/ResourcePathAttribute.h"

#include <exception>
#include <mutex>
#include <string>

namespace TesselCommon {

// The canvases a made object is placed under, in the order they are looked for.
inline constexpr const char* POPUP_CANVAS_NAME = "PopupCanvas";
inline constexpr const char* MAIN_CANVAS_NAME = "Canvas";

template <typename T>
class ResourceSingleton : public EventBehaviour {
public:
    // The instance, made on first use. A creation step must not read its own class's
    // INSTANCE: the reference is stored once the object is built.
    static T& INSTANCE() {
        (void)&resetStatics;
        std::lock_guard<std::recursive_mutex> hold(_lock);
        // One being destroyed (closed earlier in this frame) counts as absent.
        if (IsCreated()) return *_instance;
        Engine::World& world = Engine::World::Current();
        const std::string typeName = Engine::SimpleTypeName(typeid(T));
        Engine::GameObject* object = world.Find(typeName);
        if (!object) {
            object = MakeFromTemplate(world, typeName);
            if (!object) object = &world.CreateObject(typeName);
            object->SetSurvivesSceneChange(true);
            object->SetName(typeName);
        }
        T* component = object->template GetComponent<T>();
        if (!component) component = object->template AddComponent<T>();
        _instance = Engine::Handle<T>(component);
        return *component;
    }

    // True while an instance exists (present and not destroyed). Makes nothing.
    static bool IsCreated() {
        (void)&resetStatics;
        return _instance && !_instance->GetGameObject().IsDestroying();
    }

    void Load(Engine::GameObject* parentObj) { SetParent(parentObj); }

protected:
    // Makes `parentGO` the parent of this component's object; nothing without one.
    void SetParent(Engine::GameObject* parentGO) {
        if (parentGO) GetTransform().SetParent(&parentGO->GetTransform());
    }
    virtual void Reset() {}

private:
    static Engine::GameObject* MakeFromTemplate(Engine::World& world, const std::string& typeName) {
        if constexpr (!HasResourcePath<T>) {
            return nullptr;
        } else {
            constexpr ResourcePathAttribute attribute = T::RESOURCE_PATH;
            const std::string path =
                attribute.name.empty() ? typeName : std::string(attribute.name);
            Engine::GameObject* made = nullptr;
            try {
                made = world.GetResources().Instantiate(path);
                if (!made) throw std::runtime_error("no template registered under '" + path + "'");
                Engine::GameObject* canvas = world.Find(POPUP_CANVAS_NAME);
                if (!canvas) canvas = world.Find(MAIN_CANVAS_NAME);
                if (canvas) {
                    Engine::Transform& t = made->GetTransform();
                    t.SetParent(&canvas->GetTransform());
                    t.SetLocalScale(glm::vec3(1.f));
                    t.SetLocalPosition(glm::vec3(0.f));
                    t.SetSiblingIndex(attribute.siblingIndex);
                }
            } catch (const std::exception& e) {
                Engine::Log::Error(
                    "POPUP: {} could not be made from its template '{}': {}; {}", typeName, path,
                    e.what(), made ? "going on with what was made" : "an empty object stands in");
            }
            return made;
        }
    }

    static inline Engine::Handle<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline const Engine::ProcessStatics::Registrar resetStatics{[] { _instance = {}; }};
};

}  // namespace TesselCommon
