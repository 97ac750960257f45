#pragma once
// Scene objects, their transforms and their components.
//
// Lifecycle of a component, in engine order: Awake (created, the first time
// its object is active), OnEnable, Start (before its first FixedUpdate or
// Update), FixedUpdate / Update / LateUpdate, OnDisable, OnDestroy. Parents
// come before children on the way in, children first on the way out.
// Destruction takes effect at the end of the frame.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/vmath.h"

namespace eng {

class GameObject;
class Component;
class Scene;
struct Collision;
class Collider;

/// Position, rotation and scale of a scene object, relative to its parent.
class Transform : public Object {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Moved();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        Moved();
    }
    Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) {
        localRotation_ = Euler(e);
        Moved();
    }

    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(Euler(e)); }
    /// Product of the scales up the hierarchy (ignores rotation skew).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const;

    /// Turns forward towards a world point.
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
    void Translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Child by name; a path "a/b" descends. Searches inactive children too.
    Transform* Find(const std::string& path) const;
    const std::vector<Transform*>& children() const { return children_; }
    bool IsChildOf(const Transform* other) const;

    /// Changes whenever the world matrix may have changed (a move here or above)
    /// since localToWorldMatrix() was read: a copy of it made then is current
    /// while this still has the value it had then.
    unsigned poseVersion() const { return poseVersion_; }

private:
    friend class GameObject;
    friend class Engine;
    /// The local pose or the parent changed: the world values cached here and
    /// below are stale. A node whose cache is all stale has a stale subtree (a
    /// child's world values are made from its parent's), so the walk stops there.
    /// A child's world values are made from its parent's, so every node whose
    /// matrix was read since it last moved is reached and has its version counted.
    void Moved() {
        ++poseVersion_;
        if (cached_ == 0) return;
        cached_ = 0;
        for (Transform* c : children_) c->Moved();
    }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    // World values made on demand, kept until the pose here or above changes:
    // read every frame by physics, rendering and game code, and the same
    // arithmetic as making them afresh, so cached and fresh values are equal.
    enum : unsigned char { kWorldCached = 1, kInverseCached = 2, kRotationCached = 4 };
    mutable unsigned char cached_ = 0;
    unsigned poseVersion_ = 0;
    mutable Mat4 world_{1.f};
    mutable Mat4 inverseWorld_{1.f};
    mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
};

/// A node of the scene: a name, a tag, a layer, a transform and components.
class GameObject : public Object {
public:
    /// Creates an object in the scene being built or, otherwise, the active scene.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    /// Asks for destruction at the end of the frame (with all children).
    static void Destroy(GameObject* go);
    static void Destroy(Component* c);
    /// Keeps a root object (and its children) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* go);

    /// First active object with this name in any loaded scene, or null.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType();

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(const std::string& n);
    const std::string& tag() const { return tag_; }
    void setTag(const std::string& t) { tag_ = t; }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class Transform;
    GameObject(std::string name, Scene* scene);
    Component* Attach(std::unique_ptr<Component> c);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool wasActive_ = false;  // last hierarchy state the components were told about
    // The hierarchy state when the current update phase began: valid while
    // changedInPhase_ equals the engine's phase serial (see Engine::RunPhase).
    bool activeAtPhaseStart_ = false;
    unsigned changedInPhase_ = 0;
    Scene* scene_;
    // This object's list in the engine's index by name, valid while nameListAt_
    // matches the index's generation: a rebuild of the index files the object
    // without looking its name up again.
    std::vector<GameObject*>* nameList_ = nullptr;
    unsigned nameListAt_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

/// Behaviour attached to a scene object.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const { return owner_->transform(); }
    const std::string& name() const { return owner_->name(); }
    const std::string& tag() const { return owner_->tag(); }
    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

    /// Subscribes a handler until this component is next disabled or destroyed.
    template <class... A, class F>
    void Listen(Event<A...>& ev, F&& fn) {
        enabledConnections_.push_back(ev.Subscribe(std::forward<F>(fn)));
    }
    /// Ends every subscription made through Listen.
    void StopListening() { enabledConnections_.clear(); }

    /// Stops every timed routine this component started.
    void StopAllCoroutines();

    // Lifecycle. The engine keeps a list per update phase of the components
    // that have it: these base versions, reached only by a component that does
    // not override them, take it off that list (an override never calls them).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { lacksPhase_ |= 1u; }
    virtual void Update() { lacksPhase_ |= 2u; }
    virtual void LateUpdate() { lacksPhase_ |= 4u; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics callbacks, dispatched after each fixed step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // OnEnable delivered, OnDisable not yet
    unsigned char lacksPhase_ = 0;  // bit per update phase this component does not override
    std::vector<Connection> enabledConnections_;
};

// ---- templates ------------------------------------------------------------

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<A>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyPending())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : transform_.children())
        if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : transform_.children()) {
        auto sub = ch->gameObject()->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

/// GetComponent<T>() of the holder's object for code that asks every frame: the
/// answer is remembered in `seen` and looked up again only once that component
/// is gone or on its way out (components are appended, so the first of a type
/// stays the first while it lives).
template <class T>
T* RememberedComponent(Handle<T>& seen, const Component* holder) {
    T* t = seen.get();
    if (!t || t->destroyPending()) seen = t = holder->GetComponent<T>();
    return t;
}

/// Every live object of all loaded scenes, for the templated finders.
std::vector<GameObject*> AllGameObjects();

template <class T>
T* GameObject::FindObjectOfType() {
    for (auto* go : AllGameObjects())
        if (go->activeInHierarchy())
            if (auto* c = go->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace eng
