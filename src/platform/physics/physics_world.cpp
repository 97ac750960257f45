#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/physics/cloth.h"
#include "platform/physics/physics.h"

namespace eng {

namespace {

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

/// A contact counts as touching once the surfaces are this close, or the
/// solver pushed them apart. Bullet keeps points up to a few centimetres
/// apart in its manifolds; reporting those would make a ball that merely
/// passes near the rim "touch" it.
constexpr float kTouchSlop = 0.002f;

/// A compound shape that owns its children (or shares them).
struct OwnedCompound : btCompoundShape {
    std::vector<std::shared_ptr<btCollisionShape>> kids;
    OwnedCompound() : btCompoundShape(false) {}
    void Add(const btTransform& t, std::shared_ptr<btCollisionShape> s) {
        addChildShape(t, s.get());
        kids.push_back(std::move(s));
    }
};

/// A compound collider of many parts (the rim: a ring of spheres with its own
/// bounds tree) costs far more to make than to use, and a world made afresh
/// (each shot of the shot lab) makes the same one again. Shapes are never
/// changed once made, so the worlds share one per parts and scale; the few made
/// last are kept.
std::shared_ptr<btCollisionShape> SharedCompound(const CompoundCollider& c, const Vec3& scale) {
    struct Kept {
        std::vector<float> key;
        std::shared_ptr<btCollisionShape> shape;
    };
    static std::vector<Kept> kept;
    constexpr size_t kKeep = 8;
    std::vector<float> key = {scale.x, scale.y, scale.z};
    key.reserve(3 + c.parts.size() * 12);
    for (const auto& p : c.parts)
        key.insert(key.end(), {static_cast<float>(p.kind), p.position.x, p.position.y, p.position.z,
                               p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w, p.radius,
                               p.size.x, p.size.y, p.size.z});
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].key == key) {
            std::rotate(kept.begin() + static_cast<long>(i),
                        kept.begin() + static_cast<long>(i) + 1, kept.end());
            return kept.back().shape;
        }
    std::shared_ptr<btCollisionShape> made(c.CreateShape(scale));
    if (!made) return nullptr;
    if (kept.size() == kKeep) kept.erase(kept.begin());
    kept.push_back({std::move(key), made});
    return made;
}

// Compounds come from the shared store; other kinds get a fresh shape that the pointer deletes.
std::shared_ptr<btCollisionShape> MakeShape(const Collider& c, const Vec3& scale) {
    if (auto* comp = dynamic_cast<const CompoundCollider*>(&c)) return SharedCompound(*comp, scale);
    return std::shared_ptr<btCollisionShape>(c.CreateShape(scale));
}

}  // namespace

/// The world's record of one Bullet object: a rigid body made of the
/// colliders on one object, or one static (or trigger) collider.
struct PhysicsEntry {
    Handle<GameObject> go;
    Handle<Rigidbody> rb;
    std::vector<Handle<Collider>> colliders;  // child index order of a body's compound
    bool trigger = false;
    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* body = nullptr;  // == object when a body
    Mat4 lastMatrix{0.f};         // world matrix last seen (static and trigger colliders)
    unsigned lastVersion = 0;     // the transform's pose version when it was seen
    Vec3 lastLocalPos{0.f};       // local pose last written by the world (bodies)
    Quat lastLocalRot{1, 0, 0, 0};
    bool awake = false;  // a static collider whose bounds Bullet refreshes at the next step

    Collider* ColliderFor(int part) const {
        if (colliders.size() == 1) return colliders[0].get();
        if (part >= 0 && part < static_cast<int>(colliders.size()))
            return colliders[static_cast<size_t>(part)].get();
        return colliders.empty() ? nullptr : colliders[0].get();
    }
};

namespace {
/// One collision configuration for every world of the process: it is only the
/// table of collision algorithms and the memory pools they draw from, and
/// making one clears several megabytes of pools, which dominated the cost of a
/// fresh world (the shot lab makes one per shot). Worlds run on the main thread
/// only. Never freed, so no world outlives it at exit.
btDefaultCollisionConfiguration& SharedCollisionConfig() {
    static auto* config = [] {
        // A few balls against a few dozen colliders: a few hundred contact
        // manifolds and algorithms at most, not Bullet's default four thousand of
        // each (megabytes touched at start). Past the pools Bullet allocates from
        // the heap, with the same results.
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return new btDefaultCollisionConfiguration(info);
    }();
    return *config;
}
}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration& config = SharedCollisionConfig();
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<PhysicsEntry>> entries;
    std::vector<Handle<GameObject>> dirty;
    unsigned structureSeen = 0;  // the engine's structure serial at the last look for gone records
    std::vector<Handle<Cloth>> cloths;

    struct Touch {
        unsigned long long keyA = 0, keyB = 0;
        Handle<Collider> a, b;
        bool trigger = false;
        Collision aboutA, aboutB;  // what each side hears about the other
    };
    std::vector<Touch> touching;  // the previous step's contacts, in report order
    std::shared_ptr<char> alive = std::make_shared<char>();  // gone with the world

    ~Impl() {
        // Bullet's world goes through the objects still in it when it is destroyed, so they are
        // taken out while they are alive.
        for (auto& e : entries) Drop(*e);
        entries.clear();
    }

    void Drop(PhysicsEntry& e) {
        if (e.body)
            world.removeRigidBody(e.body);
        else if (e.object)
            world.removeCollisionObject(e.object.get());
        if (Rigidbody* rb = e.rb.get())
            if (rb->body_ == e.body) rb->body_ = nullptr;
        e.object.reset();
        e.body = nullptr;
        e.shape.reset();
    }
};

// ---- world -----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(ToBt(gravity_));
    // Bounds are refreshed by Bullet only for what moves: bodies (which never
    // sleep) and static colliders woken for the step they were moved in.
    impl_->world.setForceUpdateAllAabbs(false);
}

// Defined here because deleting the unique_ptr needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(Scene* scene) {
    if (!scene) return nullptr;
    if (auto* w = scene->GetSystem<PhysicsWorld>()) return w;
    auto* w = scene->AddSystem(std::make_unique<PhysicsWorld>());
    // Sync() drops entries whose object is not in this scene, so it has to be set before the first
    // sync.
    w->scene_ = scene;
    return w;
}

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
    // Bullet stores gravity per body as well; bodies with useGravity off keep their zero.
    for (auto& e : impl_->entries)
        if (e->body && e->rb && e->rb->useGravity) e->body->setGravity(ToBt(g));
}

int PhysicsWorld::BodyCount() const {
    return impl_->world.getNumCollisionObjects();
}

// Only queues the object, so Bullet is unchanged until the next Sync(). Queueing it several times
// is harmless: a sync rebuilds each object once and skips handles that have become empty.
void PhysicsWorld::MarkDirty(GameObject* go) {
    if (go) impl_->dirty.push_back(go);
}

void PhysicsWorld::RegisterCloth(Cloth* c) {
    // A second registration is ignored, or the cloth would be stepped twice per step.
    for (auto& h : impl_->cloths)
        if (h == c) return;
    impl_->cloths.push_back(c);
}

void PhysicsWorld::UnregisterCloth(Cloth* c) {
    std::erase_if(impl_->cloths, [c](const Handle<Cloth>& h) { return !h || h == c; });
}

namespace {

// Takes position and rotation only: a Bullet transform carries no scale, which is built into the
// shape instead.
btTransform PoseOf(const Transform* t) {
    btTransform x;
    x.setIdentity();
    x.setOrigin(ToBt(t->position()));
    x.setRotation(ToBt(t->rotation()));
    return x;
}

/// Bullet refreshes every object's bounds each step unless it sleeps; for a
/// static collider that has not moved, btDbvtBroadphase::setAabb (Bullet 3.24)
/// then only counts the call and files the proxy under the current stage. That
/// filing matters: a proxy left under an older stage moves to the broadphase's
/// fixed tree at the next step, which changes the order in which new pairs are
/// found, hence the order of contacts and the outcome of shots. Sleeping static
/// colliders are filed here instead, which costs a few pointer writes rather
/// than a shape's bounds and a tree update each.
void KeepStaged(btDbvtBroadphase& bp, btBroadphaseProxy* handle) {
    auto* p = static_cast<btDbvtProxy*>(handle);
    if (!p) return;
    ++bp.m_updates_call;
    btDbvtProxy*& from = bp.m_stageRoots[p->stage];
    if (p->links[0])
        p->links[0]->links[1] = p->links[1];
    else
        from = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
    btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
    p->links[0] = nullptr;
    p->links[1] = to;
    if (to) to->links[0] = p;
    to = p;
    p->stage = bp.m_stageCurrent;
}

// Offsets the shape by wrapping it in a compound with one child, leaving the shape itself
// unchanged because it may be shared with other worlds. The center scales too: 0.5 at scale 2 is
// an offset of 1.
std::shared_ptr<btCollisionShape> ShapeWithCenter(const Collider& c, const Vec3& scale) {
    std::shared_ptr<btCollisionShape> s = MakeShape(c, scale);
    if (!s) return nullptr;
    if (c.center == Vec3(0.f)) return s;
    auto comp = std::make_shared<OwnedCompound>();
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(c.center * scale));
    comp->Add(t, std::move(s));
    return comp;
}

}  // namespace

void PhysicsWorld::DropGone() {
    Impl& im = *impl_;
    for (auto& e : im.entries) {
        GameObject* go = e->go.get();
        bool colliderGone =
            std::any_of(e->colliders.begin(), e->colliders.end(), [](auto& h) { return !h; });
        if (!go || go->scene() != scene_ || colliderGone || (e->body && !e->rb)) {
            if (go && go->scene() != scene_)
                if (auto* other = PhysicsWorld::Of(go->scene())) other->MarkDirty(go);
            if (go && go->scene() == scene_) im.dirty.push_back(go);
            im.Drop(*e);
        }
    }
    std::erase_if(im.entries, [](const auto& e) { return !e->object; });
}

void PhysicsWorld::Sync() {
    Impl& im = *impl_;
    // Records whose object has gone, or moved to another scene, are rebuilt or
    // dropped; neither can happen without a change of the engine's structure.
    unsigned structure = Engine::Get().structureSerial();
    if (structure != im.structureSeen) {
        im.structureSeen = structure;
        DropGone();
    }

    if (!im.dirty.empty()) {
        auto dirty = std::move(im.dirty);
        im.dirty.clear();
        std::vector<GameObject*> done;
        for (auto& h : dirty) {
            GameObject* go = h.get();
            if (!go || std::find(done.begin(), done.end(), go) != done.end()) continue;
            done.push_back(go);
            // Carry the body's motion over a rebuild (a switch to or from kinematic).
            for (auto& e : im.entries)
                if (e->go == go) im.Drop(*e);
            std::erase_if(im.entries, [](const auto& e) { return !e->object; });
            if (go->destroyPending() || go->scene() != scene_ || !go->activeInHierarchy()) continue;

            Vec3 scale = go->transform()->lossyScale();
            Rigidbody* rb = go->GetComponent<Rigidbody>();
            if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
            std::vector<Collider*> solid;
            for (auto& c : go->components()) {
                auto* col = dynamic_cast<Collider*>(c.get());
                if (!col || col->destroyPending() || !col->isActiveAndEnabled()) continue;
                if (rb && !col->isTrigger) {
                    solid.push_back(col);
                    continue;
                }
                // A static or trigger collider of its own.
                auto e = std::make_unique<PhysicsEntry>();
                e->go = go;
                e->colliders.push_back(col);
                e->trigger = col->isTrigger;
                e->shape = ShapeWithCenter(*col, scale);
                if (!e->shape) continue;
                e->object = std::make_unique<btCollisionObject>();
                e->object->setCollisionShape(e->shape.get());
                e->object->setWorldTransform(PoseOf(go->transform()));
                e->object->setFriction(col->material.friction);
                e->object->setRestitution(col->material.restitution);
                e->object->setRollingFriction(col->material.rollingFriction);
                int flags = btCollisionObject::CF_STATIC_OBJECT;
                if (col->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
                e->object->setCollisionFlags(flags);
                e->object->setUserPointer(e.get());
                // Bullet widens a new object's bounds by its contact threshold
                // at its first step; from then on they change only if it moves.
                e->awake = true;
                e->lastMatrix = go->transform()->localToWorldMatrix();
                e->lastVersion = go->transform()->poseVersion();
                im.world.addCollisionObject(
                    e->object.get(), btBroadphaseProxy::StaticFilter,
                    btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::StaticFilter);
                im.entries.push_back(std::move(e));
            }
            if (!rb || solid.empty()) {
                if (rb) rb->body_ = nullptr;
                continue;
            }
            auto e = std::make_unique<PhysicsEntry>();
            e->go = go;
            e->rb = rb;
            if (solid.size() == 1) {
                e->shape = ShapeWithCenter(*solid[0], scale);
            } else {
                auto comp = std::make_shared<OwnedCompound>();
                for (auto* c : solid) {
                    btTransform t;
                    t.setIdentity();
                    t.setOrigin(ToBt(c->center * scale));
                    if (auto s = MakeShape(*c, scale)) comp->Add(t, std::move(s));
                }
                e->shape = std::move(comp);
            }
            if (!e->shape) continue;
            for (auto* c : solid) e->colliders.push_back(c);
            bool kin = rb->isKinematic();
            float mass = kin ? 0.f : std::max(rb->mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (!kin) e->shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e->shape.get(), inertia);
            info.m_startWorldTransform = PoseOf(go->transform());
            info.m_friction = solid[0]->material.friction;
            info.m_restitution = solid[0]->material.restitution;
            info.m_rollingFriction = solid[0]->material.rollingFriction;
            info.m_linearDamping = std::clamp(rb->drag, 0.f, 1.f);
            info.m_angularDamping = std::clamp(rb->angularDrag, 0.f, 1.f);
            auto body = std::make_unique<btRigidBody>(info);
            e->body = body.get();
            if (kin)
                body->setCollisionFlags(body->getCollisionFlags() |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
            // Few bodies, and shots are decided by contacts of resting balls too:
            // bodies never sleep.
            body->setActivationState(DISABLE_DEACTIVATION);
            if (!rb->useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            if (rb->collisionDetectionMode == Rigidbody::CollisionDetection::Continuous) {
                btVector3 c;
                btScalar r;
                e->shape->getBoundingSphere(c, r);
                body->setCcdMotionThreshold(r * 0.25f);
                body->setCcdSweptSphereRadius(r * 0.9f);
            }
            body->setUserPointer(e.get());
            e->object = std::move(body);
            im.world.addRigidBody(e->body);
            if (!rb->useGravity) e->body->setGravity(btVector3(0, 0, 0));
            rb->body_ = e->body;
            rb->Push();
            e->lastLocalPos = go->transform()->localPosition();
            e->lastLocalRot = go->transform()->localRotation();
            im.entries.push_back(std::move(e));
        }
    }

    // Poses set by game code: kinematic bodies follow their transforms every
    // step; a dynamic body is moved only when its own transform was written
    // (moving its parent does not drag a flying body along); static
    // colliders follow whenever their world matrix changed.
    for (auto& e : im.entries) {
        Transform* t = e->go->transform();
        if (e->body) {
            if (e->rb->isKinematic()) {
                btTransform x = PoseOf(t);
                e->body->setWorldTransform(x);
                e->body->setInterpolationWorldTransform(x);
            } else if (t->localPosition() != e->lastLocalPos ||
                       t->localRotation() != e->lastLocalRot) {
                btTransform x = PoseOf(t);
                e->body->setWorldTransform(x);
                e->body->setInterpolationWorldTransform(x);
                e->lastLocalPos = t->localPosition();
                e->lastLocalRot = t->localRotation();
            }
        } else if (t->poseVersion() != e->lastVersion) {
            Mat4 m = t->localToWorldMatrix();
            e->lastVersion = t->poseVersion();
            if (m != e->lastMatrix) {
                e->object->setWorldTransform(PoseOf(t));
                e->awake = true;
                e->lastMatrix = m;
            }
        }
    }
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& im = *impl_;
    Sync();
    for (auto& e : im.entries)
        if (!e->body) {
            // Awake for the step it was made or moved in: Bullet refreshes its bounds in turn.
            if (e->awake)
                e->object->forceActivationState(ACTIVE_TAG);
            else
                KeepStaged(im.broadphase, e->object->getBroadphaseHandle());
        }
    im.world.stepSimulation(dt, 0, dt);
    ++steps_;
    // Bodies back into the scene; static colliders asleep again, so that Bullet
    // leaves their bounds alone (see KeepStaged).
    for (auto& e : im.entries) {
        if (e->awake) {
            e->object->forceActivationState(ISLAND_SLEEPING);
            e->awake = false;
        }
        if (!e->body || !e->rb || e->rb->isKinematic()) continue;
        Transform* t = e->go->transform();
        const btTransform& x = e->body->getWorldTransform();
        t->setPosition(FromBt(x.getOrigin()));
        t->setRotation(FromBt(x.getRotation()));
        e->lastLocalPos = t->localPosition();
        e->lastLocalRot = t->localRotation();
        e->rb->velocity_ = FromBt(e->body->getLinearVelocity());
        e->rb->angularVelocity_ = FromBt(e->body->getAngularVelocity());
    }

    for (auto& h : im.cloths)
        if (Cloth* c = h.get(); c && Cloth::simulated)
            if (c->isActiveAndEnabled()) c->Simulate(dt, gravity_);

    // Gather this step's contacts per collider pair, in manifold order. A step
    // has a few pairs at most, so they are found by a look along the list.
    std::vector<Impl::Touch> now;
    auto find = [](std::vector<Impl::Touch>& list, unsigned long long a, unsigned long long b) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].keyA == a && list[i].keyB == b) return static_cast<long>(i);
        return -1L;
    };
    int n = im.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
        auto* e0 = static_cast<PhysicsEntry*>(m->getBody0()->getUserPointer());
        auto* e1 = static_cast<PhysicsEntry*>(m->getBody1()->getUserPointer());
        if (!e0 || !e1 || !e0->object || !e1->object) continue;
        bool trig = e0->trigger || e1->trigger;
        if (e0->trigger && e1->trigger) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            float d = pt.getDistance();
            bool touch = trig ? d < 0.f : (d < kTouchSlop || pt.getAppliedImpulse() > 0.f);
            if (!touch) continue;
            Collider* c0 = e0->ColliderFor(
                e0->shape->isCompound() && e0->colliders.size() > 1 ? pt.m_index0 : 0);
            Collider* c1 = e1->ColliderFor(
                e1->shape->isCompound() && e1->colliders.size() > 1 ? pt.m_index1 : 0);
            if (!c0 || !c1) continue;
            bool swap = c0->physicsId() > c1->physicsId();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            // A collider's attached body is its record's: a static or trigger
            // collider has none, and a body's record is remade when it changes.
            Rigidbody* r0 = e0->body ? e0->rb.get() : nullptr;
            Rigidbody* r1 = e1->body ? e1->rb.get() : nullptr;
            Rigidbody* ra = swap ? r1 : r0;
            Rigidbody* rb = swap ? r0 : r1;
            long slot = find(now, a->physicsId(), b->physicsId());
            if (slot < 0) {
                slot = static_cast<long>(now.size());
                Impl::Touch& t = now.emplace_back();
                t.keyA = a->physicsId();
                t.keyB = b->physicsId();
                t.a = a;
                t.b = b;
                t.trigger = trig;
                auto fill = [](Collision& c, Collider* other, Rigidbody* otherRb,
                               Rigidbody* selfRb) {
                    c.collider = other;
                    c.gameObject = other->gameObject();
                    c.rigidbody = otherRb;
                    c.tag = other->gameObject()->tag();
                    c.name = other->gameObject()->name();
                    Vec3 vs = selfRb ? selfRb->velocity() : Vec3(0.f);
                    Vec3 vo = otherRb ? otherRb->velocity() : Vec3(0.f);
                    c.relativeVelocity = vs - vo;
                };
                fill(t.aboutA, b, rb, ra);
                fill(t.aboutB, a, ra, rb);
            }
            Impl::Touch& t = now[static_cast<size_t>(slot)];
            // Normal on B points from B towards A (Bullet's convention for body 0).
            Vec3 nB = FromBt(pt.m_normalWorldOnB);
            Vec3 normalTowardsA = swap ? -nB : nB;
            ContactPoint cp;
            cp.point = FromBt(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
            cp.separation = d;
            cp.normal = normalTowardsA;
            t.aboutA.contacts.push_back(cp);
            cp.point = FromBt(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            cp.normal = -normalTowardsA;
            t.aboutB.contacts.push_back(cp);
        }
    }
    if (now.empty() && im.touching.empty()) return;

    // From here on game code runs, and may even tear the world down: what is
    // handed out is held here, and kept for the next step only if the world is
    // still there afterwards.
    std::vector<Impl::Touch> current = std::move(now);
    std::vector<Impl::Touch> previous = std::exchange(im.touching, {});
    std::weak_ptr<char> alive = im.alive;

    // Each enabled component of the collider's object, as the list stood when the
    // call began (components only leave at the end of the frame, objects too,
    // unless the engine is torn down: then the object is gone and so is the call).
    auto deliver = [](Collider* self, auto&& call) {
        if (!self || self->destroyPending()) return;
        GameObject* go = self->gameObject();
        Handle<GameObject> kept = go;
        size_t count = go->components().size();
        for (size_t i = 0; i < count && kept; ++i) {
            Component* c = go->components()[i].get();
            if (c && !c->destroyPending() && c->isActiveAndEnabled()) call(c);
        }
    };
    for (auto& t : current) {
        bool continued = find(previous, t.keyA, t.keyB) >= 0;
        if (t.trigger) {
            if (continued) continue;
            Collider* a = t.a.get();
            Collider* b = t.b.get();
            deliver(a, [b](Component* c) {
                if (b) c->OnTriggerEnter(b);
            });
            b = t.b.get();
            a = t.a.get();
            deliver(b, [a](Component* c) {
                if (a) c->OnTriggerEnter(a);
            });
            continue;
        }
        if (continued) {
            deliver(t.a.get(), [&t](Component* c) { c->OnCollisionStay(t.aboutA); });
            deliver(t.b.get(), [&t](Component* c) { c->OnCollisionStay(t.aboutB); });
        } else {
            deliver(t.a.get(), [&t](Component* c) { c->OnCollisionEnter(t.aboutA); });
            deliver(t.b.get(), [&t](Component* c) { c->OnCollisionEnter(t.aboutB); });
        }
    }
    for (auto& t : previous) {
        if (find(current, t.keyA, t.keyB) >= 0) continue;
        if (t.trigger) {
            Collider* b = t.b.get();
            deliver(t.a.get(), [b](Component* c) {
                if (b) c->OnTriggerExit(b);
            });
            Collider* a = t.a.get();
            deliver(t.b.get(), [a](Component* c) {
                if (a) c->OnTriggerExit(a);
            });
        } else {
            t.aboutA.contacts.clear();
            t.aboutB.contacts.clear();
            deliver(t.a.get(), [&t](Component* c) { c->OnCollisionExit(t.aboutA); });
            deliver(t.b.get(), [&t](Component* c) { c->OnCollisionExit(t.aboutB); });
        }
    }
    if (!alive.expired()) im.touching = std::move(current);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, bool hitTriggers) {
    Sync();
    float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0.f)) return false;
    maxDistance = std::min(maxDistance, 1e6f);
    Vec3 dir = direction / len;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        int mask;
        bool triggers;
        int part = -1;
        Callback(const btVector3& f, const btVector3& t, int m, bool tr)
            : ClosestRayResultCallback(f, t), mask(m), triggers(tr) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* e = static_cast<PhysicsEntry*>(obj->getUserPointer());
            if (!e || !e->go) return false;
            if (e->trigger && !triggers) return false;
            int layer = e->go->layer();
            return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                                 bool normalInWorldSpace) override {
            part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    } cb(from, to, layerMask, hitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.m_collisionObject) return false;
    auto* e = static_cast<PhysicsEntry*>(cb.m_collisionObject->getUserPointer());
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = e ? e->ColliderFor(cb.part) : nullptr;
    return static_cast<bool>(hit.collider);
}

std::vector<BroadphaseBounds> PhysicsWorld::OverlappingBounds(const Vec3& min,
                                                              const Vec3& max) const {
    struct Gather : btBroadphaseAabbCallback {
        btVector3 lo, hi;
        std::vector<BroadphaseBounds> found;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* e = obj ? static_cast<PhysicsEntry*>(obj->getUserPointer()) : nullptr;
            // The trees test their own, wider bounds; the proxy holds the object's.
            if (e && e->go && TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi))
                found.push_back({e->go, FromBt(proxy->m_aabbMin), FromBt(proxy->m_aabbMax)});
            return true;
        }
    } gather;
    gather.lo = ToBt(min);
    gather.hi = ToBt(max);
    impl_->broadphase.aabbTest(ToBt(min), ToBt(max), gather);
    return std::move(gather.found);
}

// ---- facade ------------------------------------------------------------------------

PhysicsWorld* Physics::World() {
    return PhysicsWorld::Of(SceneManager::GetActiveScene());
}

Vec3 Physics::gravity() {
    return World()->gravity();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, bool hitTriggers) {
    return World()->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

// ---- components --------------------------------------------------------------------

unsigned long long Collider::NextId() {
    // Counts up from 1, so a collider made earlier has the smaller id and becomes side a of its
    // pairs.
    static unsigned long long next = 1;
    return next++;
}

// Null for a trigger even when its object has a body, matching Sync(), which gives triggers
// entries of their own.
Rigidbody* Collider::attachedRigidbody() const {
    if (isTrigger) return nullptr;
    auto* rb = GetComponent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

// Marks the whole object, so all its entries are rebuilt, not just this collider's. Enabling and
// disabling take the same route.
void Collider::Refresh() {
    if (Scene* s = gameObject()->scene()) PhysicsWorld::Of(s)->MarkDirty(gameObject());
}

void Collider::OnEnable() {
    Refresh();
}
void Collider::OnDisable() {
    Refresh();
}

// At the next sync the object's solid colliders leave their static entries and join the body.
void Rigidbody::OnEnable() {
    if (Scene* s = gameObject()->scene()) PhysicsWorld::Of(s)->MarkDirty(gameObject());
}
// The next sync removes the body and makes its solid colliders static.
void Rigidbody::OnDisable() {
    if (Scene* s = gameObject()->scene()) PhysicsWorld::Of(s)->MarkDirty(gameObject());
}

void Rigidbody::setKinematic(bool k) {
    if (k == kinematic_) return;
    kinematic_ = k;
    if (gameObject() && gameObject()->scene())
        PhysicsWorld::Of(gameObject()->scene())->MarkDirty(gameObject());
}

// Storing comes first, so a velocity set before the Bullet body exists is kept until Sync()
// creates the body and pushes it.
void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    Push();
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    Push();
}

// Does nothing without a body or while kinematic, when the transform alone drives the motion.
void Rigidbody::Push() {
    if (!body_ || kinematic_) return;
    body_->setLinearVelocity(ToBt(velocity_));
    body_->setAngularVelocity(ToBt(angularVelocity_));
}

}  // namespace eng
