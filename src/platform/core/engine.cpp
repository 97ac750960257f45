/*
 * Drives scenes, objects and components through their lives. Frame advances the clocks, takes the
 * fixed steps, runs Start, Update and LateUpdate with hooks in between, then frees what was queued
 * for destruction and last of all switches scenes. The flag wasActive_ records what an object was
 * last told, so activating and deactivating notify it on a change only, and an open batch holds
 * this back until a tree is complete. The counters structure_ and activity_ tell the cached
 * hierarchy and phase lists when they are stale.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace eng {

// ---- Scene --------------------------------------------------------------------

Scene::~Scene() {
    // Objects first: their components may still talk to the scene systems.
    objects_.clear();
    systems_.clear();
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform()->parent() && !o->destroyPending()) out.push_back(o.get());
    return out;
}

// Unlike rootObjects, this includes objects already waiting to be destroyed.
std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

// ---- Engine -------------------------------------------------------------------

Engine& Engine::Get() {
    static Engine e;
    return e;
}

Engine::Engine()
    : active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

// While a scene's builder runs, building_ names the scene that receives new objects; otherwise
// they go to the active one.
Scene* Engine::targetScene() {
    return building_ ? building_ : active_.get();
}

void Engine::EndDeferred() {
    if (--deferDepth_ > 0) return;
    // Deliver Awake/OnEnable to everything built meanwhile, parents first.
    auto created = std::move(created_);
    // The list is emptied before any callback runs: an Awake below may open a batch of its own,
    // which fills created_ and delivers it again.
    created_.clear();
    for (auto& h : created)
        if (auto* go = h.get()) {
            // Climbs to the topmost ancestor not yet told it is active, so that its Awake comes
            // before its children's. For a new tree A > B > C, the entry of C also starts at A;
            // once A has been activated, later entries find nothing left to do.
            Transform* root = go->transform();
            while (root->parent() && !root->parent()->gameObject()->wasActive_)
                root = root->parent();
            RefreshActive(root->gameObject());
        }
}

void Engine::NoteCreated(GameObject* go) {
    if (deferDepth_ > 0) created_.push_back(go);
}

void Engine::QueueStart(Component* c) {
    startQueue_.push_back(c);
}

void Engine::QueueDestroy(Object* o) {
    o->destroyPending_ = true;
    // An object on its way out leaves the hierarchy order at once.
    if (dynamic_cast<GameObject*>(o)) NoteStructureChanged();
    destroyQueue_.push_back(o);
}

// Compares the state the object was last told with the one it has now, and notifies it only when
// they differ. Inside a batch it does nothing, as EndDeferred makes up for it.
void Engine::RefreshActive(GameObject* go) {
    if (deferDepth_ > 0 || go->destroyPending()) return;
    bool now = go->activeInHierarchy();
    if (now && !go->wasActive_)
        Activate(go);
    else if (!now && go->wasActive_)
        Deactivate(go);
    else if (now) {
        // Unchanged here, but a child may have changed (re-parenting).
        auto kids = go->transform()->children();
        for (auto* k : kids) RefreshActive(k->gameObject());
    }
}

void Engine::Activate(GameObject* go) {
    if (go->destroyPending() || !go->activeInHierarchy() || go->wasActive_) return;
    // Recorded before any callback, so that a nested Activate on this object returns at once and
    // an Awake that switches it off is seen as a change.
    SetWasActive(go, true);
    // Walked by index with the size read anew each time, since an Awake may add components and
    // make the vector grow; those added are reached by this same loop.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyPending_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!go->activeInHierarchy()) return;  // Awake switched the object off
        if (c->enabled_ && !c->enabledNotified_) {
            c->enabledNotified_ = true;
            c->OnEnable();
            // Queued at every enabling, not just the first: RunStarts drops components that are
            // inactive at its turn, and skips those whose started_ is already set.
            QueueStart(c);
        }
    }
    auto kids = go->transform()->children();
    for (auto* k : kids)
        if (k->gameObject()->activeSelf()) Activate(k->gameObject());
}

void Engine::Deactivate(GameObject* go) {
    if (!go->wasActive_) return;
    // A copy of the child list, as callbacks may re-parent objects during the walk. Children are
    // told first, the reverse of Activate.
    auto kids = go->transform()->children();
    for (auto* k : kids) Deactivate(k->gameObject());
    SetWasActive(go, false);
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        // Only a component that got OnEnable gets OnDisable, which keeps the two in pairs.
        // Coroutines stop for every component, the disabled ones too.
        if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            c->OnDisable();
            c->enabledConnections_.clear();
        }
        eng::StopAllCoroutines(c);
    }
}

void Engine::RunStarts() {
    // Repeats until the queue stays empty, so a component enabled by another's Start is started in
    // the same call. One found inactive is simply dropped, and its next OnEnable from Activate
    // queues it again.
    while (!startQueue_.empty()) {
        auto q = std::move(startQueue_);
        startQueue_.clear();
        for (auto& h : q)
            if (auto* c = h.get())
                if (!c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) {
                    c->started_ = true;
                    c->Start();
                }
    }
}

void Engine::SetWasActive(GameObject* go, bool active) {
    // The first change in a phase remembers what the phase began with.
    if (go->changedInPhase_ != phaseSerial_) {
        go->changedInPhase_ = phaseSerial_;
        go->activeAtPhaseStart_ = go->wasActive_;
    }
    // Only a real change moves the counter, as each move makes every phase rebuild its list.
    if (go->wasActive_ != active) ++activity_;
    go->wasActive_ = active;
}

template <class F>
void Engine::RunPhase(Phase p, F&& fn) {
    std::vector<Component*>& cached = phaseLists_[p];
    if (phaseBuiltAt_[p] != structure_ || phaseActivityAt_[p] != activity_) {
        // Only objects active now can run in this phase (one switched on during
        // it waits for the next), so the list leaves the others out: hidden
        // menus and pages would otherwise be looked at in every phase.
        cached.clear();
        // Each phase has one bit in lacksPhase_; a component with that bit set has nothing to run
        // in the phase and is left out of its list.
        const unsigned bit = 1u << p;
        for (auto* go : HierarchyOrder())
            if (go->wasActive_)
                for (auto& c : go->components_)
                    if (!(c->lacksPhase_ & bit)) cached.push_back(c.get());
        phaseBuiltAt_[p] = structure_;
        phaseActivityAt_[p] = activity_;
    }
    // A copy: objects made during the phase wait for the next one, and a rebuild
    // meanwhile leaves this walk alone. Destruction waits for the end of the
    // frame, so every pointer stays valid.
    std::vector<Component*>& list = phaseWalk_[p];
    // Assigning into a kept buffer reuses its memory from frame to frame. There is one buffer per
    // phase, so fn must not run the same phase again.
    list.assign(cached.begin(), cached.end());
    ++phaseSerial_;
    const unsigned serial = phaseSerial_;
    const unsigned builtAt = phaseBuiltAt_[p];
    const unsigned activityAt = phaseActivityAt_[p];
    const unsigned bit = 1u << p;
    bool dropped = false;
    for (auto* c : list) {
        GameObject* go = c->owner_;
        // For an object that changed during this phase, wasActive_ no longer tells how it began,
        // so the remembered value is used. One switched off and on again meanwhile still counts as
        // active from the start.
        bool activeAtStart =
            go->changedInPhase_ == serial ? go->activeAtPhaseStart_ : go->wasActive_;
        if (!activeAtStart || !c->started_ || !c->enabledNotified_ || c->destroyPending_ ||
            !go->wasActive_)
            continue;
        fn(c);
        dropped = dropped || (c->lacksPhase_ & bit);
    }
    // A call may set the component's own lacksPhase_ bit; such components leave the cached list
    // here and are not visited next time. If either counter moved during the walk, the next run
    // rebuilds the list and filters by the same bit anyway.
    if (dropped && phaseBuiltAt_[p] == builtAt && phaseActivityAt_[p] == activityAt)
        std::erase_if(cached, [bit](Component* c) { return (c->lacksPhase_ & bit) != 0; });
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn) {
    hooks_.push_back({nextHook_, phase, std::move(fn)});
    return nextHook_++;
}

void Engine::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase p) {
    // A copy of this phase's hooks: one may add or remove hooks while it runs.
    if (std::none_of(hooks_.begin(), hooks_.end(), [p](const Hook& h) { return h.phase == p; }))
        return;
    // Since the copy is what runs, a hook removed by an earlier one in the same phase is still
    // called this time, and one added waits for the next run.
    std::vector<Hook> copy;
    for (auto& h : hooks_)
        if (h.phase == p) copy.push_back(h);
    for (auto& h : copy) h.fn();
}

void Engine::Frame(float realDt) {
    // Negative times count as 0 and long ones are cut, for the unscaled clocks as well: after a
    // stall of 2 s with a maximum of 0.1 s, they advance by 0.1 s.
    float dt = std::min(std::max(realDt, 0.f), Time::maximumDeltaTime);
    Time::unscaledDeltaTime = dt;
    Time::unscaledTime += dt;
    Time::realtimeSinceStartup += dt;
    Time::deltaTime = dt * Time::timeScale;
    Time::frameCount++;

    RunHooks(FramePhase::Input);
    Input::BeginFrame();

    // Fixed steps on scaled time: none at all while the time scale is 0.
    fixedAccumulator_ += static_cast<double>(Time::deltaTime);
    double step = Time::fixedDeltaTime;
    // Guards against a spiral of death after a long frame.
    int maxSteps =
        static_cast<int>(Time::maximumDeltaTime / std::max(Time::fixedDeltaTime, 1e-4f)) + 1;
    // With steps of 0.02 s, a frame of 0.05 s takes two and leaves 0.01 s for the next frame. The
    // 1e-9 lets through a step that rounding left a hair short. The cap for a maximum of 0.1 s and
    // steps of 0.03 s is 3 + 1 = 4.
    while (step > 0 && fixedAccumulator_ + 1e-9 >= step && maxSteps-- > 0) {
        fixedAccumulator_ -= step;
        Time::fixedTime += step;
        // Before every step, so that a component enabled during the previous step has its Start
        // before its first FixedUpdate.
        RunStarts();
        RunPhase(kFixed, [](Component* c) { c->FixedUpdate(); });
        // Only the active scene's systems step, after every FixedUpdate, so they work on what
        // those calls have set; systems of the persistent scene are not stepped here.
        for (auto& s : active_->systems_) s->FixedStep(static_cast<float>(step));
        routines::RunFixedPhase();
    }
    // A frame that used up its steps drops the remaining time, so the next one does not begin with
    // a backlog.
    if (maxSteps <= 0) fixedAccumulator_ = 0;
    Time::time += Time::deltaTime;

    // Needed again after the fixed steps: a frame may take none, and the steps may have enabled
    // more components.
    RunStarts();
    RunPhase(kUpdate, [](Component* c) { c->Update(); });
    routines::RunFramePhase();
    RunHooks(FramePhase::AfterUpdate);
    RunPhase(kLate, [](Component* c) { c->LateUpdate(); });
    RunHooks(FramePhase::Render);
    routines::RunEndOfFramePhase();
    RunHooks(FramePhase::EndOfFrame);
    // Destruction waits until all phases and hooks are over, since the phase walks hold raw
    // pointers.
    FlushDestroy();

    // Asynchronous loads step once per frame.
    for (auto& op : asyncLoads_) {
        // From 0, progress reaches 0.9 in three frames and the load is requested in the fourth, or
        // later while allowSceneActivation is off. Only one scene loads per frame: an operation
        // finding pendingLoad_ taken tries again in the next.
        if (op->done_) continue;
        if (op->progress_ < 0.9f)
            op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
        else if (op->allowSceneActivation && pendingLoad_.empty())
            pendingLoad_ = op->scene_;
    }
    if (!pendingLoad_.empty()) {
        // Emptied before loading, so that a scene asked for by the builder or by an Awake stays
        // pending for the next frame.
        std::string name = std::exchange(pendingLoad_, std::string());
        DoLoad(name);
        for (auto& op : asyncLoads_)
            if (!op->done_ && op->scene_ == name && op->progress_ >= 0.9f &&
                op->allowSceneActivation) {
                op->progress_ = 1.f;
                op->done_ = true;
                op->completed.Raise();
            }
        std::erase_if(asyncLoads_, [](const auto& op) { return op->done_; });
    }
}

void Engine::FlushDestroy() {
    // OnDisable and OnDestroy may queue further objects, so this repeats until nothing is left.
    while (!destroyQueue_.empty()) {
        auto q = std::move(destroyQueue_);
        destroyQueue_.clear();
        // In queue order; objects queued one after the other go out together, so a
        // thousand rows cost one pass over their scene rather than a thousand.
        std::vector<GameObject*> batch;
        for (auto& h : q) {
            // Null when the object has already been freed, for instance along with a parent queued
            // before it.
            Object* o = h.get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                batch.push_back(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                // The objects collected so far go first, to keep the queue's order, and the batch
                // starts again empty.
                DestroyNow(std::exchange(batch, {}));
                // The owner may have gone with the batch.
                if (h.get()) DestroyComponentNow(c);
            }
        }
        DestroyNow(batch);
    }
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->owner_;
    if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
    }
    c->enabledConnections_.clear();
    eng::StopAllCoroutines(c);
    // A component that never had Awake gets no OnDestroy either.
    if (c->awoken_) c->OnDestroy();
    auto& v = go->components_;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == c) {
            // Erasing the owning pointer frees the component, so c must not be used from here on.
            // The phase lists may still hold it, which is why the structure is marked as changed
            // below.
            v.erase(it);
            break;
        }
    NoteStructureChanged();
}

void Engine::DestroyNow(const std::vector<GameObject*>& roots) {
    if (roots.empty()) return;
    // The hierarchy and the phase lists hold raw pointers to the objects freed below and must be
    // rebuilt before their next use.
    NoteStructureChanged();
    // Children first on the way out; every object once, under whichever root reaches it.
    std::vector<GameObject*> order;
    std::unordered_set<GameObject*> dead;
    std::vector<GameObject*> detached;
    std::function<void(GameObject*)> post = [&](GameObject* g) {
        for (auto* k : g->transform()->children())
            if (!dead.count(k->gameObject())) post(k->gameObject());
        order.push_back(g);
        dead.insert(g);
    };
    for (GameObject* go : roots) {
        // A root may lie under another root of the same call. If the upper one came first, this
        // one is already dead; if it comes later, its walk skips the part already collected.
        if (dead.count(go)) continue;
        go->destroyPending_ = true;
        const size_t first = order.size();
        post(go);
        detached.push_back(go);
        // Two passes over the subtree: every object is deactivated before the first OnDestroy, so
        // OnDisable can still reach components that have not been torn down.
        for (size_t i = first; i < order.size(); ++i) {
            order[i]->destroyPending_ = true;
            Deactivate(order[i]);
        }
        for (size_t i = first; i < order.size(); ++i) {
            GameObject* g = order[i];
            for (size_t j = 0; j < g->components_.size(); ++j) {
                Component* c = g->components_[j].get();
                c->destroyPending_ = true;
                c->enabledConnections_.clear();
                eng::StopAllCoroutines(c);
                if (c->awoken_) {
                    // Cleared before the call, so that OnDestroy runs once at most.
                    c->awoken_ = false;
                    c->OnDestroy();
                }
            }
        }
    }
    // Out of their parents: one pass over each parent's children.
    std::unordered_set<Transform*> parents;
    // Only parents that survive need their child lists cleaned; the dead ones drop theirs just
    // before they are freed.
    for (GameObject* go : detached)
        if (Transform* p = go->transform()->parent(); p && !dead.count(p->gameObject()))
            parents.insert(p);
    for (Transform* p : parents)
        std::erase_if(p->children_, [&](Transform* t) { return dead.count(t->gameObject()) > 0; });
    for (GameObject* go : detached) {
        if (!go->transform()->parent()) continue;
        go->transform()->parent_ = nullptr;
        go->transform()->Moved();
    }
    // Out of their scenes: one pass over each scene's objects.
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> owned;
    std::unordered_set<Scene*> scenes;
    for (GameObject* g : order) scenes.insert(g->scene_);
    // Ownership moves to a map instead of ending here, because a scene's own order may put parents
    // before children, while the loop below frees in the children-first order. The emptied entries
    // are then erased in one go.
    for (Scene* s : scenes) {
        for (auto& o : s->objects_)
            if (dead.count(o.get())) {
                GameObject* raw = o.get();
                owned.emplace(raw, std::move(o));
            }
        std::erase_if(s->objects_, [](const auto& o) { return !o; });
    }
    // Free children before parents so no destructor sees a freed child.
    for (GameObject* g : order) {
        auto it = owned.find(g);
        if (it == owned.end()) continue;
        it->second->transform()->children_.clear();
        it->second.reset();
    }
}

void Engine::MoveToScene(GameObject* root, Scene* to) {
    Scene* from = root->scene_;
    if (from == to) return;
    NoteStructureChanged();
    std::vector<GameObject*> sub;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        sub.push_back(g);
        for (auto* k : g->transform()->children()) walk(k->gameObject());
    };
    walk(root);
    // The scene_ of an object must name the scene that owns it, as DestroyNow looks for the owning
    // pointer there; so the whole subtree moves along with its root. Moving leaves null entries
    // behind, erased after the loop.
    for (auto* g : sub) {
        for (auto& o : from->objects_)
            if (o.get() == g) {
                to->objects_.push_back(std::move(o));
                break;
            }
        g->scene_ = to;
    }
    std::erase_if(from->objects_, [](const auto& o) { return !o; });
}

std::vector<GameObject*> Engine::LiveObjects() const {
    return AllGameObjects();
}

namespace {
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    // An object waiting for destruction hides its whole subtree from the hierarchy order.
    if (go->destroyPending()) return;
    out.push_back(go);
    for (auto* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

const std::vector<GameObject*>& Engine::HierarchyOrder() {
    if (hierarchyBuiltAt_ != structure_) {
        hierarchy_.clear();
        for (Scene* s : {active_.get(), persistent_.get()}) {
            if (!s) continue;
            for (auto* r : s->rootObjects()) CollectSubtree(r, hierarchy_);
        }
        // The lists are emptied but their map entries kept, because objects hold pointers to them
        // in nameList_ and so avoid a lookup by name at each rebuild.
        for (auto& [name, list] : byName_) list.clear();
        for (GameObject* go : hierarchy_) {
            if (!go->nameList_ || go->nameListAt_ != namesGeneration_) {
                go->nameList_ = &byName_[go->name()];
                go->nameListAt_ = namesGeneration_;
            }
            go->nameList_->push_back(go);
        }
        // Names seen once and gone since leave empty lists: dropped now and then
        // (which ends every object's hold on its list).
        if (byName_.size() > 2 * hierarchy_.size() + 64) {
            std::erase_if(byName_, [](const auto& e) { return e.second.empty(); });
            // Erasing entries leaves some nameList_ pointers dangling; the new generation makes
            // each object look its list up again before using it. With 100 objects this happens
            // once there are more than 264 names.
            ++namesGeneration_;
        }
        hierarchyBuiltAt_ = structure_;
    }
    return hierarchy_;
}

const std::vector<GameObject*>& Engine::ObjectsNamed(const std::string& name) {
    static const std::vector<GameObject*> none;
    // Called for its effect: it brings byName_ up to date. The list returned includes inactive
    // objects and holds good only until the next rebuild.
    HierarchyOrder();
    auto it = byName_.find(name);
    return it == byName_.end() ? none : it->second;
}

void Engine::RegisterScene(const std::string& name, SceneManager::Builder b) {
    for (auto& [n, f] : builders_)
        if (n == name) {
            f = std::move(b);
            return;
        }
    builders_.emplace_back(name, std::move(b));
}

bool Engine::HasScene(const std::string& name) const {
    return std::any_of(builders_.begin(), builders_.end(),
                       [&](const auto& p) { return p.first == name; });
}

bool Engine::RequestLoad(const std::string& name) {
    if (!HasScene(name)) {
        Log::Warning("no scene named \"" + name + "\"");
        return false;
    }
    // Only noted here; Frame switches scenes at its end. A second request in the same frame
    // replaces the first.
    pendingLoad_ = name;
    return true;
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Warning("no scene named \"" + name + "\"");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    asyncLoads_.push_back(op);
    // The preload begins with the request, so its work can overlap the frames before the switch.
    // An empty function is skipped.
    for (auto& [n, begin] : preloads_)
        if (n == name && begin) begin();
    return op;
}

void Engine::SetPreload(const std::string& name, std::function<void()> begin) {
    for (auto& [n, f] : preloads_)
        if (n == name) {
            f = std::move(begin);
            return;
        }
    preloads_.emplace_back(name, std::move(begin));
}

void Engine::DoLoad(const std::string& name) {
    // A copy, so that a builder registering its own scene name anew does not replace the function
    // being run.
    SceneManager::Builder builder;
    for (auto& [n, f] : builders_)
        if (n == name) builder = f;
    // Tear down the old scene: every root object and its subtree.
    DestroyNow(active_->rootObjects());
    // Callbacks of the old scene may have queued more objects; they go before the new scene
    // exists.
    FlushDestroy();
    active_ = std::make_unique<Scene>(name);
    NoteStructureChanged();
    building_ = active_.get();
    {
        // Holds Awake and OnEnable back until the builder is done, so components wake up in a
        // complete scene. The batch closes while building_ is still set.
        LifecycleBatch batch;
        if (builder) builder();
    }
    building_ = nullptr;
    Log::Debug("scene \"" + name + "\" loaded");
}

void Engine::Reset() {
    // Registered scenes, preloads, prefabs and hooks survive a reset; objects, queues, loads and
    // clocks do not.
    ++generation_;
    routines::Clear();
    for (Scene* s : {active_.get(), persistent_.get()}) DestroyNow(s->rootObjects());
    // Cleared after the objects are destroyed, as their callbacks may still add entries. Objects
    // that were already waiting for destruction are skipped by rootObjects and go when their scene
    // is replaced below.
    destroyQueue_.clear();
    startQueue_.clear();
    created_.clear();
    asyncLoads_.clear();
    pendingLoad_.clear();
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    NoteStructureChanged();
    for (auto& l : phaseLists_) l.clear();
    building_ = nullptr;
    deferDepth_ = 0;
    fixedAccumulator_ = 0;
    Time::Reset();
    Input::Reset();
}

void Engine::RegisterPrefab(const std::string& path, std::function<GameObject*()> f) {
    for (auto& [p, g] : prefabs_)
        if (p == path) {
            g = std::move(f);
            return;
        }
    prefabs_.emplace_back(path, std::move(f));
}

Prefab Engine::FindPrefab(const std::string& path) const {
    for (auto& [p, f] : prefabs_)
        if (p == path) return Prefab{p, f};
    // An unknown path gives a prefab without a function but with its path, which Instantiate names
    // in its warning.
    return Prefab{path, nullptr};
}

// ---- SceneManager, Resources, Instantiate ---------------------------------------

void SceneManager::Register(const std::string& name, Builder b) {
    Engine::Get().RegisterScene(name, std::move(b));
}
bool SceneManager::Exists(const std::string& name) {
    return Engine::Get().HasScene(name);
}
bool SceneManager::LoadScene(const std::string& name) {
    return Engine::Get().RequestLoad(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Get().RequestLoadAsync(name);
}
void SceneManager::SetPreload(const std::string& name, std::function<void()> begin) {
    Engine::Get().SetPreload(name, std::move(begin));
}
Scene* SceneManager::GetActiveScene() {
    return Engine::Get().activeScene();
}

void Resources::Register(const std::string& path, std::function<GameObject*()> f) {
    Engine::Get().RegisterPrefab(path, std::move(f));
}
Prefab Resources::Load(const std::string& path) {
    return Engine::Get().FindPrefab(path);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab) {
        Log::Warning("no template \"" + prefab.path + "\"");
        return nullptr;
    }
    GameObject* go = nullptr;
    {
        // The batch lets the object be built and parented before its Awake. Within an outer batch,
        // Awake waits for that one to end, so the object returned may not be awake yet.
        LifecycleBatch batch;
        go = prefab.build();
        if (go && parent) go->transform()->SetParent(parent, false);
    }
    return go;
}

GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    // The other overload gives the warning and the null result.
    if (!prefab) return Instantiate(prefab, parent);
    GameObject* go = nullptr;
    {
        LifecycleBatch batch;
        go = prefab.build();
        if (go) {
            if (parent) go->transform()->SetParent(parent, false);
            // Placed after parenting and still inside the batch, so Awake already finds the object
            // where it belongs.
            go->transform()->setPosition(position);
            go->transform()->setRotation(rotation);
        }
    }
    return go;
}

}  // namespace eng
