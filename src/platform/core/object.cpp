/*
 * Implements the scene tree: poses relative to a parent, the objects that own them, and the
 * start-up and shutdown of components. World matrices are computed on demand from the parent chain
 * and kept until Moved() marks them stale, so code that writes a local value must call it. Changes
 * to the tree's structure, to names and to component lists are reported to Engine, and changes to
 * an object's own active flag or its parent end in RefreshActive. Attach and setEnabled deliver
 * callbacks directly only while the lifecycle is not deferred and the object's components were
 * last told it is active.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/routine.h"

namespace eng {

// ---- Transform --------------------------------------------------------------

Mat4 Transform::localToWorldMatrix() const {
    if (!(cached_ & kWorldCached)) {
        Mat4 m = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.f), localScale_);
        // Reading the parent's matrix also marks it as cached there, so a later Moved() on the
        // parent does not stop early and reaches this node.
        world_ = parent_ ? parent_->localToWorldMatrix() * m : m;
        cached_ |= kWorldCached;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
    if (!(cached_ & kInverseCached)) {
        inverseWorld_ = glm::inverse(localToWorldMatrix());
        cached_ |= kInverseCached;
    }
    return inverseWorld_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Moved();
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (!(cached_ & kRotationCached)) {
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        cached_ |= kRotationCached;
    }
    return worldRotation_;
}

void Transform::setRotation(const Quat& q) {
    // Solves parent rotation * local = q for the local rotation; the parent's scale plays no part.
    localRotation_ =
        parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    Moved();
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
    // A target this close gives no usable direction, so the rotation is left as it was.
    if (glm::length(d) < 1e-6f) return;
    setRotation(LookRotation(d, up));
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = owner_->scene()->rootObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == owner_) return static_cast<int>(i);
        return 0;
    }
    auto& v = parent_->children_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto at = std::find(v.begin(), v.end(), this);
    index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
    // Already there (a panel raised to the top every frame): the order stands.
    if (at - v.begin() == index) return;
    Engine::Get().NoteStructureChanged();
    v.erase(at);
    // The erase leaves one entry fewer, so the clamped index is still a valid place: moving A in
    // A, B, C to 2 leaves B, C, and inserting at 2 gives B, C, A.
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->owner_->destroyPending() || c->owner_->name() != head) continue;
        if (slash == std::string::npos) return c;
        // A failed descent goes on to the next child of the same name, so "a/b" is found even when
        // only the second of two children named "a" holds a "b".
        if (auto* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // IsChildOf counts the node itself, so this refuses the object as its own parent as well as a
    // descendant; either would make the parent chain endless.
    if (parent == parent_ || (parent && parent->IsChildOf(this))) return;
    // The world pose has to be read before parent_ changes, since it is computed through the
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    Engine::Get().NoteStructureChanged();
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::find(v.begin(), v.end(), this));
    }
    parent_ = parent;
    Moved();
    if (parent_) {
        parent_->children_.push_back(this);
        if (parent_->owner_->scene() != owner_->scene())
            Engine::Get().MoveToScene(owner_, parent_->owner_->scene());
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
        // A world scale of 6 under a parent scale of 2 becomes 3 locally. On an axis where the
        // parent's scale is 0, the world value is stored undivided.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed again because localScale_ was written directly, after the call inside setRotation.
    Moved();
    Engine::Get().RefreshActive(owner_);
}

// ---- GameObject -------------------------------------------------------------

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), transform_(this) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    Engine& e = Engine::Get();
    Scene* s = parent ? parent->gameObject()->scene() : e.targetScene();
    auto* go = new GameObject(name, s);
    s->objects_.emplace_back(go);
    e.NoteStructureChanged();
    e.NoteCreated(go);
    if (parent) {
        // Linked directly, not through SetParent: the object already shares the parent's scene,
        // and its default local pose puts it at the parent's origin.
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
    }
    e.RefreshActive(go);
    return go;
}

void GameObject::Destroy(GameObject* go) {
    if (go && !go->destroyPending_) Engine::Get().QueueDestroy(go);
}

void GameObject::Destroy(Component* c) {
    if (c && !c->destroyPending_) Engine::Get().QueueDestroy(c);
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* root = go->transform();
    while (root->parent()) root = root->parent();
    Engine::Get().MoveToScene(root->gameObject(), Engine::Get().persistentScene());
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Engine::Get().RefreshActive(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    Engine& e = Engine::Get();
    e.NoteStructureChanged();
    if (!e.lifecycleDeferred() && wasActive_) {
        // Set before the call so that setEnabled used inside Awake does not run Awake a second
        // time.
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have disabled the component, deactivated its object or asked for destruction,
        // or toggled it so that setEnabled already delivered OnEnable; hence the fresh look at
        // each flag.
        if (raw->enabled_ && activeInHierarchy() && !raw->enabledNotified_ &&
            !raw->destroyPending_) {
            raw->enabledNotified_ = true;
            raw->OnEnable();
            e.QueueStart(raw);
        }
    }
    return raw;
}

void GameObject::setName(const std::string& n) {
    if (n == name_) return;
    name_ = n;
    // The remembered list belongs to the old name.
    nameList_ = nullptr;
    Engine::Get().NoteStructureChanged();  // look-ups by name are indexed
}

GameObject* GameObject::Find(const std::string& name) {
    for (auto* go : Engine::Get().ObjectsNamed(name))
        if (go->activeInHierarchy()) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (auto* go : Engine::Get().HierarchyOrder())
        if (go->tag_ == tag && go->activeInHierarchy()) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (auto* go : Engine::Get().HierarchyOrder())
        if (go->tag_ == tag && go->activeInHierarchy()) out.push_back(go);
    return out;
}

std::vector<GameObject*> AllGameObjects() {
    return Engine::Get().HierarchyOrder();
}

// ---- Component --------------------------------------------------------------

Component::~Component() {
    // Qualified because the member function of the same name hides the free one. A routine that is
    // running right now is only marked, and its frames go once it suspends.
    eng::StopAllCoroutines(this);
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // The flag is stored even when no callback can be delivered now.
    if (Engine::Get().lifecycleDeferred() || !owner_->wasActive_ || destroyPending_) return;
    if (e && !enabledNotified_) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        enabledNotified_ = true;
        OnEnable();
        Engine::Get().QueueStart(this);
    } else if (!e && enabledNotified_) {
        enabledNotified_ = false;
        OnDisable();
        enabledConnections_.clear();
    }
}

void Component::StopAllCoroutines() {
    eng::StopAllCoroutines(this);
}

}  // namespace eng
