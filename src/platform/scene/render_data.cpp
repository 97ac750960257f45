/*
 * Produces the matrices and meshes that drawing needs, and passes on materials to be painted
 * early. Camera keeps one cached view-projection that both screen mappings go through, so a
 * projected point and a ray sent back through it agree. The mesh builders write normals straight
 * from each shape's formula, while RecalculateNormals rebuilds them from the triangles once
 * positions have moved. PaintAhead and TakePaintAhead share a short list that is emptied by taking
 * it.
 */
#include "platform/scene/render_data.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

namespace eng {

// Of two enabled cameras with equal depth the later one wins, since OnEnable compares with >=.
// Disabling the main camera leaves this empty until another is enabled.
Handle<Camera> Camera::main;
bool SceneDrawing::enabled = true;

// The own-rotation path uses world position and world scale, so parents still move and size the
// mesh while their rotation is replaced. Scale is multiplied in last and therefore acts on the
// vertices first, before the turn and the shift.
Mat4 MeshRenderer::DrawMatrix() const {
    const Transform* t = transform();
    if (!ownRotation) return t->localToWorldMatrix();
    Mat4 m = glm::translate(Mat4(1.f), t->position()) * glm::mat4_cast(drawnRotation);
    return glm::scale(m, t->lossyScale());
}

Mat4 Camera::ViewProjection(float aspect) const {
    // Reading the world matrix makes the pose version count every later move here
    // or above, so an unchanged version means an unchanged pose.
    transform()->localToWorldMatrix();
    ViewProjectionKey key{transform()->poseVersion(), aspect, fieldOfView, nearClip, farClip};
    // The flag is needed because a fresh key is all zeros and says nothing about whether a matrix
    // exists.
    if (viewProjectionMade_ && key == viewProjectionKey_) return viewProjection_;
    // World is left-handed (z forward); glm's LH helpers keep it that way.
    Vec3 eye = transform()->position();
    // lookAtLH wants a point to look at, not a direction, hence eye plus forward.
    Mat4 view = glm::lookAtLH(eye, eye + transform()->forward(), transform()->up());
    Mat4 proj = glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect, nearClip, farClip);
    viewProjection_ = proj * view;
    viewProjectionKey_ = key;
    viewProjectionMade_ = true;
    return viewProjection_;
}

// The z returned is c.w, the distance along the view axis: negative means the point is behind the
// camera, where x and y are mirrored. With w = 800, an ndc.x of 0.5 gives (0.25 + 0.5) * 800 =
// 600.
Vec3 Camera::WorldToScreenPoint(const Vec3& world, float w, float h) const {
    Vec4 c = ViewProjection(w / h) * Vec4(world, 1.f);
    // A point level with the eye has no projection, and dividing by a w near zero would blow up.
    if (std::fabs(c.w) < 1e-6f) return {0, 0, 0};
    Vec3 ndc = Vec3(c) / c.w;
    return {(ndc.x * 0.5f + 0.5f) * w, (ndc.y * 0.5f + 0.5f) * h, c.w};
}

bool Camera::ScreenPointToRay(Vec2 p, float w, float h, Vec3* origin, Vec3* direction) const {
    // Keeps a screen of zero size from dividing by zero here and in the aspect ratio.
    w = std::max(w, 1.f);
    h = std::max(h, 1.f);
    Mat4 inv = glm::inverse(ViewProjection(w / h));
    float nx = p.x / w * 2.f - 1.f, ny = p.y / h * 2.f - 1.f;
    // The projection is the _NO kind, with depth from -1 to 1, so these two points lie on the near
    // and far planes. Both need their own divide by w after the inverse.
    Vec4 a = inv * Vec4(nx, ny, -1.f, 1.f), b = inv * Vec4(nx, ny, 1.f, 1.f);
    // On failure neither output has been written.
    if (std::fabs(a.w) < 1e-9f || std::fabs(b.w) < 1e-9f) return false;
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    *origin = pa;
    *direction = glm::normalize(pb - pa);
    return true;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec3 a = positions[indices[i]], b = positions[indices[i + 1]],
             c = positions[indices[i + 2]];
        // Left unnormalised on purpose: its length is twice the triangle's area, so large faces
        // weigh more at shared vertices. Legs of 2 and 3 at a right angle add a length of 6, legs
        // of 1 and 1 only 1.
        Vec3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
    }
    for (auto& n : normals) {
        float l = glm::length(n);
        // Vertices used by no triangle, or only by flat ones, get an upward normal instead of a
        // division by zero.
        n = l > 1e-8f ? n / l : Vec3(0, 1, 0);
    }
    ++version;
}

MeshRef Mesh::Box(Vec3 s) {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    Vec3 h = s * 0.5f;
    const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Faces share no vertices, 24 in all, so that each keeps its own flat normal and full picture.
    for (const Vec3& nn : n) {
        // The helper axis must not be parallel to the normal, or the cross product below would be
        // zero.
        Vec3 u = std::fabs(nn.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(nn, u);
        auto base = static_cast<unsigned>(m->positions.size());
        for (int k = 0; k < 4; ++k) {
            float a = (k == 1 || k == 2) ? 1.f : -1.f, b = (k >= 2) ? 1.f : -1.f;
            // Corners are built on a cube from -1 to 1 and then stretched: size (2, 4, 6) puts the
            // first corner at (1, -2, -3).
            m->positions.push_back((nn + u * a + v * b) * h);
            m->normals.push_back(nn);
            m->uvs.push_back({a * 0.5f + 0.5f, b * 0.5f + 0.5f});
        }
        // Same winding as every builder: cross(b - a, c - a) points outwards, as
        // RecalculateNormals assumes (clockwise on screen in the left-handed view).
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

MeshRef Mesh::Sphere(float r, int slices, int stacks) {
    auto m = std::make_shared<Mesh>();
    m->name = "sphere";
    for (int i = 0; i <= stacks; ++i) {
        float v = static_cast<float>(i) / stacks, phi = v * 3.14159265f;
        // One column more than slices: the last repeats the first position with u = 1, so the
        // picture closes without running backwards across the seam.
        for (int j = 0; j <= slices; ++j) {
            float u = static_cast<float>(j) / slices, th = u * 6.2831853f;
            Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            m->positions.push_back(n * r);
            m->normals.push_back(n);
            m->uvs.push_back({u, v});
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // b is the vertex one row below a. With 24 slices a row holds 25, so i = 1, j = 2
            // gives a = 27 and b = 52.
            unsigned a = i * (slices + 1) + j, b = a + slices + 1;
            m->indices.insert(m->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return m;
}

MeshRef Mesh::Torus(float R, float r, int major, int minor) {
    auto m = std::make_shared<Mesh>();
    m->name = "torus";
    // Both loops include their end value, repeating the seam vertices in each direction for the
    // uvs.
    for (int i = 0; i <= major; ++i) {
        float u = static_cast<float>(i) / major * 6.2831853f;
        Vec3 c(std::cos(u) * R, 0, std::sin(u) * R);
        Vec3 out(std::cos(u), 0, std::sin(u));
        for (int j = 0; j <= minor; ++j) {
            float v = static_cast<float>(j) / minor * 6.2831853f;
            Vec3 n = out * std::cos(v) + Vec3(0, 1, 0) * std::sin(v);
            m->positions.push_back(c + n * r);
            m->normals.push_back(n);
            m->uvs.push_back({static_cast<float>(i) / major, static_cast<float>(j) / minor});
        }
    }
    for (int i = 0; i < major; ++i)
        for (int j = 0; j < minor; ++j) {
            unsigned a = i * (minor + 1) + j, b = a + minor + 1;
            m->indices.insert(m->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return m;
}

MeshRef Mesh::Cylinder(float r, float h, int slices) {
    auto m = std::make_shared<Mesh>();
    m->name = "cylinder";
    for (int j = 0; j <= slices; ++j) {
        float th = static_cast<float>(j) / slices * 6.2831853f;
        Vec3 n(std::cos(th), 0, std::sin(th));
        for (float y : {-h / 2, h / 2}) {
            m->positions.push_back(n * r + Vec3(0, y, 0));
            m->normals.push_back(n);
            m->uvs.push_back({static_cast<float>(j) / slices, y > 0 ? 1.f : 0.f});
        }
    }
    for (int j = 0; j < slices; ++j) {
        // Vertices come in pairs, bottom then top, so even indices lie on the lower rim and b is
        // the next pair's bottom. Only the side wall is built.
        unsigned a = j * 2, b = a + 2;
        m->indices.insert(m->indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
    return m;
}

MeshRef Mesh::Plane(float w, float d) {
    auto m = std::make_shared<Mesh>();
    m->name = "plane";
    m->positions = {{-w / 2, 0, -d / 2}, {w / 2, 0, -d / 2}, {w / 2, 0, d / 2}, {-w / 2, 0, d / 2}};
    m->normals.assign(4, Vec3(0, 1, 0));
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->indices = {0, 2, 1, 0, 3, 2};
    return m;
}

namespace {
std::vector<MaterialRef> g_paintAhead;
}

void PaintAhead(const MaterialRef& m) {
    // Without a renderer nobody takes them: a long headless run must not gather them.
    constexpr size_t kKeep = 16;
    if (!m || m->texture.empty()) return;
    // At 16 entries the oldest makes room, so the newest requests survive.
    if (g_paintAhead.size() == kKeep) g_paintAhead.erase(g_paintAhead.begin());
    g_paintAhead.push_back(m);
}

std::vector<MaterialRef> TakePaintAhead() {
    // Moves the list out and leaves an empty one, so a request is handed over once.
    return std::exchange(g_paintAhead, {});
}

bool PaintAheadWaiting() {
    return !g_paintAhead.empty();
}

}  // namespace eng
