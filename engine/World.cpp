// The frame loop and the lifecycle bookkeeping of objects and components.
#include "engine/World.h"

#include "engine/Application.h"
#include "engine/CallbackGuard.h"
#include "engine/Clock.h"
#include "engine/IPreferenceBackend.h"
#include "engine/IRenderer.h"
#include "engine/IResourceReader.h"
#include "engine/MainThreadQueue.h"
#include "engine/NullAdMediation.h"
#include "engine/NullAnalytics.h"
#include "engine/NullAttribution.h"
#include "engine/NullHaptics.h"
#include "engine/NullRemoteConfig.h"
#include "engine/NullSocialLogin.h"
#include "engine/PreferenceStore.h"
#include "engine/ProcessStatics.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"
#include "engine/SilentAudioBackend.h"
#include "engine/TweenManager.h"
#include "engine/UISystem.h"

#include <fmt/format.h>

#include <algorithm>

namespace Engine {
namespace {

World* currentWorld = nullptr;

std::string Describe(const char* step, const Component& c) {
    return fmt::format("{} of {} on '{}'", step, c.GetTypeName(), c.GetName());
}

}  // namespace

World::World(WorldOptions options)
    : clock(std::make_unique<Clock>()),
      application(std::make_unique<Application>()),
      mainThreadQueue(std::make_shared<MainThreadQueue>()),
      previousCurrent(currentWorld) {
    // A world made inside another (a tool's preview, a test's second game) shares the outer
    // one's process: only the outermost world starts and ends it.
    if (!previousCurrent) ProcessStatics::ResetAll();
    currentWorld = this;
    scheduler = std::make_unique<Scheduler>(*clock);
    tweens = std::make_unique<TweenManager>(*this);
    ui = std::make_unique<UISystem>(*this, options.screenSize);
    resources = std::make_unique<Resources>(*this, std::move(options.resourceReader));
    scenes = std::make_unique<Scenes>(*this);
    preferences = std::make_unique<PreferenceStore>(std::move(options.preferenceBackend));
    audio = options.audioBackend ? std::move(options.audioBackend)
                                 : std::make_unique<SilentAudioBackend>(*clock);
    haptics = options.haptics ? std::move(options.haptics) : std::make_unique<NullHaptics>();
    adMediation = std::make_unique<NullAdMediation>();
    analytics =
        options.analytics ? std::move(options.analytics) : std::make_unique<NullAnalytics>();
    attribution =
        options.attribution ? std::move(options.attribution) : std::make_unique<NullAttribution>();
    remoteConfig = options.remoteConfig ? std::move(options.remoteConfig)
                                        : std::make_unique<NullRemoteConfig>();
    socialLogin =
        options.socialLogin ? std::move(options.socialLogin) : std::make_unique<NullSocialLogin>();
}

void World::SetAdMediation(std::unique_ptr<IAdMediation> mediation) {
    adMediation = mediation ? std::move(mediation) : std::make_unique<NullAdMediation>();
}

World::~World() {
    tearingDown = true;
    mainThreadQueue->Close();
    for (Transform* root : std::vector<Transform*>(roots)) Destroy(root->GetGameObject());
    RunDestructions();
    adMediation.reset();
    tweens.reset();
    scheduler.reset();
    objects.clear();
    // The logs write out what they hold; the attribution's device id is already stored.
    remoteConfig.reset();  // stops its fetches; their continuations can no longer post
    socialLogin.reset();   // before the attribution, whose log it may write to
    analytics.reset();
    attribution.reset();
    preferences.reset();  // flushes what changed and joins the writer
    if (!previousCurrent) ProcessStatics::ResetAll();
    currentWorld = previousCurrent;
}

World& World::Current() {
    if (!currentWorld) throw MissingObjectError("missing object: no World is running");
    return *currentWorld;
}

World* World::TryCurrent() noexcept {
    return currentWorld;
}

// --- objects

GameObject& World::CreateObject(std::string name, Transform* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects.back();
    roots.push_back(&object.GetTransform());
    if (parent) object.GetTransform().SetParent(parent);
    return object;
}

void World::Destroy(GameObject& object) {
    if (object.destroying) return;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroying = true;
        for (auto& c : o.components) c->destroying = true;
        for (Transform* child : o.GetTransform().GetChildren()) mark(child->GetGameObject());
    };
    mark(object);
    destroyQueue.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroying) return;
    component.destroying = true;
    componentDestroyQueue.push_back(&component);
}

GameObject* World::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (o.GetName() == name && !o.IsDestroying()) found = &o;
        return found == nullptr;
    });
    return found;
}

void World::VisitObjects(const std::function<bool(GameObject&)>& visitor,
                         bool includeInactive) const {
    ForEachObject(visitor, includeInactive);
}

// --- lifecycle

World::BuildScope::BuildScope(World& world) : world(world) {
    ++world.buildDepth;
}

World::BuildScope::~BuildScope() {
    if (--world.buildDepth == 0) world.WakePending();
}

void World::OnComponentAttached(Component& component) {
    components.push_back(&component);
    if (!component.owner->IsActiveInHierarchy()) return;
    if (buildDepth > 0)
        pendingWake.push_back(&component);
    else
        Wake(component);
}

void World::OnObjectActivated(GameObject& object) {
    if (!object.IsActiveInHierarchy()) return;
    // Index loop: an Awake may add components to this very object.
    for (size_t i = 0; i < object.components.size(); ++i) {
        Component& c = *object.components[i];
        if (c.awake) continue;
        if (buildDepth > 0)
            pendingWake.push_back(&c);
        else
            Wake(c);
    }
}

void World::OnObjectDeactivated(GameObject& object) {
    for (auto& c : object.components) scheduler->StopAll(*c);
}

void World::Wake(Component& component) {
    if (component.awake || component.destroying) return;
    component.awake = true;
    pendingStart.push_back(&component);
    Guard([&] { component.Awake(); }, [&] { return Describe("Awake", component); });
}

void World::WakePending() {
    // Pending components are only deleted at the end of a frame, never inside a build, so
    // the pointers are valid here. Index loop: Awake may create more objects.
    for (size_t i = 0; i < pendingWake.size(); ++i) {
        Component* c = pendingWake[i];
        if (c->owner->IsActiveInHierarchy()) Wake(*c);
    }
    pendingWake.clear();
}

// --- frames

void World::Step(float unscaledDt) {
    inFrame = true;
    clock->BeginFrame(unscaledDt);

    DeliverInput();

    mainThreadQueue->Drain();
    for (size_t i = 0; i < pollers.size(); ++i) {
        auto poll = pollers[i].poll;  // a poller may remove itself
        Guard(poll, [] { return "network polling"; });
    }

    for (int ticks = clock->TakeFixedTicks(); ticks > 0; --ticks) scheduler->RunFixedTick();

    RunStarts();
    RunUpdates(clock->GetDeltaTime());

    scheduler->RunDue();

    tweens->Advance(clock->GetDeltaTime(), clock->GetUnscaledDeltaTime());

    RunDestructions();
    const int replacements = scenes->GetReplacementCount();
    Guard([&] { scenes->EndFrame(); }, [] { return "building the next scene"; });
    // A scene that replaced the open one takes its scene-start steps before it is drawn, so
    // its first picture shows it started (its labels filled in), never as bare as it was built.
    if (scenes->GetReplacementCount() != replacements) RunStarts();
    preferences->EndFrame();

    inFrame = false;
    if (renderer) Guard([&] { renderer->Render(*this); }, [] { return "rendering"; });
}

void World::QueueTap(glm::vec2 screenPosition, bool held) {
    taps.emplace_back(screenPosition, held);
}
void World::QueueRelease() {
    ++releases;
}
void World::QueueNotice(AppNotice notice) {
    notices.push_back(notice);
}
void World::QueueKey(Key key) {
    keys.push_back(key);
}
void World::QueueScroll(glm::vec2 screenPosition, glm::vec2 screenDelta) {
    scrolls.emplace_back(screenPosition, screenDelta);
}

void World::DeliverInput() {
    // Swap out first: a handler may queue more input, which then waits for the next frame.
    std::vector<AppNotice> frameNotices;
    frameNotices.swap(notices);
    for (AppNotice n : frameNotices) DeliverNotice(n);

    std::vector<Key> frameKeys;
    frameKeys.swap(keys);
    for (Key key : frameKeys) DeliverKey(key);

    std::vector<std::pair<glm::vec2, bool>> frameTaps;
    frameTaps.swap(taps);
    const int frameReleases = std::exchange(releases, 0);
    for (const auto& [position, held] : frameTaps) ui->DeliverTap(position, held);
    if (frameReleases > 0) ui->DeliverRelease();

    std::vector<std::pair<glm::vec2, glm::vec2>> frameScrolls;
    frameScrolls.swap(scrolls);
    for (const auto& [position, delta] : frameScrolls) ui->DeliverScroll(position, delta);
}

void World::DeliverKey(Key key) {
    // A copy of the list: listeners may add or remove listeners; a removed one is skipped.
    const std::vector<KeyListener> listeners = keyListeners;
    for (const KeyListener& listener : listeners) {
        const bool stillThere =
            std::any_of(keyListeners.begin(), keyListeners.end(),
                        [&](const KeyListener& l) { return l.id == listener.id; });
        if (!stillThere) continue;
        Guard([&] { (*listener.call)(key); },
              [&] { return std::string("the key listener for ") + ToString(key); });
    }
}

void World::DeliverNotice(AppNotice notice) {
    size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components[i];
        if (!c || !c->awake || c->destroying || !c->owner->IsActiveInHierarchy()) continue;
        switch (notice) {
            case AppNotice::FocusGained:
            case AppNotice::FocusLost:
                Guard([&] { c->OnApplicationFocus(notice == AppNotice::FocusGained); },
                      [&] { return Describe("OnApplicationFocus", *c); });
                break;
            case AppNotice::Paused:
            case AppNotice::Resumed:
                Guard([&] { c->OnApplicationPause(notice == AppNotice::Paused); },
                      [&] { return Describe("OnApplicationPause", *c); });
                break;
            case AppNotice::Quitting:
                Guard([&] { c->OnApplicationQuit(); },
                      [&] { return Describe("OnApplicationQuit", *c); });
                break;
        }
    }
    // The system may end the app without another word after any of these.
    if (notice == AppNotice::FocusLost || notice == AppNotice::Paused ||
        notice == AppNotice::Quitting) {
        preferences->Save();
        analytics->Flush();
        attribution->Flush();
    }
}

bool World::Shutdown() {
    DeliverNotice(AppNotice::Quitting);
    // The notice saved already; this only waits for that write (or retries a failed one).
    return preferences->Save();
}

void World::RunStarts() {
    // Components woken by a Start also start in this frame.
    while (!pendingStart.empty()) {
        // The two lists trade buffers, so components waiting on an inactive object cost
        // no allocation frame after frame.
        startBatch.clear();
        startBatch.swap(pendingStart);
        bool progressed = false;
        for (Component* c : startBatch) {
            if (c->destroying || c->started) continue;
            if (!c->owner->IsActiveInHierarchy()) {
                pendingStart.push_back(c);  // starts when its object is next active
                continue;
            }
            progressed = true;
            c->started = true;
            Guard([&] { c->Start(); }, [&] { return Describe("Start", *c); });
        }
        if (!progressed) break;
    }
}

void World::RunUpdates(float dt) {
    // Components created during this loop are appended and wait for the next frame.
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components[i];
        if (!c || !c->started || c->destroying || !c->owner->activeInHierarchy) continue;
        Guard([&] { c->Update(dt); }, [&] { return Describe("Update", *c); });
    }
}

void World::RunDestructions() {
    ++destructionDepth;
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        std::vector<Component*> deadComponents;
        deadComponents.swap(componentDestroyQueue);
        for (Component* c : deadComponents)
            if (!c->owner->destroying) DestroyComponentNow(*c);  // else it goes with its object

        std::vector<GameObject*> dead;
        dead.swap(destroyQueue);
        // An object queued with an ancestor that is also queued goes with the ancestor.
        for (GameObject* o : dead) o->queuedForDestroy = true;
        for (GameObject* o : dead) {
            bool underQueuedAncestor = false;
            for (Transform* t = o->GetTransform().GetParent(); t && !underQueuedAncestor;
                 t = t->GetParent())
                underQueuedAncestor = t->GetGameObject().queuedForDestroy;
            if (!underQueuedAncestor) DestroyNow(*o);
        }
        for (GameObject* o : dead) o->queuedForDestroy = false;  // before any is released
        // A pass run from an OnDestroy leaves the releasing to the outer one, whose lists
        // still point at what it destroyed.
        if (destructionDepth == 1) ReleaseGone();
    }
    --destructionDepth;
}

void World::DestroyNow(GameObject& object) {
    if (object.gone) return;
    std::vector<GameObject*> subtree;
    // Objects already gone in this pass (parented here by an OnDestroy) are not taken twice.
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        if (o.gone) return;
        subtree.push_back(&o);
        for (Transform* child : o.GetTransform().GetChildren()) collect(child->GetGameObject());
    };
    collect(object);
    for (GameObject* o : subtree)
        // Counted first: a component added by an OnDestroy gets no OnDestroy of its own.
        for (size_t i = 0, n = o->components.size(); i < n; ++i) {
            Component* c = o->components[i].get();
            scheduler->StopAll(*c);
            if (c->awake) Guard([&] { c->OnDestroy(); }, [&] { return Describe("OnDestroy", *c); });
        }
    // OnDestroy may have parented new objects under the dying ones: take them along.
    subtree.clear();
    collect(object);
    // Handles read as absent from here, as if the objects were gone already; their memory
    // and their places in the lists stay until ReleaseGone.
    for (GameObject* o : subtree) {
        o->destroying = true;
        o->gone = true;
        o->Retire();
        for (auto& c : o->components) {
            c->destroying = true;
            c->gone = true;
            c->Retire();
        }
    }
    goneTops.push_back(&object);
}

void World::DestroyComponentNow(Component& component) {
    scheduler->StopAll(component);
    if (component.awake)
        Guard([&] { component.OnDestroy(); }, [&] { return Describe("OnDestroy", component); });
    component.gone = true;
    component.Retire();
    goneComponentOwners.push_back(component.owner);
}

void World::ReleaseGone() {
    if (goneTops.empty() && goneComponentOwners.empty()) return;
    // One sweep per list that lost members, in place, so sibling and creation order stay.
    std::vector<std::vector<Transform*>*> siblingLists;
    siblingLists.reserve(goneTops.size());
    for (GameObject* top : goneTops) siblingLists.push_back(&top->GetSiblingList());
    std::sort(siblingLists.begin(), siblingLists.end());
    siblingLists.erase(std::unique(siblingLists.begin(), siblingLists.end()), siblingLists.end());
    for (std::vector<Transform*>* siblings : siblingLists)
        std::erase_if(*siblings, [](Transform* t) { return t->GetGameObject().gone; });

    const auto isGone = [](Component* c) { return !c || c->gone; };
    std::erase_if(components, isGone);
    std::erase_if(pendingStart, isGone);
    // Asked for again by an OnDestroy after they went with an ancestor.
    std::erase_if(componentDestroyQueue, isGone);
    std::erase_if(destroyQueue, [](GameObject* o) { return o->gone; });
    for (GameObject* owner : goneComponentOwners)
        if (!owner->gone)
            std::erase_if(owner->components,
                          [](const std::unique_ptr<Component>& c) { return c->gone; });
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->gone; });
    goneTops.clear();
    goneComponentOwners.clear();
}

void World::DestroySceneObjects() {
    for (Transform* root : std::vector<Transform*>(roots))
        if (!root->GetGameObject().SurvivesSceneChange()) Destroy(root->GetGameObject());
    RunDestructions();
}

int World::AddPoller(std::function<void()> poll) {
    pollers.push_back({nextPollerId, std::move(poll)});
    return nextPollerId++;
}

void World::RemovePoller(int id) {
    std::erase_if(pollers, [&](const Poller& p) { return p.id == id; });
}

int World::AddKeyListener(std::function<void(Key)> listener) {
    keyListeners.push_back(
        {nextKeyListenerId, std::make_shared<std::function<void(Key)>>(std::move(listener))});
    return nextKeyListenerId++;
}

void World::RemoveKeyListener(int id) {
    std::erase_if(keyListeners, [&](const KeyListener& l) { return l.id == id; });
}

}  // namespace Engine
