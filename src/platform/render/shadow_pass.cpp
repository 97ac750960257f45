#include <algorithm>
#include <cmath>

#include "platform/render/gl.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_parts.h"

// Shadows: a soft blob on the ground under each caster, wider and fainter the higher it is.
namespace eng::render {

void Renderer::DrawShadows(const std::vector<DrawItem>& casters, const Mat4& vp, float groundY) {
    if (casters.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    worldVerts_.clear();
    for (auto& it : casters) {
        Vec3 c = Vec3(it.model[3]);
        float h = c.y - groundY;
        if (h < -0.05f) continue;
        Vec3 s = it.go->transform()->lossyScale();
        float r = it.gpu->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        // Higher objects cast a wider, fainter blob.
        float size = r * (1.15f + 0.12f * h);
        float a = 0.55f * std::clamp(1.f - h / 5.f, 0.12f, 1.f);
        float y = groundY + 0.004f;
        Vec3 q[4] = {{c.x - size, y, c.z - size},
                     {c.x + size, y, c.z - size},
                     {c.x + size, y, c.z + size},
                     {c.x - size, y, c.z + size}};
        PushWorldQuad(worldVerts_, q, {0, 0, 1, 1}, {1, 1, 1, a});
    }
    FlushWorld(shadowTex_, vp);
}

}  // namespace eng::render
