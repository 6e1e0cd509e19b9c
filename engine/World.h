// The world: every scene object, the frame loop and the subsystems the game runs on. One
// World is current at a time (World::Current()); tests build their own. A frame
// (Step(dt)) runs, in order:
//   1. platform input and app notices; key presses go to the key listeners, taps to the UI
//      (pointer down, then click);
//   2. work posted to the main thread, then network polling;
//   3. fixed-rate ticks (0.02 s of game time each) for routines that wait for them;
//   4. Start of new components, then Update of every active component in creation order;
//   5. routines and waits due now;
//   6. tweens and delayed calls advance;
//   7. end of frame: deferred destructions, a finished scene load replaces the open scene,
//      a changed preference store goes to its writer;
//   8. render (windowed only).
// Main thread only, except GetMainThreadQueue().Post.
#pragma once

#include "engine/AppNotice.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/IAdMediation.h"
#include "engine/IAnalytics.h"
#include "engine/IAttribution.h"
#include "engine/IAudioBackend.h"
#include "engine/IHaptics.h"
#include "engine/IPreferenceBackend.h"
#include "engine/IRemoteConfig.h"
#include "engine/IResourceReader.h"
#include "engine/ISocialLogin.h"
#include "engine/Key.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Application;
class Clock;
class IRenderer;
class MainThreadQueue;
class PreferenceStore;
class Resources;
class Scenes;
class Scheduler;
class TweenManager;
class UISystem;

struct WorldOptions {
    glm::vec2 screenSize{1080.f, 1920.f};
    std::unique_ptr<IResourceReader> resourceReader;        // null: no resource files
    std::unique_ptr<IPreferenceBackend> preferenceBackend;  // null: preferences in memory only
    // null: silent, but playbacks still last their clip's length of real time
    std::unique_ptr<IAudioBackend> audioBackend;
    std::unique_ptr<IHaptics> haptics;  // null: requests go to the debug log and are dropped
    // Platform services; null: events go to the debug log and are dropped, and the remote
    // configuration and the social login are never available.
    std::unique_ptr<IAnalytics> analytics;
    std::unique_ptr<IAttribution> attribution;
    std::unique_ptr<IRemoteConfig> remoteConfig;
    std::unique_ptr<ISocialLogin> socialLogin;
};

class World {
public:
    // The outermost world resets the process-wide state (ProcessStatics) as it starts and
    // as it ends; a world made while another runs leaves that state to the outer one.
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world; throws MissingObjectError when there is none.
    static World& Current();
    static World* TryCurrent() noexcept;

    // --- objects
    // A new active object, last child of `parent` (nullptr: a scene root).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Marks the object and its children for destruction at the end of the frame.
    void Destroy(GameObject& object);
    // Marks one component for destruction at the end of the frame.
    void Destroy(Component& component);
    // The first active object with this name, in hierarchy order, or nullptr.
    GameObject* Find(std::string_view name) const;
    // Visits objects in hierarchy order (roots in order, each depth first); stops when the
    // visitor returns false. Inactive objects and their children are skipped unless asked.
    void VisitObjects(const std::function<bool(GameObject&)>& visitor,
                      bool includeInactive = false) const;
    // The same walk with any callable, making no std::function: for walks every frame.
    template <typename Visitor>
    void ForEachObject(Visitor&& visitor, bool includeInactive = false) const {
        for (Transform* root : roots)
            if (!VisitTree(*root, visitor, includeInactive)) return;
    }
    template <typename T>
    T* FindFirstOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject& o) { return (found = o.GetComponent<T>()) == nullptr; },
                      includeInactive);
        return found;
    }
    template <typename T>
    int CountOfType(bool includeInactive = false) const {
        int n = 0;
        std::vector<T*> scratch;
        VisitObjects(
            [&](GameObject& o) {
                scratch.clear();
                o.GetComponents(scratch);
                n += static_cast<int>(scratch.size());
                return true;
            },
            includeInactive);
        return n;
    }
    const std::vector<Transform*>& GetRoots() const { return roots; }

private:
    template <typename Visitor>
    static bool VisitTree(Transform& t, Visitor& visitor, bool includeInactive) {
        GameObject& o = t.GetGameObject();
        if (!includeInactive && !o.IsActiveInHierarchy()) return true;
        if (!visitor(o)) return false;
        for (Transform* child : t.GetChildren())
            if (!VisitTree(*child, visitor, includeInactive)) return false;
        return true;
    }

public:
    // While a BuildScope is open, Awake of new components waits until the outermost scope
    // closes, then runs in creation order for those whose object is active: builders can
    // set fields before the components wake, as scenes and templates need.
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world;
    };

    // --- frames
    // Runs one frame of `unscaledDt` real seconds (game time advances by it times the time
    // scale).
    void Step(float unscaledDt);
    bool IsInFrame() const { return inFrame; }

    // --- input from the platform, delivered in the next frame's input phase
    // `held`: the finger or mouse button stays down until QueueRelease, and the button
    // it pressed shows its pressed look until then; a tap that is not held (drivers,
    // tests) springs back at once.
    void QueueTap(glm::vec2 screenPosition, bool held = false);
    // The finger or mouse button of the latest held tap went up, after the frame's taps.
    void QueueRelease();
    // A drag or wheel turn of `screenDelta` pixels (y up) at `screenPosition`; it moves the
    // scroll view under that point, after the frame's taps.
    void QueueScroll(glm::vec2 screenPosition, glm::vec2 screenDelta);
    void QueueNotice(AppNotice notice);
    // A key pressed (not a repeat of a held key); the key listeners get it after the
    // frame's notices and before its taps.
    void QueueKey(Key key);
    // Called with each key press delivered, in registration order, through the engine's
    // exception boundary; answers the listener's id (never 0). A listener removed during a
    // delivery that has not run yet does not run.
    int AddKeyListener(std::function<void(Key)> listener);
    void RemoveKeyListener(int id);
    // Delivers the quit notice now and flushes the preference store; for hosts at exit.
    // Returns whether the store's content is saved (a failure is logged by the store).
    bool Shutdown();

    // --- subsystems
    Clock& GetClock() { return *clock; }
    const Clock& GetClock() const { return *clock; }
    Scheduler& GetScheduler() { return *scheduler; }
    TweenManager& GetTweens() { return *tweens; }
    UISystem& GetUI() { return *ui; }
    Resources& GetResources() { return *resources; }
    Scenes& GetScenes() { return *scenes; }
    PreferenceStore& GetPreferences() { return *preferences; }
    Application& GetApplication() { return *application; }
    MainThreadQueue& GetMainThreadQueue() { return *mainThreadQueue; }
    // The audio back end from the options, or the silent one. Never null.
    IAudioBackend& GetAudio() { return *audio; }
    const IAudioBackend& GetAudio() const { return *audio; }
    // The haptics from the options, or the logging one. Never null.
    IHaptics& GetHaptics() { return *haptics; }
    // The ad-mediation service; the absent one (never initialises) until a host sets one.
    IAdMediation& GetAdMediation() { return *adMediation; }
    // The service set now, as a handle that reads as absent once SetAdMediation replaces it
    // or the world ends: for whatever keeps the service across frames.
    std::weak_ptr<IAdMediation> WatchAdMediation() { return adMediation; }
    // Installs the host's mediation service, which may keep this world to post its
    // callbacks; null puts the absent one back.
    void SetAdMediation(std::unique_ptr<IAdMediation> mediation);
    // The services from the options, or the null ones. Never null.
    IAnalytics& GetAnalytics() { return *analytics; }
    IAttribution& GetAttribution() { return *attribution; }
    IRemoteConfig& GetRemoteConfig() { return *remoteConfig; }
    ISocialLogin& GetSocialLogin() { return *socialLogin; }
    // A shared reference for worker threads that may outlive the world.
    std::shared_ptr<MainThreadQueue> ShareMainThreadQueue() { return mainThreadQueue; }

    // Called in the network phase of every frame, in registration order.
    int AddPoller(std::function<void()> poll);
    void RemovePoller(int id);

    void SetRenderer(IRenderer* renderer) { this->renderer = renderer; }

    // Destroys every object not marked to survive, now (their OnDestroy runs). Scenes use
    // it before building the next scene.
    void DestroySceneObjects();

private:
    friend class GameObject;

    struct Poller {
        int id;
        std::function<void()> poll;
    };
    struct KeyListener {
        int id;
        std::shared_ptr<std::function<void(Key)>> call;  // shared: may remove itself
    };

    // Component bookkeeping, called by GameObject.
    void OnComponentAttached(Component& component);
    void OnObjectActivated(GameObject& object);
    void OnObjectDeactivated(GameObject& object);
    std::vector<Transform*>& GetRootList() { return roots; }

    void Wake(Component& component);
    void WakePending();
    void DeliverInput();
    void DeliverKey(Key key);
    void DeliverNotice(AppNotice notice);
    void RunStarts();
    void RunUpdates(float dt);
    void RunDestructions();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ReleaseGone();

    std::unique_ptr<Clock> clock;
    std::unique_ptr<Application> application;
    std::shared_ptr<MainThreadQueue> mainThreadQueue;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<UISystem> ui;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<Scenes> scenes;
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<IAudioBackend> audio;  // outlives the objects: sources stop sounds on destroy
    std::unique_ptr<IHaptics> haptics;
    std::unique_ptr<IAnalytics> analytics;
    std::unique_ptr<IAttribution> attribution;
    std::unique_ptr<IRemoteConfig> remoteConfig;
    std::unique_ptr<ISocialLogin> socialLogin;
    IRenderer* renderer = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Transform*> roots;
    std::vector<Component*> components;   // creation order, for Update and notices
    std::vector<Component*> pendingWake;  // created inside a build scope
    std::vector<Component*> pendingStart;
    std::vector<Component*> startBatch;  // RunStarts' working list
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    // Destroyed in the current destruction pass, released together at its end, so that the
    // pass costs time in proportion to what it destroys (plus one sweep of each list).
    std::vector<GameObject*> goneTops;             // the top object of each destroyed subtree
    std::vector<GameObject*> goneComponentOwners;  // owners of components destroyed alone
    int destructionDepth = 0;  // an OnDestroy may run a destruction pass of its own
    std::vector<std::pair<glm::vec2, bool>> taps;  // position, held
    int releases = 0;
    std::vector<std::pair<glm::vec2, glm::vec2>> scrolls;  // position, delta
    std::vector<AppNotice> notices;
    std::vector<Key> keys;
    std::vector<Poller> pollers;
    int nextPollerId = 1;
    std::vector<KeyListener> keyListeners;
    int nextKeyListenerId = 1;
    int buildDepth = 0;
    bool inFrame = false;
    bool tearingDown = false;
    World* previousCurrent = nullptr;
    // Last: a host's service may use the world while it goes.
    std::shared_ptr<IAdMediation> adMediation;  // shared only with the watchers' handles
};

}  // namespace Engine
