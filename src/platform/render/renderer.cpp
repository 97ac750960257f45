#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <initializer_list>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/log.h"
#include "platform/render/gl.h"
#include "platform/render/procedural.h"
#include "platform/render/renderer_parts.h"
#include "platform/render/shaders.h"

// The renderer's life (programs and shared pictures made, warmed up, freed) and
// the frame's order of passes; each pass is a file of its own: scene_pass.cpp,
// shadow_pass.cpp, particle_pass.cpp, ui_pass.cpp, text_pass.cpp, and the
// pictures' upload in textures.cpp, the programs' sources in shaders.cpp.
namespace eng::render {

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Letters DejaVu lacks (Chinese, Japanese, Korean names): Debian's fonts-droid-fallback.
const char* kFallbackFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

}  // namespace

// Describes interleaved float attributes 0, 1, 2, ... of the bound VAO and
// buffer: `sizes` holds the float count of each, the stride is their sum.
void FloatAttributes(std::initializer_list<int> sizes) {
    int stride = 0;
    for (int n : sizes) stride += n;
    unsigned index = 0;
    int offset = 0;
    for (int n : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE,
                              stride * static_cast<int>(sizeof(float)),
                              reinterpret_cast<void*>(static_cast<size_t>(offset) * sizeof(float)));
        ++index;
        offset += n;
    }
}

// Painting a venue's pictures borrows tens of megabytes for a moment (float
// canvases, the pictures before upload); the C library keeps freed blocks for
// later, so they are handed back to the system once the pictures are up (the
// font atlases' copies at the next clean-up).
void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void PushWorldQuad(std::vector<float>& out, const Vec3 corners[4], const Vec4& uv, const Color& c) {
    const Vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        const Vec3& p = corners[k];
        out.insert(out.end(), {p.x, p.y, p.z, uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a});
    }
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
    for (auto& [k, f] : prebaked_)
        if (f.valid()) f.wait();
    if (!ready_) return;
    FreeLayer();
    for (auto& [k, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        if (g.lineVao) {
            glDeleteVertexArrays(1, &g.lineVao);
            glDeleteBuffers(1, &g.lineVbo);
            glDeleteBuffers(1, &g.lineIbo);
        }
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t);
    for (auto& [k, t] : sprites_) glDeleteTextures(1, &t);
    for (auto& [k, t] : runtimeTextures_) glDeleteTextures(1, &t.id);
    for (auto& [k, a] : font_.atlases())
        for (unsigned t : {a->texture, a->staleTexture})
            if (t) glDeleteTextures(1, &t);
    unsigned texs[] = {whiteTex_, shadowTex_, particleTex_};
    glDeleteTextures(3, texs);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &ptVao_);
    glDeleteBuffers(1, &ptVbo_);
    for (Program* p : {&particle_, &line_}) glDeleteProgram(p->id);
    for (int t = 0; t < 2; ++t)
        for (Program* p : {&mesh_[t], &unlit_[t], &flat_[t]}) glDeleteProgram(p->id);
    for (Program& p : ui_) glDeleteProgram(p.id);
    if (warmVao_) {
        glDeleteVertexArrays(1, &warmVao_);
        unsigned bufs[] = {warmVbo_, warmIbo_};
        glDeleteBuffers(2, bufs);
        unsigned texs2[] = {warmTileTex_, warmClampTex_, warmTile565Tex_, warmClamp565Tex_};
        glDeleteTextures(4, texs2);
    }
}

void Renderer::StartPainting() {
    if (!icons_) icons_ = PaintIconsAhead(128, kPaintLaunch == std::launch::async ? 3 : 0);
}

bool Renderer::Init(std::string* error) {
    StartPainting();
    for (int t = 0; t < 2; ++t) {
        if (!(mesh_[t].id = LinkProgram(shaders::kMeshVs, shaders::MeshFs(t).c_str(), error)))
            return false;
        if (!(flat_[t].id = LinkProgram(shaders::kFlatVs, shaders::FlatFs(t).c_str(), error)))
            return false;
        // Each linked program costs a software driver about half a megabyte: the ones
        // a session may never draw with (unlit marks, radial fills) wait for their
        // first use. A scene's first frame with one compiles its variants anyway.
        unlit_[t].vs = shaders::kMeshVs;
        unlit_[t].fs = shaders::UnlitFs(t);
    }
    for (int k = 0; k < kUiPrograms; ++k) {
        if (k == 3) continue;  // text is never cut radially (see UseUi): no program for it
        ui_[k].vs = shaders::kUiVs;
        ui_[k].fs = shaders::UiFs(k / 2, k % 2 != 0);
        if (k % 2 == 0 && !(ui_[k].id = LinkProgram(shaders::kUiVs, ui_[k].fs.c_str(), error)))
            return false;
    }
    if (!(particle_.id = LinkProgram(shaders::kWorldVs, shaders::kWorldFs, error))) return false;
    if (!(line_.id = LinkProgram(shaders::kLineVs, shaders::kLineFs, error))) return false;
    if (!post_.Init(error)) return false;
    ReleaseShaderCompiler();

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    FloatAttributes({2, 2, 4});  // position, uv, colour

    glGenVertexArrays(1, &ptVao_);
    glGenBuffers(1, &ptVbo_);
    glBindVertexArray(ptVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ptVbo_);
    FloatAttributes({3, 2, 4});  // position, uv, colour
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTex_ = MakeTexture(1, 1, white, false, false);
    Picture blob = ShadowBlob(64);
    shadowTex_ = MakeTexture(blob.width, blob.height, blob.rgba.data(), false, true);
    Picture atlas = ParticleAtlas(64);
    particleTex_ = MakeTexture(atlas.width, atlas.height, atlas.rgba.data(), false, true);

    std::string ferr;
    fontOk_ = font_.Load(kFontPath, &ferr);
    if (!fontOk_)
        Log::Warning("texts will not be drawn: " + ferr);
    else if (!font_.LoadFallback(kFallbackFontPath, &ferr))
        Log::Info("letters DejaVu lacks show as a box: " + ferr);
    ready_ = true;
    return true;
}

// A software driver compiles a shader variant for each program, framebuffer format,
// blending, depth and texture sampling it first meets, tens of milliseconds each,
// on the thread that draws. These are the ones a 3D scene meets, met here one a
// call on a tiny triangle in the target bound by the caller, so that a venue's
// first frame finds them made.
bool Renderer::WarmUpStep() {
    if (!ready_) return false;
    if (!warmVao_) {
        const float tri[] = {-1, -1, 0, 0, 0,  1, 0, 0, 3, -1, 0, 0,
                             0,  1,  1, 0, -1, 3, 0, 0, 0, 1,  0, 1};
        const unsigned idx[] = {0, 1, 2};
        glGenVertexArrays(1, &warmVao_);
        glGenBuffers(1, &warmVbo_);
        glGenBuffers(1, &warmIbo_);
        glBindVertexArray(warmVao_);
        glBindBuffer(GL_ARRAY_BUFFER, warmVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, warmIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
        FloatAttributes({3, 3, 2});
        // Material pictures tile (the court, the crowd) or clamp (balls, the board), with mip
        // levels.
        uint8_t px[4 * 4 * 4];
        std::fill(std::begin(px), std::end(px), uint8_t{200});
        warmTileTex_ = MakeTexture(4, 4, px, true, true);
        warmClampTex_ = MakeTexture(4, 4, px, false, true);
        // A 16-bit picture is a sampling of its own for the driver (the court, the crowd,
        // the balls, the board).
        std::vector<Picture> chain = MipChain(4, 4, px);
        Picture top{4, 4, std::vector<uint8_t>(std::begin(px), std::end(px)), true};
        To565(top);
        for (Picture& l : chain) To565(l);
        warmTile565Tex_ = MakeTexture(4, 4, top.rgba.data(), true, true, &chain, true);
        warmClamp565Tex_ = MakeTexture(4, 4, top.rgba.data(), false, true, &chain, true);
    }
    enum Kind { Opaque, Transparent };
    struct Mesh {
        Program* prog;
        unsigned tex;
        Kind kind;
    };
    const Mesh meshes[] = {
        {&mesh_[0], whiteTex_, Opaque},       {&mesh_[1], warmTileTex_, Opaque},
        {&mesh_[1], warmClampTex_, Opaque},   {&flat_[1], warmTileTex_, Opaque},
        {&flat_[0], whiteTex_, Opaque},       {&flat_[1], warmClampTex_, Opaque},
        {&mesh_[0], whiteTex_, Transparent},  {&mesh_[1], warmClampTex_, Transparent},
        {&flat_[1], warmTile565Tex_, Opaque}, {&mesh_[1], warmClamp565Tex_, Opaque},
        {&flat_[1], warmClamp565Tex_, Opaque}};
    const int meshSteps = static_cast<int>(std::size(meshes));
    // The pictures painted ahead go up as soon as they are ready: all that are, in
    // this call (a copy costs a millisecond or two; waiting, they would hold memory).
    StartPaintingAhead();
    bool uploaded = false;
    for (auto it = prebaked_.begin(); it != prebaked_.end();) {
        // Without threads (the web) a picture is painted here, one a call: in slices
        // between the frames of the menus.
        std::future_status st = it->second.wait_for(std::chrono::seconds(0));
        if (st != std::future_status::ready && (st != std::future_status::deferred || uploaded)) {
            ++it;
            continue;
        }
        textures_[it->first] = MakeTexture(it->second.get());
        it = prebaked_.erase(it);
        uploaded = true;
    }
    if (uploaded) {
        if (prebaked_.empty()) GiveBackFreedMemory();
        return true;
    }
    if (warmStep_ > meshSteps + 2) {
        // Icons nobody asked for by now are painted when asked.
        if (prebaked_.empty()) icons_.reset();
        return !prebaked_.empty();
    }
    int step = warmStep_++;
    const Mat4 id(1.f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    if (step < meshSteps) {
        const Mesh& m = meshes[step];
        if (m.kind == Opaque) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        glUseProgram(m.prog->id);
        glUniformMatrix4fv(m.prog->U("uMVP"), 1, GL_FALSE, &id[0][0]);
        glUniform1i(m.prog->U("uTex"), 0);
        glBindTexture(GL_TEXTURE_2D, m.tex);
        glBindVertexArray(warmVao_);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    } else if (step == meshSteps) {
        // The nets' strings, over the transparent pass's blending.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glUseProgram(line_.id);
        glUniformMatrix4fv(line_.U("uMVP"), 1, GL_FALSE, &id[0][0]);
        glBindVertexArray(warmVao_);
        glDrawElements(GL_LINES, 2, GL_UNSIGNED_INT, nullptr);
    } else if (step <= meshSteps + 2) {
        // World quads: shadow blobs and particles blended over, particles also added.
        glEnable(GL_BLEND);
        if (step == meshSteps + 1)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        Vec3 q[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        PushWorldQuad(worldVerts_, q, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
        FlushWorld(step == meshSteps + 1 ? shadowTex_ : particleTex_, id);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    return warmStep_ <= meshSteps + 2 || !prebaked_.empty();
}

// Frees GPU copies whose source is gone. RenderUi calls it after drawing, when the pointers
// DrawScene gathered for the frame are no longer in use. Trimming comes first and is due only if
// DrawText has dropped an atlas copy since the last time.
void Renderer::CollectGarbage() {
    if (freed_) {
        GiveBackFreedMemory();
        freed_ = false;
    }
    for (auto it = runtimeTextures_.begin(); it != runtimeTextures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = runtimeTextures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // Besides having lost its source, a mesh must have gone undrawn for more than two frames:
        // at frame 120 one last used in frame 117 is freed, one used in frame 118 stays until a
        // later pass.
        if (it->second.source.expired() && frame_ - it->second.lastUsed > 2) {
            GpuMesh& g = it->second;
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            if (g.lineVao) {
                glDeleteVertexArrays(1, &g.lineVao);
                glDeleteBuffers(1, &g.lineIbo);
            }
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::Render(int width, int height) {
    RenderScene(width, height);
    RenderUi(width, height);
}

// Draws the 3D part into the framebuffer the caller has bound. Sizes are raised to at least 1,
// because DrawScene divides by the height for the aspect ratio.
void Renderer::RenderScene(int width, int height) {
    if (!ready_) return;
    ++frame_;
    stats_ = {};
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    glDisable(GL_SCISSOR_TEST);
    DrawScene(std::max(width, 1), std::max(height, 1));
    glBindVertexArray(0);
}

void Renderer::PresentScene(unsigned texture, int srcW, int srcH, int width, int height) {
    if (!ready_) return;
    StillPart still;
    if (layered_ && layer_.width == srcW && layer_.height == srcH) {
        still.texture = layer_.color;
        still.generation = layer_.generation;
        still.x0 = static_cast<int>(std::floor(std::max(dirty_.x, -1.f)));
        still.y0 = static_cast<int>(std::floor(std::max(dirty_.y, -1.f)));
        still.x1 = static_cast<int>(std::ceil(std::min(dirty_.z, static_cast<float>(srcW) + 1)));
        still.y1 = static_cast<int>(std::ceil(std::min(dirty_.w, static_cast<float>(srcH) + 1)));
    }
    post_.Draw(texture, srcW, srcH, width, height, postFilter, layered_ ? &still : nullptr);
}

// Draws the canvas over what the target already holds, without clearing it. frame_ moves only in
// RenderScene, so the clean-up every 120 frames goes by scenes drawn and not by calls made here.
void Renderer::RenderUi(int width, int height) {
    if (!ready_) return;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    DrawUi(width_, height_);
    if (frame_ % 120 == 0) CollectGarbage();
    glBindVertexArray(0);
}

void Renderer::FlushWorld(unsigned texture, const Mat4& vp) {
    if (worldVerts_.empty()) return;
    if (layered_) MarkDrawn(vp, worldVerts_.data(), worldVerts_.size() / 9, 9);
    glUseProgram(particle_.id);
    glUniformMatrix4fv(particle_.U("uVP"), 1, GL_FALSE, &vp[0][0]);
    glUniform1i(particle_.U("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(ptVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ptVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worldVerts_.size() * sizeof(float)),
                 worldVerts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(worldVerts_.size() / 9));
    worldVerts_.clear();
}

}  // namespace eng::render
