/*
 * Builds textured quads for particles on the CPU and draws them one system at a time, since each
 * system has its own atlas cell and blend mode. The 3D path gathers its systems from the scene and
 * leaves out UI ones; the canvas path is handed a single system and an opacity. Both choose the
 * blend function before flushing, because queued quads are drawn with the state in force at the
 * flush.
 */
#include <cmath>

#include "platform/render/gl.h"
#include "platform/render/procedural.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_parts.h"
#include "platform/scene/particles.h"

// Particles: camera-facing quads in the 3D pass, canvas quads on the UI, each a
// cell of the particle atlas.
namespace eng::render {

void Renderer::DrawParticles3D(const Mat4& vp, const Vec3& right, const Vec3& up) {
    std::vector<ParticleSystem*> systems;
    for (GameObject* go : AllGameObjects())
        if (go->activeInHierarchy())
            if (auto* ps = go->GetComponent<ParticleSystem>();
                ps && ps->enabled() && ps->particleCount() && !ps->IsUi())
                systems.push_back(ps);
    if (systems.empty()) return;
    glEnable(GL_BLEND);
    // Without depth writes, a translucent quad cannot hide what is drawn behind it afterwards.
    glDepthMask(GL_FALSE);
    float cell = 1.f / static_cast<float>(ParticleLookCount());
    for (auto* ps : systems) {
        if (ps->blend == ParticleSystem::Blend::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        float u0 = static_cast<float>(ps->look) * cell;
        // The inset keeps samples off the neighbouring cells: with 4 looks, look 2 spans u from
        // 0.502 to 0.748.
        Vec4 uv(u0 + 0.002f, 0, u0 + cell - 0.002f, 1);
        for (auto& p : ps->particles()) {
            Vec3 c = ps->WorldPosition(p);
            float s = ps->SizeOf(p) * 0.5f;
            float a = p.rotation * kDeg2Rad;
            // Rotates both axes within their own plane, so the quad keeps its facing; at 90
            // degrees rr is up * s and uu is -right * s.
            Vec3 rr = (right * std::cos(a) + up * std::sin(a)) * s;
            Vec3 uu = (up * std::cos(a) - right * std::sin(a)) * s;
            Vec3 q[4] = {c - rr - uu, c + rr - uu, c + rr + uu, c - rr + uu};
            PushWorldQuad(worldVerts_, q, uv, ps->ColorOf(p));
            ++stats_.particles;
        }
        FlushWorld(particleTex_, vp);
    }
}

void Renderer::DrawUiParticles(ParticleSystem* ps, float alpha) {
    ++stats_.uiElements;
    float cell = 1.f / static_cast<float>(ParticleLookCount());
    float u0 = static_cast<float>(ps->look) * cell;
    if (ps->blend == ParticleSystem::Blend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Canvas quads are axis-aligned; rotation turns their corners in the plane.
    for (auto& p : ps->particles()) {
        Vec3 c = ps->WorldPosition(p);
        float h = ps->SizeOf(p) * 0.5f;
        Color col = ps->ColorOf(p);
        col.a *= alpha;
        float a = p.rotation * kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
        Vec2 corner[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        Vec2 uvs[4] = {{u0, 1}, {u0 + cell, 1}, {u0 + cell, 0}, {u0, 0}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            Vec2 q(c.x + corner[k].x * ca - corner[k].y * sa,
                   c.y + corner[k].x * sa + corner[k].y * ca);
            uiVerts_.insert(uiVerts_.end(),
                            {q.x, q.y, uvs[k].x, uvs[k].y, col.r, col.g, col.b, col.a});
        }
        ++stats_.particles;
    }
    FlushUi(particleTex_, 0);
    // Must follow the flush, or additive quads would blend normally. Alpha has its own factors so
    // coverage builds up: 0.5 over 0.5 gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace eng::render
