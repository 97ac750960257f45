#include "platform/physics/cloth.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace eng {

void Cloth::OnEnable() {
    // A run whose cloths never step (nothing draws them) never builds them either;
    // one switched on later is built at its first step.
    if (simulated)
        Build();
    else
        built_ = false;
    if (Scene* s = gameObject()->scene()) PhysicsWorld::Of(s)->RegisterCloth(this);
}

void Cloth::OnDisable() {
    if (Scene* s = gameObject()->scene())
        if (auto* w = s->GetSystem<PhysicsWorld>()) w->UnregisterCloth(this);
}

void Cloth::Build() {
    auto* mf = GetComponent<MeshFilter>();
    pos_.clear();
    prev_.clear();
    local_.clear();
    invMass_.clear();
    free_.clear();
    edges_.clear();
    built_ = false;
    if (!mf || !mf->mesh) return;
    const Mesh& m = *mf->mesh;
    local_ = m.positions;
    for (size_t i = 0; i < local_.size(); ++i) {
        Vec3 w = transform()->TransformPoint(local_[i]);
        pos_.push_back(w);
        prev_.push_back(w);
        float c = i < coefficients.size() ? coefficients[i] : 1.f;
        invMass_.push_back(c > 0.f ? 1.f : 0.f);
        if (c > 0.f) free_.push_back(static_cast<int>(i));
    }
    // Every triangle edge once, in a stable order.
    std::set<std::pair<int, int>> seen;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            int a = static_cast<int>(m.indices[t + k]),
                b = static_cast<int>(m.indices[t + (k + 1) % 3]);
            if (a > b) std::swap(a, b);
            if (a == b || !seen.insert({a, b}).second) continue;
            edges_.push_back({a, b, glm::length(local_[a] - local_[b])});
        }
    built_ = true;
}

void Cloth::Simulate(float dt, const Vec3& gravity) {
    if (!built_) Build();
    if (!built_ || dt <= 0.f) return;
    Vec3 acc = externalAcceleration + (useGravity ? gravity : Vec3(0.f));
    float keep = std::max(0.f, 1.f - damping * dt);
    Mat4 toWorld = transform()->localToWorldMatrix();
    Vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < pos_.size(); ++i) {
        if (invMass_[i] == 0.f) {
            // Pinned particles follow the object.
            pos_[i] = prev_[i] = Vec3(toWorld * Vec4(local_[i], 1.f));
        } else {
            Vec3 v = (pos_[i] - prev_[i]) * keep;
            prev_[i] = pos_[i];
            pos_[i] += v + acc * dt * dt;
        }
        lo = glm::min(lo, pos_[i]);
        hi = glm::max(hi, pos_[i]);
    }
    // The edges keep every particle within this box grown by the longest edge's
    // stretch; a generous margin lets only colliders near the cloth take part.
    // Colliders as world-space capsules (a sphere is a capsule of length 0).
    struct Cap {
        Vec3 a, b;
        float r;
    };
    std::vector<Cap> caps;
    for (auto& p : pairs_) {
        SphereCollider* s1 = p.first.get();
        if (!s1 || !s1->isActiveAndEnabled()) continue;
        SphereCollider* s2 = p.second.get();
        Cap c{s1->WorldCenter(), s1->WorldCenter(), s1->WorldRadius() + thickness};
        if (s2 && s2->isActiveAndEnabled()) {
            c.b = s2->WorldCenter();
            c.r = std::max(c.r, s2->WorldRadius() + thickness);
        }
        // Far from the cloth (a ball in the player's hands, on the floor): no test at all.
        Vec3 capLo = glm::min(c.a, c.b) - Vec3(c.r), capHi = glm::max(c.a, c.b) + Vec3(c.r);
        Vec3 margin(0.25f);
        if (glm::any(glm::lessThan(capHi, lo - margin)) ||
            glm::any(glm::greaterThan(capLo, hi + margin)))
            continue;
        caps.push_back(c);
    }
    float k = std::clamp(stretchingStiffness, 0.f, 1.f);
    std::vector<char>& pushed = pushedMask_;
    pushed.assign(pos_.size(), 0);
    for (int it = 0; it < std::max(1, solverIterations); ++it) {
        for (auto& e : edges_) {
            float wa = invMass_[e.a], wb = invMass_[e.b];
            if (wa + wb == 0.f) continue;
            Vec3 d = pos_[e.b] - pos_[e.a];
            float len = glm::length(d);
            if (len < 1e-7f) continue;
            Vec3 corr = d * ((len - e.rest) / len * k / (wa + wb));
            pos_[e.a] += corr * wa;
            pos_[e.b] -= corr * wb;
        }
        for (auto& c : caps) {
            Vec3 ab = c.b - c.a;
            float l2 = glm::dot(ab, ab), r2 = c.r * c.r;
            for (int i : free_) {
                Vec3 ap = pos_[i] - c.a;
                float t = l2 > 1e-12f ? std::clamp(glm::dot(ap, ab) / l2, 0.f, 1.f) : 0.f;
                Vec3 q = c.a + ab * t;
                Vec3 d = pos_[i] - q;
                // Most particles are clear of the ball: no square root for them.
                if (glm::dot(d, d) >= r2) continue;
                float dist = glm::length(d);
                if (dist >= c.r) continue;
                Vec3 n = dist > 1e-7f ? d / dist : Vec3(0, -1, 0);
                pos_[i] = q + n * c.r;
                pushed[i] = 1;
            }
        }
    }
    pushed_ = caps.empty() ? 0 : static_cast<int>(std::count(pushed.begin(), pushed.end(), 1));
    WriteMesh();
}

void Cloth::WriteMesh() {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->mesh || mf->mesh->positions.size() != pos_.size()) return;
    Mat4 toLocal = transform()->worldToLocalMatrix();
    for (size_t i = 0; i < pos_.size(); ++i)
        mf->mesh->positions[i] = Vec3(toLocal * Vec4(pos_[i], 1.f));
    mf->mesh->RecalculateNormals();
}

}  // namespace eng
