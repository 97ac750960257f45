/*
 * Draws the active scene into the framebuffer bound on entry, keeping GPU copies of meshes between
 * frames and refreshing them when a mesh's version changes. DrawScene sorts renderers into lists,
 * bakes the pictures they lack, then draws list by list. When view and light have rested, unmoving
 * opaque objects and their shadows are copied from a stored layer and the rest is drawn over it.
 * The steps share GL state (blending, depth writes, bound program), so their order matters. Upload
 * must run on a mesh before UploadLines, which reads the same vertex buffer.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/physics/physics.h"
#include "platform/render/gl.h"
#include "platform/render/procedural.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_parts.h"

// The 3D pass: meshes uploaded, opaque ones front to back, then the shadow
// blobs, transparent ones back to front, nets as strings and the particles.
namespace eng::render {

// Entries are keyed by the mesh's address, and the weak reference tells whether that address still
// means the same mesh. The returned pointer is kept in draw items while later meshes are added, so
// meshes_ must not move its entries.
Renderer::GpuMesh* Renderer::Upload(const std::shared_ptr<Mesh>& m) {
    GpuMesh& g = meshes_[m.get()];
    if (g.source.lock() != m) {
        // A new mesh, or a new one at the address of a freed one: start clean.
        g.source = m;
        // ~0u stands for "nothing uploaded": it fails the version test below and forces the index
        // buffer to be filled even if the old mesh had as many indices.
        g.version = ~0u;
        g.lineVersion = ~0u;
    }
    // Stamped before the early return, so an unchanged mesh also counts as used in this frame.
    g.lastUsed = frame_;
    if (g.version == m->version && g.vao) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        FloatAttributes({3, 3, 2});  // position, normal, uv
    }
    size_t n = m->positions.size();
    // Eight floats per vertex, so 100 vertices take 800 floats. A missing normal becomes straight
    // up and a missing uv becomes zero, which lets the arrays be shorter than the positions.
    uploadVerts_.assign(n * 8, 0.f);
    float r2 = 0;
    // The bounds start inside out so that the first vertex replaces both; with no vertices they
    // would stay so, hence the zero fallback after the loop.
    Vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &uploadVerts_[i * 8];
        const Vec3& p = m->positions[i];
        Vec3 nn = i < m->normals.size() ? m->normals[i] : Vec3(0, 1, 0);
        Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2(0);
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x,
        v[7] = uv.y;
        // Squared distance from the mesh's own origin, not from the centre of its bounds; the root
        // is taken once at the end.
        r2 = std::max(r2, glm::dot(p, p));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    g.extent = n ? hi - lo : Vec3(0);
    g.lo = n ? lo : Vec3(0);
    g.hi = n ? hi : Vec3(0);
    // Only whole triangles whose indices exist are drawn; a damaged mesh draws what is sound.
    std::vector<unsigned> idx;
    idx.reserve(m->indices.size());
    // An incomplete last triangle is ignored: 7 indices give two triangles and the seventh is
    // dropped.
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
        if (m->indices[i] < n && m->indices[i + 1] < n && m->indices[i + 2] < n)
            idx.insert(idx.end(), {m->indices[i], m->indices[i + 1], m->indices[i + 2]});
    // The element buffer binding belongs to the bound VAO, so this VAO has to be bound before the
    // index buffer is, or another mesh's VAO would be changed.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    auto vbytes = static_cast<GLsizeiptr>(uploadVerts_.size() * sizeof(float));
    // With an unchanged vertex count the storage already has the right size and is overwritten in
    // place, which suits a cloth that moves every step.
    if (n == g.vertexCount)
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, uploadVerts_.data());
    else
        glBufferData(GL_ARRAY_BUFFER, vbytes, uploadVerts_.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (idx.size() != g.indexCount || g.version == ~0u)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)), idx.data(),
                     GL_STATIC_DRAW);
    g.vertexCount = n;
    g.indexCount = idx.size();
    g.count = static_cast<int>(idx.size());
    g.radius = std::sqrt(r2);
    g.version = m->version;
    ++stats_.uploads;
    return &g;
}

// Builds a second VAO over the mesh's vertex buffer with its own index list of lines, so moved
// vertices reach the strings without another upload.
void Renderer::UploadLines(GpuMesh& g, const Mesh& m) {
    if (g.lineVersion == m.version && g.lineVao) return;
    // The strings of a net are the edges of its mesh; positions come from the mesh
    // buffer. A cloth moves its vertices every step, its triangles never: the
    // strings are found again only when the triangles change.
    size_t n = m.positions.size();
    // Recorded before the triangle comparison, so further calls for this version stop at the first
    // test instead of comparing whole index lists.
    g.lineVersion = m.version;
    if (g.lineVao && g.lineVertexCount == n && g.lineTriangles == m.indices) return;
    g.lineTriangles = m.indices;
    g.lineVertexCount = n;
    // Each edge is stored with its smaller index first, so one shared by two triangles is kept
    // once: triangles 0 1 2 and 0 2 3 give five edges, not six, and ten indices.
    std::set<std::pair<unsigned, unsigned>> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            unsigned a = m.indices[i + k], b = m.indices[i + (k + 1) % 3];
            // Bad indices are dropped edge by edge here, while Upload drops the whole triangle.
            if (a >= n || b >= n) continue;
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    std::vector<unsigned> idx;
    for (auto& [a, b] : edges) idx.insert(idx.end(), {a, b});
    if (!g.lineVao) {
        glGenVertexArrays(1, &g.lineVao);
        glGenBuffers(1, &g.lineIbo);
    }
    glBindVertexArray(g.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glEnableVertexAttribArray(0);
    // Only the position is read; the stride of eight floats steps over the normal and uv that
    // Upload interleaves.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(0));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.lineIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)),
                 idx.data(), GL_STATIC_DRAW);
    g.lineCount = static_cast<int>(idx.size());
}

// ---- 3D scene ------------------------------------------------------------------------------

void Renderer::DrawScene(int width, int height) {
    Camera* cam = Camera::main.get();
    if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
    Color bg = cam ? cam->background : Color{0.06f, 0.07f, 0.12f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    // glClear leaves depth untouched while depth writes are masked, so the mask is opened before
    // any clear below.
    glDepthMask(GL_TRUE);
    layered_ = false;
    MarkAllDrawn();
    if (!cam) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without a camera the stillness records and the layer are dropped, and both are built up
        // anew once a camera returns.
        tracked_.clear();
        FreeLayer();
        return;
    }

    float aspect = static_cast<float>(width) / static_cast<float>(height);
    Mat4 vp = cam->ViewProjection(aspect);
    Vec3 eye = cam->transform()->position();
    Vec3 fwd = cam->transform()->forward();

    Light* light = nullptr;
    std::vector<DrawItem> opaque, transparent, strings, casters;
    float groundY = 0;
    bool groundFound = false;
    for (GameObject* go : AllGameObjects()) {
        if (!go->activeInHierarchy()) continue;
        // The first enabled light met in the object list lights the whole scene; later ones are
        // ignored.
        if (!light)
            if (auto* l = go->GetComponent<Light>(); l && l->enabled()) light = l;
        auto* mr = go->GetComponent<MeshRenderer>();
        if (!mr || !mr->enabled()) continue;
        auto* mf = go->GetComponent<MeshFilter>();
        if (!mf || !mf->mesh || mf->mesh->positions.empty()) continue;
        GpuMesh* g = Upload(mf->mesh);
        DrawItem it{go, mr, mf->mesh.get(), g, mr->DrawMatrix(), 0};
        Vec3 c = Vec3(it.model[3]);
        // Distance along the view direction, not the straight-line distance: looking along z from
        // the origin, an object at (3, 0, 4) gets 4, not 5. It is negative behind the eye.
        it.depth = glm::dot(c - eye, fwd);
        const Material* mat = mr->material.get();
        if (mat && mat->shadowFloor && !groundFound) {
            groundY = c.y;
            groundFound = true;
        }
        // A large surface that never moves (no body) and is lit takes the cheaper path.
        Vec3 ext = g->extent * glm::abs(go->transform()->lossyScale());
        // The mesh's own extent times the object's scale, rotation left out: a unit cube scaled by
        // 10 on one axis has size 10 and passes the limit of 4.
        float size = std::max({ext.x, ext.y, ext.z});
        it.flat = mat && !mat->unlit && size > 4.f && !go->GetComponent<Rigidbody>();
        if (mat && mat->edges)
            strings.push_back(it);
        else if (mat && (mat->transparent || mat->color.a < 0.999f))
            transparent.push_back(it);
        else
            opaque.push_back(it);
        // Casting is independent of the list chosen above, so an item may be both in one of those
        // lists and here, as a separate copy.
        if (mr->castShadow) casters.push_back(it);
    }

    // Missing pictures are gathered first and baked in one call before drawing starts. A material
    // used by two objects can appear twice. Strings are left out because they are drawn in plain
    // colour.
    std::vector<const Material*> fresh;
    for (auto* list : {&opaque, &transparent})
        for (auto& it : *list)
            if (const Material* m = it.mr->material.get();
                m && !m->texture.empty() && !textures_.count(MaterialKey(*m)))
                fresh.push_back(m);
    if (!fresh.empty()) BakeMaterialTextures(fresh);

    Vec3 lightDir = light ? light->transform()->forward() : glm::normalize(Vec3(0.3f, -1.f, 0.45f));
    Color lc = light ? light->color : Color{1, 0.97f, 0.9f, 1};
    float li = light ? light->intensity : 1.f;
    Color amb = light ? light->ambient : Color{0.35f, 0.35f, 0.4f, 1};

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // Points from the surface to the light and must have unit length, since the shaders use it in
    // dot products without normalising it.
    Vec3 toLight = -glm::normalize(lightDir);
    // The scene's light, for each program (and for one linked during the frame).
    auto lightUp = [&](Program& p) {
        glUseProgram(p.id);
        glUniform3f(p.U("uToLight"), toLight.x, toLight.y, toLight.z);
        glUniform3f(p.U("uLightColor"), lc.r * li, lc.g * li, lc.b * li);
        glUniform3f(p.U("uAmbient"), amb.r, amb.g, amb.b);
        glUniform3f(p.U("uEye"), eye.x, eye.y, eye.z);
        // The fog takes the background colour, so distant surfaces fade into the cleared sky. Its
        // fourth component is the density: at 100 units the haze is 1 - exp(-0.6), about 0.45, and
        // the shaders cap it at 0.6, reached near 153 units.
        glUniform4f(p.U("uFog"), bg.r, bg.g, bg.b, 0.006f);
        glUniform1i(p.U("uTex"), 0);
    };
    for (Program* p : {&flat_[0], &unlit_[0], &mesh_[0], &flat_[1], &unlit_[1], &mesh_[1]})
        if (p->id) lightUp(*p);
    glActiveTexture(GL_TEXTURE0);
    Program* current = nullptr;

    auto draw = [&](const DrawItem& it) {
        static const Material kDefault{"default", {0.8f, 0.8f, 0.8f, 1}, "", false,
                                       false,     {0, 0, 0, 1}};
        const Material& mat = it.mr->material ? *it.mr->material : kDefault;
        unsigned tex = MaterialTexture(mat);
        int t = tex ? 1 : 0;
        Program& prog = mat.unlit ? unlit_[t] : it.flat ? flat_[t] : mesh_[t];
        // A program may still be unlinked at its first use; it missed the loop above, so it gets
        // the light here. If linking fails, the item is left out.
        if (!prog.id) {
            if (!Linked(prog)) return;
            lightUp(prog);
        }
        if (&prog != current) {
            glUseProgram(prog.id);
            current = &prog;
        }
        Mat4 mvp = vp * it.model;
        // The inverse transpose keeps normals perpendicular under uneven scale: stretched by 2
        // along x, a normal (1, 1, 0) becomes (0.5, 1, 0), where the model matrix would give (2,
        // 1, 0).
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
        glUniformMatrix4fv(prog.U("uMVP"), 1, GL_FALSE, &mvp[0][0]);
        glUniformMatrix4fv(prog.U("uModel"), 1, GL_FALSE, &it.model[0][0]);
        glUniformMatrix3fv(prog.U("uNormalMat"), 1, GL_FALSE, &nm[0][0]);
        Color c = mat.color;
        // White leaves the picture's own colours unchanged in the shader's product, while the
        // material's alpha still applies.
        if (tex && !MaterialTextureTinted(mat.texture)) c = {1, 1, 1, mat.color.a};
        glUniform4f(prog.U("uColor"), c.r, c.g, c.b, c.a);
        glUniform1f(prog.U("uSpec"), mat.shine);
        // A tiled picture repeats once per tile of surface, whatever the mesh's size.
        Vec2 uvScale(1);
        // With tiles of 3 by 3, a surface 10 wide, 4 deep and 1 high repeats round(10 / 3) = 3
        // times across and, as round(1 / 3) is 0, once upwards. A zero tile size skips the
        // division.
        if (mat.tileSize.x > 0 && mat.tileSize.y > 0) {
            Vec3 ls = it.go->transform()->lossyScale();
            Vec3 ext = it.gpu->extent * glm::abs(ls);
            uvScale = Vec2(std::max(1.f, std::round(std::max(ext.x, ext.z) / mat.tileSize.x)),
                           std::max(1.f, std::round(ext.y / mat.tileSize.y)));
        }
        glUniform2f(prog.U("uUvScale"), uvScale.x, uvScale.y);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex_);
        glBindVertexArray(it.gpu->vao);
        glDrawElements(GL_TRIANGLES, it.gpu->count, GL_UNSIGNED_INT, nullptr);
        ++stats_.meshes;
    };

    glDisable(GL_BLEND);
    // Front to back: what is hidden behind a nearer surface fails the depth test
    // before its pixels are shaded.
    auto nearFirst = [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; };
    std::stable_sort(opaque.begin(), opaque.end(), nearFirst);
    // Under a camera at rest for two frames, what stood still as long comes from the layer.
    int target = 0;
    // Remembered because filling the layer draws into another framebuffer, and the copy below has
    // to come back to this one.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    ViewState view{vp,      eye,   toLight, {lc.r * li, lc.g * li, lc.b * li, 1}, amb, bg,
                   groundY, width, height};
    // The first frame with a new view counts 0, the next equal one 1, the third 2, which is when
    // the layer may be used. The view includes light, background, ground height and size, so a
    // change in any of them restarts the count.
    viewStillFrames_ = view == lastView_ ? viewStillFrames_ + 1 : 0;
    lastView_ = view;
    std::vector<DrawItem> still, stillCasters, movingCasters;
    if (stillLayer && LayerFitsTarget()) SplitStill(opaque, &still);
    for (DrawItem& c : casters) {
        auto t = tracked_.find(c.go);
        // The record must have been stamped in this frame; one left from an earlier frame makes
        // the caster count as moving.
        c.still = t != tracked_.end() && t->second.seen == frame_ && t->second.stillFrames >= 2;
        (c.still ? stillCasters : movingCasters).push_back(c);
    }
    if (viewStillFrames_ >= 2 && !still.empty()) {
        std::vector<std::pair<const GameObject*, StillState>> items;
        for (const DrawItem& it : still) items.emplace_back(it.go, tracked_[it.go].state);
        if (!layer_.valid || !(layer_.view == view) || layer_.items != items) {
            // Cleared before the attempt, so if the layer cannot be set up the frame falls through
            // to being drawn whole.
            layer_.valid = false;
            if (EnsureLayer(width, height)) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                for (auto& it : still) draw(it);
                // Their shadows too: blended over what is under them, as in a frame drawn whole.
                DrawShadows(stillCasters, vp, groundY);
                // Opaque items are drawn again after this, so blending and depth writes are set
                // back after the shadows, and the program is forgotten so that the next draw binds
                // its own.
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                current = nullptr;
                layer_.valid = true;
                layer_.view = view;
                layer_.items = std::move(items);
                ++layer_.generation;
            }
        }
        if (layer_.valid) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, layer_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<unsigned>(target));
            // Depth is copied along with colour, so moving objects are still hidden by unmoving
            // ones in front. The copy covers the whole frame, which is why this path needs no
            // clear.
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                              GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(target));
            layered_ = stats_.layered = true;
            // Bounds turned inside out hold nothing yet; the items drawn over the layer are
            // reported through MarkDrawn below.
            dirty_ = {1e9f, 1e9f, -1e9f, -1e9f};
        }
    }
    if (!layered_) {
        // A frame drawn whole ends the layer's use, so it is filled afresh before it is next
        // copied.
        layer_.valid = false;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (auto& it : opaque) {
        if (layered_ && it.still) continue;
        draw(it);
        if (layered_) MarkDrawn(vp * it.model, it.gpu->lo, it.gpu->hi);
    }

    // Shadows of still casters are already in the layer; blending them a second time would darken
    // them.
    DrawShadows(layered_ ? movingCasters : casters, vp, groundY);

    // Transparent materials back to front, without writing depth.
    current = nullptr;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth testing stays on, so opaque surfaces still hide transparent ones. The strings below
    // are drawn with this same state.
    glDepthMask(GL_FALSE);
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    for (auto& it : transparent) {
        draw(it);
        if (layered_) MarkDrawn(vp * it.model, it.gpu->lo, it.gpu->hi);
    }

    // Edge materials: their mesh edges as strings.
    if (!strings.empty()) {
        glUseProgram(line_.id);
        for (auto& it : strings) {
            UploadLines(*it.gpu, *it.mesh);
            Mat4 mvp = vp * it.model;
            Color c = it.mr->material->color;
            glUniformMatrix4fv(line_.U("uMVP"), 1, GL_FALSE, &mvp[0][0]);
            glUniform4f(line_.U("uColor"), c.r, c.g, c.b, c.a);
            glBindVertexArray(it.gpu->lineVao);
            glDrawElements(GL_LINES, it.gpu->lineCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.meshes;
            if (layered_) MarkDrawn(mvp, it.gpu->lo, it.gpu->hi);
        }
    }

    Vec3 right = cam->transform()->right(), up = cam->transform()->up();
    DrawParticles3D(vp, right, up);
    // Depth writes are opened again and depth testing ends for whatever is drawn next; blending is
    // left on.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace eng::render
