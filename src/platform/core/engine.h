#pragma once
// The main loop. One thread; a frame runs:
//   input -> fixed steps (FixedUpdate, scene systems such as physics and their
//   contact callbacks, routines waiting for the fixed step) -> Update ->
//   routines -> frame services (tweens) -> LateUpdate -> render ->
//   end-of-frame routines -> deferred destruction -> pending scene load.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace eng {

enum class FramePhase {
    Input,        // before anything else in the frame
    AfterUpdate,  // after Update and the routines (tweens run here)
    Render,       // after LateUpdate
    EndOfFrame,   // after end-of-frame routines, before destruction
};

class Engine {
public:
    static Engine& Get();

    /// Runs one frame of `realDt` unscaled seconds.
    void Frame(float realDt);
    /// Destroys every scene and object, routines and services' state; resets time.
    void Reset();
    /// Number of Reset() calls so far: services that keep state of their own
    /// (the tween service) compare it to drop what belongs to an earlier run.
    unsigned generation() const { return generation_; }

    /// Adds a per-frame hook; returns an id for RemoveHook.
    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    Scene* activeScene() { return active_.get(); }
    Scene* persistentScene() { return persistent_.get(); }
    /// The scene new objects go to: the one being built, else the active one.
    Scene* targetScene();

    // Used by the object model.
    bool lifecycleDeferred() const { return deferDepth_ > 0; }
    void BeginDeferred() { ++deferDepth_; }
    void EndDeferred();
    void NoteCreated(GameObject* go);
    void QueueStart(Component* c);
    void QueueDestroy(Object* o);
    void MoveToScene(GameObject* root, Scene* to);
    std::vector<GameObject*> LiveObjects() const;

    // Scene loading.
    void RegisterScene(const std::string& name, SceneManager::Builder b);
    void SetPreload(const std::string& name, std::function<void()> begin);
    bool HasScene(const std::string& name) const;
    bool RequestLoad(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(const std::string& name);
    void RegisterPrefab(const std::string& path, std::function<GameObject*()> f);
    Prefab FindPrefab(const std::string& path) const;

    /// Activation of a hierarchy changed: deliver Awake/OnEnable or OnDisable.
    void RefreshActive(GameObject* go);
    /// Objects or components came or went, or the hierarchy's order changed:
    /// the per-phase component lists are rebuilt before their next use.
    void NoteStructureChanged() { ++structure_; }
    /// Changes whenever objects or components come or go, or the hierarchy changes.
    unsigned structureSerial() const { return structure_; }
    /// Every live object in hierarchy order (each root of the active scene, then
    /// of the persistent one, each followed by its subtree), skipping objects on
    /// their way out. Kept between structure changes: look-ups by name run every
    /// frame. Valid until the next structure change.
    const std::vector<GameObject*>& HierarchyOrder();
    /// The objects of HierarchyOrder() with that name, in the same order.
    const std::vector<GameObject*>& ObjectsNamed(const std::string& name);

private:
    Engine();
    void RunStarts();
    enum Phase { kFixed, kUpdate, kLate, kPhases };
    /// Calls `fn` on every started, enabled component of an active object that
    /// has the phase, in hierarchy order as it stood when the phase began.
    template <class F>
    void RunPhase(Phase p, F&& fn);
    void SetWasActive(GameObject* go, bool active);
    void RunHooks(FramePhase p);
    void FlushDestroy();
    /// Tears down and frees these objects and everything under them: each root's
    /// components hear OnDisable and OnDestroy in turn, then every object is freed,
    /// children before parents, in one pass over the scenes and parents concerned.
    void DestroyNow(const std::vector<GameObject*>& roots);
    void DestroyComponentNow(Component* c);
    void ActivateLoaded(Scene* s);
    void DoLoad(const std::string& name);
    void Deactivate(GameObject* go);
    void Activate(GameObject* go);

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    int deferDepth_ = 0;
    std::vector<Handle<GameObject>> created_;
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<Object>> destroyQueue_;
    std::vector<Hook> hooks_;
    // Per update phase: the components of active objects that have it, in
    // hierarchy order, and the structure and activity counts it was built at.
    std::vector<Component*> phaseLists_[kPhases];
    // The copy each phase walks, kept between frames so a frame allocates nothing
    // for it (phases never nest).
    std::vector<Component*> phaseWalk_[kPhases];
    unsigned phaseBuiltAt_[kPhases] = {~0u, ~0u, ~0u};
    unsigned phaseActivityAt_[kPhases] = {~0u, ~0u, ~0u};
    unsigned activity_ = 0;  // counts objects switched on or off
    unsigned structure_ = 0;
    std::vector<GameObject*> hierarchy_;
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    unsigned namesGeneration_ = 1;  // see GameObject::nameList_
    unsigned hierarchyBuiltAt_ = ~0u;
    unsigned phaseSerial_ = 1;
    int nextHook_ = 1;
    unsigned generation_ = 0;
    double fixedAccumulator_ = 0;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    std::vector<std::pair<std::string, SceneManager::Builder>> builders_;
    std::vector<std::pair<std::string, std::function<void()>>> preloads_;
    std::vector<std::pair<std::string, std::function<GameObject*()>>> prefabs_;
};

/// Holds Awake/OnEnable of everything created inside it until it ends.
class LifecycleBatch {
public:
    LifecycleBatch() { Engine::Get().BeginDeferred(); }
    ~LifecycleBatch() { Engine::Get().EndDeferred(); }
    LifecycleBatch(const LifecycleBatch&) = delete;
    LifecycleBatch& operator=(const LifecycleBatch&) = delete;
};

}  // namespace eng
