/*
 * Finds which draw items have held still, owns the offscreen framebuffer that keeps their picture,
 * and gathers the rectangle that moving things have drawn over. SplitStill runs once per frame: it
 * compares each item's StateOf snapshot with the one stored in tracked_ and flags the items that
 * have stayed equal long enough. LayerFitsTarget and EnsureLayer decide whether the layer can be
 * used and make it at the wanted size. MarkDrawn projects points with the size in layer_.view, so
 * that must be set before it is called.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/gl.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_parts.h"

// The still layer: what stood still under a resting camera, drawn once and
// copied into each frame's scene (see renderer.h). A software rasteriser
// spends most of a frame shading the court, the stands and the crowd; between
// shots only the net, and what the player holds, move in front of them.
namespace eng::render {

bool Renderer::StillState::operator==(const StillState& o) const {
    return mesh == o.mesh && version == o.version && model == o.model && mat == o.mat &&
           color == o.color && shine == o.shine && tile == o.tile && texture == o.texture &&
           flat == o.flat && unlit == o.unlit && shadow == o.shadow;
}

// Floats are compared exactly, so the slightest camera or light change makes two views differ.
bool Renderer::ViewState::operator==(const ViewState& o) const {
    return vp == o.vp && eye == o.eye && toLight == o.toLight && light == o.light &&
           ambient == o.ambient && background == o.background && groundY == o.groundY &&
           width == o.width && height == o.height;
}

Renderer::StillState Renderer::StateOf(const DrawItem& it) {
    StillState s;
    s.mesh = it.mesh;
    // The version tells apart two contents of one mesh object, whose pointer stays the same.
    s.version = it.mesh->version;
    s.model = it.model;
    s.flat = it.flat;
    s.shadow = it.mr->castShadow;
    // Without a material the fields keep their defaults, so two such items can still compare
    // equal.
    if (const Material* m = it.mr->material.get()) {
        s.mat = m;
        s.color = m->color;
        s.shine = m->shine;
        s.tile = m->tileSize;
        s.unlit = m->unlit;
        // This may paint and upload the picture if it is the first to ask for it.
        s.texture = MaterialTexture(*m);
    }
    return s;
}

// Judges the framebuffer bound for drawing at the time of the call, so the scene's target must be
// bound first.
bool Renderer::LayerFitsTarget() {
    int target = 0, samples = 0, depth = 0, stencil = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (target == 0) return false;  // the window's own buffers: the copy would not fit them
    glGetIntegerv(GL_SAMPLES, &samples);
    if (samples > 0) return false;  // a multisampled scene is no software rasteriser's
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
    // The same format as EnsureLayer's GL_DEPTH24_STENCIL8: GL copies depth and stencil between
    // framebuffers only when their formats match.
    return depth == 24 && stencil == 8;
}

void Renderer::SplitStill(std::vector<DrawItem>& opaque, std::vector<DrawItem>* still) {
    for (DrawItem& it : opaque) {
        Tracked& t = tracked_[it.go];
        StillState s = StateOf(it);
        // An item that changes in frame 10 has count 0 there, 1 in frame 11 and 2 in frame 12,
        // where it becomes still. Missing a single frame also starts the count again.
        if (t.seen == frame_ - 1 && t.state == s)
            ++t.stillFrames;
        else
            t.stillFrames = 0;
        t.state = s;
        t.seen = frame_;
        it.still = t.stillFrames >= 2;
        // The flag is set before the copy, so both lists carry it; the item stays in opaque too.
        if (it.still) still->push_back(it);
    }
    // Objects not met in this frame are forgotten, which keeps the map from growing with those
    // that are gone.
    for (auto i = tracked_.begin(); i != tracked_.end();)
        i = i->second.seen == frame_ ? std::next(i) : tracked_.erase(i);
}

void Renderer::FreeLayer() {
    if (layer_.fbo) glDeleteFramebuffers(1, &layer_.fbo);
    if (layer_.color) glDeleteTextures(1, &layer_.color);
    if (layer_.depth) glDeleteRenderbuffers(1, &layer_.depth);
    // The count goes on: a new layer's picture is never taken for an old one's.
    unsigned long long generation = layer_.generation;
    layer_ = StillLayer{};
    layer_.generation = generation;
}

// On success the layer's framebuffer is left bound, and on failure the binding falls back to 0, so
// the caller has to bind its own target again afterwards. A newly made layer has undefined
// contents until it is drawn.
bool Renderer::EnsureLayer(int width, int height) {
    if (layer_.fbo && layer_.width == width && layer_.height == height) {
        glBindFramebuffer(GL_FRAMEBUFFER, layer_.fbo);
        return true;
    }
    FreeLayer();
    glGenTextures(1, &layer_.color);
    glBindTexture(GL_TEXTURE_2D, layer_.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &layer_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, layer_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &layer_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, layer_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layer_.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              layer_.depth);
    layer_.width = width;
    layer_.height = height;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    // Also clears the stored size, so the next call tries again from the start.
    FreeLayer();
    return false;
}

void Renderer::MarkDrawn(const Mat4& mvp, const Vec3& lo, const Vec3& hi) {
    float pts[8 * 3];
    for (int k = 0; k < 8; ++k) {
        // The three bits of k choose lo or hi per axis: k = 5 gives (hi.x, lo.y, hi.z).
        pts[k * 3] = k & 1 ? hi.x : lo.x;
        pts[k * 3 + 1] = k & 2 ? hi.y : lo.y;
        pts[k * 3 + 2] = k & 4 ? hi.z : lo.z;
    }
    MarkDrawn(mvp, pts, 8, 3);
}

// The stride counts floats, not bytes, and the first three of each vertex are its position. The
// rectangle only grows here.
void Renderer::MarkDrawn(const Mat4& m, const float* verts, size_t count, size_t stride) {
    const float w = static_cast<float>(layer_.view.width),
                h = static_cast<float>(layer_.view.height);
    for (size_t i = 0; i < count; ++i) {
        const float* v = verts + i * stride;
        Vec4 c = m * Vec4(v[0], v[1], v[2], 1.f);
        if (c.w < 1e-3f) {
            // Behind the eye: its projection says nothing; the whole picture counts.
            MarkAllDrawn();
            return;
        }
        // From clip space to pixels: in a view 800 wide, -1 becomes 0, 0 becomes 400 and 1 becomes
        // 800. Points off the screen give values outside that range.
        float x = (c.x / c.w * 0.5f + 0.5f) * w, y = (c.y / c.w * 0.5f + 0.5f) * h;
        dirty_ = {std::min(dirty_.x, x), std::min(dirty_.y, y), std::max(dirty_.z, x),
                  std::max(dirty_.w, y)};
    }
}

}  // namespace eng::render
