// Active state, parenting and component attachment; the World does the lifecycle calls.
#include "engine/GameObject.h"

#include "engine/World.h"

#include <algorithm>

namespace Engine {

GameObject::GameObject(World& world, std::string name)
    : world(&world), name(std::move(name)), transform(*this) {}

GameObject::~GameObject() {
    // Components go first, newest first, while the object they point to still exists.
    while (!components.empty()) components.pop_back();
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    Transform* parent = transform.GetParent();
    RefreshActive(parent ? parent->GetGameObject().IsActiveInHierarchy() : true);
}

bool GameObject::SurvivesSceneChange() const {
    for (const Transform* t = &transform; t; t = t->GetParent())
        if (t->GetGameObject().surviveFlag) return true;
    return false;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner = this;
    components.push_back(std::move(component));
    world->OnComponentAttached(c);
}

std::vector<Transform*>& GameObject::GetSiblingList() {
    Transform* parent = transform.GetParent();
    return parent ? parent->children : world->GetRootList();
}

void GameObject::ChangeParent(Transform* newParent) {
    std::vector<Transform*>& oldList = GetSiblingList();
    oldList.erase(std::remove(oldList.begin(), oldList.end(), &transform), oldList.end());
    transform.parent = newParent;
    GetSiblingList().push_back(&transform);
    RefreshActive(newParent ? newParent->GetGameObject().IsActiveInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    // Flags of the whole subtree change first, then the world hears of each change in
    // hierarchy order, so an Awake sees its children already active.
    std::vector<GameObject*> changed;
    std::function<void(GameObject&, bool)> refresh = [&](GameObject& o, bool parentOn) {
        bool now = parentOn && o.activeSelf;
        if (now == o.activeInHierarchy) return;
        o.activeInHierarchy = now;
        changed.push_back(&o);
        for (Transform* child : o.transform.children) refresh(child->GetGameObject(), now);
    };
    refresh(*this, parentActive);
    for (GameObject* o : changed) {
        if (o->activeInHierarchy)
            world->OnObjectActivated(*o);
        else
            world->OnObjectDeactivated(*o);
    }
}

}  // namespace Engine
