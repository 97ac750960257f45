#pragma once
// A small position-based cloth: the vertices of the object's mesh become
// particles joined by the mesh's edges. Pinned vertices stay fixed to the
// object; the others hang under gravity and are pushed aside by the sphere
// colliders handed to the cloth (one-way: the cloth never pushes back). The
// physics world steps every enabled cloth after its rigid bodies.
#include <vector>

#include "platform/physics/physics.h"

namespace eng {

/// Two spheres that the cloth treats as one capsule; with `second` empty, as a sphere.
struct ClothSphereColliderPair {
    Handle<SphereCollider> first;
    Handle<SphereCollider> second;
};

class Cloth : public Component {
public:
    /// Whether cloths step at all. Nothing else reads a cloth (it never pushes a
    /// body), so a run that draws nothing (headless, the shot lab) turns this off
    /// unless asked; on by default.
    static inline bool simulated = true;

    /// Per mesh vertex: 0 = pinned to the object, 1 = free. Missing entries are free.
    std::vector<float> coefficients;
    /// Fraction of each edge's stretch corrected per iteration (0..1).
    float stretchingStiffness = 1.f;
    /// Share of the velocity lost per second.
    float damping = 0.5f;
    int solverIterations = 6;
    /// Distance kept between a particle and a sphere's surface.
    float thickness = 0.01f;
    bool useGravity = true;
    Vec3 externalAcceleration{0.f};

    const std::vector<ClothSphereColliderPair>& sphereColliders() const { return pairs_; }
    /// Replaces the colliders the cloth reacts to.
    void setSphereColliders(const std::vector<ClothSphereColliderPair>& pairs) { pairs_ = pairs; }

    /// World positions of the particles, in mesh vertex order.
    const std::vector<Vec3>& particles() const { return pos_; }
    /// Particles moved by a collider during the latest step.
    int pushedLastStep() const { return pushed_; }

    void OnEnable() override;
    void OnDisable() override;

    /// One step of `dt` seconds (called by the physics world).
    void Simulate(float dt, const Vec3& gravity);

private:
    void Build();
    void WriteMesh();
    struct Edge {
        int a, b;
        float rest;
    };
    std::vector<ClothSphereColliderPair> pairs_;
    std::vector<Vec3> pos_, prev_, local_;
    std::vector<float> invMass_;
    std::vector<int> free_;  // the particles that are not pinned
    std::vector<Edge> edges_;
    std::vector<char> pushedMask_;  // kept between steps so a step allocates nothing
    int pushed_ = 0;
    bool built_ = false;
};

}  // namespace eng
