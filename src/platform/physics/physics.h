#pragma once
// Rigid-body physics on Bullet: colliders, rigid bodies, trigger volumes and
// ray casts. One world per scene (a SceneSystem created on demand), stepped by
// the engine on the fixed step. Contacts are read from Bullet's manifolds
// after each step and handed to components afterwards; no game code ever runs
// inside Bullet.
//
// Callbacks a component receives (on the collider's object):
//   OnCollisionEnter  - first step of a contact between two colliders
//   OnCollisionStay   - every later step the contact goes on
//   OnCollisionExit   - the first step without it
//   OnTriggerEnter / OnTriggerExit - a collider starts / stops overlapping a trigger
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/scene/render_data.h"

class btCollisionShape;
class btRigidBody;

namespace eng {

class Rigidbody;
class PhysicsWorld;

// An object is on one of layers 0..31 (GameObject::setLayer, 0 by default); a ray
// cast's layer mask selects layers by bit. The game names its layers.

/// One point of a contact, in world space.
struct ContactPoint {
    Vec3 point{0.f};
    /// Points from the other collider towards this one.
    Vec3 normal{0.f};
    /// Negative while the two penetrate.
    float separation = 0.f;
};

/// What a component learns about a contact: the other collider, as it was at the step.
struct Collision {
    Handle<Collider> collider;
    Handle<GameObject> gameObject;
    Handle<Rigidbody> rigidbody;
    /// Tag and name of the other collider's object, copied at the step.
    std::string tag;
    std::string name;
    /// Velocity of this body relative to the other one after the step.
    Vec3 relativeVelocity{0.f};
    std::vector<ContactPoint> contacts;
};

/// Surface response of a collider. Bullet multiplies the values of the two sides.
struct PhysicMaterial {
    float friction = 0.5f;
    float restitution = 0.f;
    float rollingFriction = 0.f;
};

/// Base of every collider. A collider on an object with a Rigidbody moves with
/// that body; any other collider is static (it follows its transform if moved).
class Collider : public Component {
public:
    /// Overlaps only: raises trigger callbacks and never pushes anything.
    bool isTrigger = false;
    /// Offset of the shape in the object's local frame.
    Vec3 center{0.f};
    PhysicMaterial material;

    /// The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// Call after changing the shape, `isTrigger`, `center` or `material` of an enabled collider.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    /// Builds the Bullet shape at the given world scale (owned by the caller).
    virtual btCollisionShape* CreateShape(const Vec3& scale) const = 0;
    /// Identity of this collider within the process, for pairing contacts.
    unsigned long long physicsId() const { return id_; }

private:
    unsigned long long id_ = NextId();
    static unsigned long long NextId();
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    /// World-space centre and radius (for the cloth and for tests).
    Vec3 WorldCenter() const;
    float WorldRadius() const;
    btCollisionShape* CreateShape(const Vec3& scale) const override;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.f};
    btCollisionShape* CreateShape(const Vec3& scale) const override;
};

/// Capsule along the local y axis: `height` is the full length including the caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    btCollisionShape* CreateShape(const Vec3& scale) const override;
};

/// Several primitive shapes in one collider, each with its own local pose.
class CompoundCollider : public Collider {
public:
    enum class Kind { Sphere, Box, Capsule };
    struct Part {
        Kind kind = Kind::Sphere;
        Vec3 position{0.f};
        Quat rotation = QuatIdentity();
        /// Sphere and capsule radius.
        float radius = 0.5f;
        /// Box size; for a capsule, y is the full length along its local y axis.
        Vec3 size{1.f};
    };
    std::vector<Part> parts;
    /// A torus in the local x-z plane: `segments` overlapping spheres of
    /// radius `minorRadius` on the circle of radius `majorRadius`. Spheres
    /// rather than capsules: Bullet keeps no stale contact points between two
    /// spheres, and stale points would let a ball balance on top of a thin tube.
    void MakeTorus(float majorRadius, float minorRadius, int segments);
    btCollisionShape* CreateShape(const Vec3& scale) const override;
};

/// Static triangle mesh (never on a moving body).
class MeshCollider : public Collider {
public:
    MeshRef mesh;
    btCollisionShape* CreateShape(const Vec3& scale) const override;
};

/// A dynamic or kinematic body made of the colliders on its own object.
class Rigidbody : public Component {
public:
    enum class CollisionDetection { Discrete, Continuous };

    float mass = 1.f;
    /// Linear and angular damping per second (0 = none).
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Continuous detection sweeps the body between steps so it cannot pass
    /// through thin colliders (for small, fast bodies).
    CollisionDetection collisionDetectionMode = CollisionDetection::Discrete;

    bool isKinematic() const { return kinematic_; }
    /// A kinematic body is moved only by its transform and pushes dynamic ones.
    void setKinematic(bool k);

    Vec3 velocity() const { return velocity_; }
    void setVelocity(const Vec3& v);
    /// Radians per second, world axes.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(const Vec3& w);
    /// Velocity change applied at once (mass-independent), like a launch.
    void AddVelocity(const Vec3& dv) { setVelocity(velocity_ + dv); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Push();                   // velocities into Bullet
    btRigidBody* body_ = nullptr;  // set by the world while the body exists
    bool kinematic_ = false;
    Vec3 velocity_{0.f};
    Vec3 angularVelocity_{0.f};
};

struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    Handle<Collider> collider;
};

/// The bounds Bullet's broadphase holds for one object of the world: its shape's
/// box widened by the contact threshold. No contact or trigger between two
/// objects is found while these bounds of theirs stay apart.
struct BroadphaseBounds {
    Handle<GameObject> gameObject;
    Vec3 min{0.f}, max{0.f};
};

/// The physics world of one scene.
class PhysicsWorld : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The world of a scene, created on first use.
    static PhysicsWorld* Of(Scene* scene);

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    void FixedStep(float dt) override;
    /// Brings Bullet in line with the scene (added, removed, moved colliders).
    void Sync();

    /// Closest hit along a ray within `maxDistance`, on layers selected by
    /// `layerMask`; triggers are skipped unless `hitTriggers`.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, bool hitTriggers = false);

    /// Every object whose broadphase bounds overlap the box from `min` to `max`, as
    /// they stood after the last step. Only reads the world.
    std::vector<BroadphaseBounds> OverlappingBounds(const Vec3& min, const Vec3& max) const;

    /// Number of objects Bullet holds (for tests of tear-down).
    int BodyCount() const;
    /// Steps taken since the world was made.
    long long steps() const { return steps_; }

    // Used by the components.
    void MarkDirty(GameObject* go);
    void RegisterCloth(class Cloth* c);
    void UnregisterCloth(class Cloth* c);

private:
    void DropGone();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Scene* scene_ = nullptr;
    Vec3 gravity_{0.f, -9.81f, 0.f};
    long long steps_ = 0;
};

/// The active scene's physics.
class Physics {
public:
    /// The active scene's world, created on first use.
    static PhysicsWorld* World();
    static Vec3 gravity();
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = 1e9f, int layerMask = ~0, bool hitTriggers = false);
};

}  // namespace eng
