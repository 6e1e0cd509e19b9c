// A scene object: name, own active flag and active-in-hierarchy, a Transform, its ordered
// components, and a flag to survive scene changes. Objects are created and destroyed
// through the World; destruction is deferred to the end of the frame. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

class World;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& GetWorld() const { return *world; }
    const std::string& GetName() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }

    bool IsActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    // Changes the own active flag. Objects that become active in the hierarchy run the
    // Awake of components that have not run it; objects that become inactive lose their
    // running routines.
    void SetActive(bool active);

    // Marks this object (and so its children) to survive the next scene changes.
    void SetSurvivesSceneChange(bool survives) { surviveFlag = survives; }
    // True when this object or one of its parents is marked.
    bool SurvivesSceneChange() const;

    // True from Destroy until the object is gone at the end of the frame.
    bool IsDestroying() const { return destroying; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent: T must be a Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // First component of type T (or derived from it), or nullptr.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying) out.push_back(t);
    }
    // First T on this object or its descendants, depth first in sibling order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const Transform* child : transform.GetChildren())
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& GetComponents() const { return components; }

private:
    friend class Transform;
    friend class World;

    void Attach(std::unique_ptr<Component> component);
    void ChangeParent(Transform* newParent);
    std::vector<Transform*>& GetSiblingList();
    // Recomputes activeInHierarchy below (and including) this object and reports changes.
    void RefreshActive(bool parentActive);

    World* world;
    std::string name;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool surviveFlag = false;
    bool destroying = false;
    // Set by the World during one pass of end-of-frame destruction: `gone` once the object's
    // destruction steps ran (it is released at the end of the pass), `queuedForDestroy`
    // while it is in the pass's queue.
    bool gone = false;
    bool queuedForDestroy = false;
};

}  // namespace Engine
