/*
 * Turns collider settings and a world scale into newly allocated Bullet shapes that the caller
 * must delete. Sizes are made positive and given a small minimum, so a mirrored or zero scale
 * still yields a usable primitive. Shapes that refer to other data, the compound and the mesh,
 * carry that data with them, so deleting the shape frees everything. The compound and mesh
 * versions return null when there is nothing to build. `center` is not applied to the shapes here.
 */
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"

namespace eng {

namespace {

float MaxAbs(const Vec3& s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

btBoxShape* MakeBox(const Vec3& half) {
    auto* b = new btBoxShape(btVector3(half.x, half.y, half.z));
    // Bullet rounds a box's corners by its margin (4 cm by default), which
    // would swallow thin boards; keep it well inside the smallest side.
    float m = std::min(0.01f, 0.2f * std::min({half.x, half.y, half.z}));
    // A smallest half extent of 0.02 gives a margin of 0.004; from 0.05 up it stays at 0.01. The
    // floor keeps it from vanishing on tiny boxes.
    b->setMargin(std::max(m, 1e-4f));
    return b;
}

btCapsuleShape* MakeCapsule(float radius, float height) {
    // Bullet wants the length between the cap centres, not the full length: height 2 with radius
    // 0.5 gives 1. A height below the diameter gives 0, which is a sphere.
    float cyl = std::max(0.f, height - 2.f * radius);
    return new btCapsuleShape(radius, cyl);
}

// btCompoundShape only points at its children and doesn't delete them, so `kids` owns them for as
// long as the compound lives.
struct OwnedChildren : btCompoundShape {
    std::vector<std::unique_ptr<btCollisionShape>> kids;
    OwnedChildren() : btCompoundShape(true) {}
};

/// A triangle mesh shape that keeps its vertex data alive.
struct MeshData {
    std::unique_ptr<btTriangleMesh> data;
};
// The order of the bases matters: MeshData is built first and destroyed last, so the triangles
// exist when the Bullet base builds its tree from them. A plain member would be built too late.
struct OwnedMeshShape : MeshData, btBvhTriangleMeshShape {
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> d)
        : MeshData{std::move(d)}, btBvhTriangleMeshShape(MeshData::data.get(), true) {}
};

}  // namespace

Vec3 SphereCollider::WorldCenter() const {
    return transform()->TransformPoint(center);
}

float SphereCollider::WorldRadius() const {
    // A sphere can't be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, -3)
    // gives 1.5. CreateShape uses the same rule.
    return radius * MaxAbs(transform()->lossyScale());
}

btCollisionShape* SphereCollider::CreateShape(const Vec3& scale) const {
    return new btSphereShape(std::max(1e-4f, radius * MaxAbs(scale)));
}

btCollisionShape* BoxCollider::CreateShape(const Vec3& scale) const {
    Vec3 half = glm::abs(size * scale) * 0.5f;
    return MakeBox(glm::max(half, Vec3(1e-4f)));
}

btCollisionShape* CapsuleCollider::CreateShape(const Vec3& scale) const {
    // The radius follows the wider of x and z and the length follows y. Radius 0.5 and height 2 at
    // scale (2, 3, 1) become radius 1 and height 6.
    float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    return MakeCapsule(std::max(r, 1e-4f), height * std::fabs(scale.y));
}

void CompoundCollider::MakeTorus(float majorRadius, float minorRadius, int segments) {
    // Only `parts` changes here; an enabled collider still needs Refresh.
    parts.clear();
    segments = std::max(segments, 3);
    for (int i = 0; i < segments; ++i) {
        float a = i * 6.2831853f / segments;
        Part p;
        p.kind = Kind::Sphere;
        p.position = Vec3(std::cos(a), 0.f, std::sin(a)) * majorRadius;
        p.radius = minorRadius;
        parts.push_back(p);
    }
}

btCollisionShape* CompoundCollider::CreateShape(const Vec3& scale) const {
    if (parts.empty()) return nullptr;
    auto* comp = new OwnedChildren();
    float s = MaxAbs(scale);
    for (const Part& p : parts) {
        btCollisionShape* child = nullptr;
        switch (p.kind) {
            case Kind::Sphere:
                child = new btSphereShape(std::max(1e-4f, p.radius * s));
                break;
            case Kind::Box:
                child = MakeBox(glm::max(glm::abs(p.size * scale) * 0.5f, Vec3(1e-4f)));
                break;
            case Kind::Capsule:
                // Length and radius share one factor, unlike CapsuleCollider, because the part's
                // own rotation may turn its axis away from the object's y.
                child = MakeCapsule(std::max(1e-4f, p.radius * s), p.size.y * s);
                break;
        }
        comp->kids.emplace_back(child);
        btTransform t;
        // A default btTransform is uninitialised.
        t.setIdentity();
        Vec3 pos = p.position * scale;
        t.setOrigin(btVector3(pos.x, pos.y, pos.z));
        t.setRotation(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w));
        comp->addChildShape(t, child);
    }
    return comp;
}

btCollisionShape* MeshCollider::CreateShape(const Vec3& scale) const {
    if (!mesh || mesh->indices.size() < 3) return nullptr;
    auto data = std::make_unique<btTriangleMesh>();
    const auto& P = mesh->positions;
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        unsigned a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
        // A triangle naming a missing vertex is dropped and the others are kept.
        if (a >= P.size() || b >= P.size() || c >= P.size()) continue;
        Vec3 pa = P[a] * scale, pb = P[b] * scale, pc = P[c] * scale;
        // addTriangle copies the scaled corners, so later edits to the mesh don't reach this
        // shape.
        data->addTriangle({pa.x, pa.y, pa.z}, {pb.x, pb.y, pb.z}, {pc.x, pc.y, pc.z});
    }
    if (data->getNumTriangles() == 0) return nullptr;
    return new OwnedMeshShape(std::move(data));
}

}  // namespace eng
