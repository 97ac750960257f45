#include <algorithm>
#include <future>
#include <memory>
#include <utility>

#include "platform/core/log.h"
#include "platform/render/gl.h"
#include "platform/render/procedural.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_parts.h"

// Pictures on their way to the GPU: material pictures painted (ahead, in turn or
// side by side) with their mip levels, sprites and run-time pictures uploaded.
namespace eng::render {

namespace {

std::string ColorKey(const Color& c) {
    char b[64];
    std::snprintf(b, sizeof b, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    return b;
}

}  // namespace

// The levels below a picture, each the average of 2 x 2 texels of the one above.
// Made here rather than by the driver: asking a software driver for them makes
// it compile a blit path at start-up, which costs more than the averaging.
std::vector<Picture> MipChain(int w, int h, const uint8_t* rgba) {
    std::vector<Picture> out;
    const uint8_t* level = rgba;
    int lw = w, lh = h;
    while (lw > 1 || lh > 1) {
        Picture next;
        next.width = std::max(1, lw / 2);
        next.height = std::max(1, lh / 2);
        next.rgba.assign(static_cast<size_t>(next.width) * next.height * 4, 0);
        for (int y = 0; y < next.height; ++y) {
            const uint8_t* r0 = level + static_cast<size_t>(std::min(2 * y, lh - 1)) * lw * 4;
            const uint8_t* r1 = level + static_cast<size_t>(std::min(2 * y + 1, lh - 1)) * lw * 4;
            uint8_t* o = &next.rgba[static_cast<size_t>(y) * next.width * 4];
            for (int x = 0; x < next.width; ++x) {
                size_t x0 = static_cast<size_t>(std::min(2 * x, lw - 1)) * 4,
                       x1 = static_cast<size_t>(std::min(2 * x + 1, lw - 1)) * 4;
                for (int c = 0; c < 4; ++c)
                    o[x * 4 + c] = static_cast<uint8_t>(
                        (r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4);
            }
        }
        out.push_back(std::move(next));
        level = out.back().rgba.data();
        lw = out.back().width;
        lh = out.back().height;
    }
    return out;
}

std::string MaterialKey(const Material& mat) {
    // Pictures that hold their own colours (the court, the balls' looks) are made per
    // colour pair; the others are shared by name.
    if (MaterialPictureShared(mat.texture)) return mat.texture;
    return mat.texture + "|" + ColorKey(mat.color) + "|" + ColorKey(mat.secondary);
}

unsigned Renderer::MakeTexture(int w, int h, const uint8_t* rgba, bool repeat, bool mipmaps,
                               const std::vector<Picture>* chain, bool rgb565) {
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    auto level = [](int n, int lw, int lh, const uint8_t* texels, bool packed) {
        if (packed)
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGB565, lw, lh, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                         texels);
        else
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    };
    level(0, w, h, rgba, rgb565);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        std::vector<Picture> own;
        if (!chain) {
            own = MipChain(w, h, rgba);
            chain = &own;
        }
        for (size_t n = 0; n < chain->size(); ++n) {
            const Picture& l = (*chain)[n];
            level(static_cast<int>(n + 1), l.width, l.height, l.rgba.data(), l.rgb565);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

unsigned Renderer::MakeTexture(const std::pair<Picture, std::vector<Picture>>& painted) {
    const auto& [p, chain] = painted;
    return p.Empty()
               ? 0
               : MakeTexture(p.width, p.height, p.rgba.data(), p.repeat, true, &chain, p.rgb565);
}

unsigned Renderer::MaterialTexture(const Material& mat) {
    if (mat.texture.empty()) return 0;
    std::string key = MaterialKey(mat);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    if (prebaked_.count(key)) {
        BakeMaterialTextures({&mat});
        return textures_[key];
    }
    unsigned t = MakeTexture(PaintWithLevels(mat));
    textures_[key] = t;
    return t;
}

void Renderer::BakeMaterialTextures(const std::vector<const Material*>& mats) {
    // A new venue brings several large pictures at once: they are painted side by
    // side on worker threads, and only their upload waits for this thread.
    struct Job {
        std::string key;
        std::future<std::pair<Picture, std::vector<Picture>>> result;
    };
    std::vector<Job> jobs;
    for (const Material* m : mats) {
        if (m->texture.empty()) continue;
        std::string key = MaterialKey(*m);
        if (textures_.count(key) ||
            std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; }))
            continue;
        if (auto pre = prebaked_.find(key); pre != prebaked_.end()) {
            jobs.push_back({key, std::move(pre->second)});
            prebaked_.erase(pre);
            continue;
        }
        jobs.push_back({key, PaintInBackground(*m)});
    }
    for (Job& j : jobs) textures_[j.key] = MakeTexture(j.result.get());
    if (!jobs.empty()) GiveBackFreedMemory();
}

std::pair<Picture, std::vector<Picture>> Renderer::PaintWithLevels(const Material& m) {
    Picture p = render::MaterialTexture(m.texture, m.color, m.secondary);
    std::vector<Picture> chain;
    if (!p.Empty()) chain = MipChain(p.width, p.height, p.rgba.data());
    KeepCompact(p, chain);
    return std::make_pair(std::move(p), std::move(chain));
}

std::future<std::pair<Picture, std::vector<Picture>>> Renderer::PaintInBackground(
    const Material& m) {
    return std::async(kPaintLaunch, [copy = m] { return PaintWithLevels(copy); });
}

std::future<std::pair<Picture, std::vector<Picture>>> Renderer::PaintInTurn(const Material& m) {
    // Pictures painted ahead have time: they are painted one after another, so that
    // each goes up (and its copy here goes) before the next ones pile up beside it.
    // Each paints on threads of its own where it is large (the court).
    if (kPaintLaunch == std::launch::deferred)
        return PaintInBackground(m);  // painted in turn anyway
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> before = std::exchange(paintTurn_, done->get_future().share());
    return std::async(std::launch::async, [before, done, copy = m] {
        struct Turn {
            std::promise<void>& done;
            ~Turn() { done.set_value(); }  // the next one's turn, even if this one threw
        } turn{*done};
        if (before.valid()) before.wait();
        return PaintWithLevels(copy);
    });
}

void Renderer::StartPaintingAhead() {
    // The pictures that do not depend on a material's colours are painted in the
    // background once the first frames are on screen (the threads would slow those),
    // ready before a venue first shows them.
    if (!sharedAhead_) {
        sharedAhead_ = true;
        for (const std::string& name : SharedMaterialPictures()) {
            Material m;
            m.texture = name;
            m.color = m.secondary = Color::White();
            if (!textures_.count(name) && !prebaked_.count(name)) prebaked_[name] = PaintInTurn(m);
        }
    }
    for (const MaterialRef& m : TakePaintAhead()) {
        std::string key = MaterialKey(*m);
        if (!textures_.count(key) && !prebaked_.count(key)) prebaked_[key] = PaintInTurn(*m);
    }
}

bool Renderer::HasPicturesAhead() const {
    return !prebaked_.empty() || PaintAheadWaiting();
}

unsigned Renderer::SpriteTexture(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    Picture p = icons_ ? icons_->Take(name) : Picture{};
    if (p.Empty()) p = SpritePicture(name, 128);
    unsigned t = p.Empty() ? 0 : MakeTexture(p.width, p.height, p.rgba.data(), false, true);
    if (p.Empty()) Log::Debug("no picture for sprite \"" + name + "\"; drawn as a plain rectangle");
    sprites_[name] = t;
    return t;
}

unsigned Renderer::RuntimeTexture(const std::shared_ptr<const Texture>& tex) {
    auto it = runtimeTextures_.find(tex->serial);
    if (it != runtimeTextures_.end()) return it->second.id;
    bool ok =
        tex->width > 0 && tex->height > 0 &&
        tex->rgba.size() == static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4;
    unsigned id = ok ? MakeTexture(tex->width, tex->height, tex->rgba.data(), false, true) : 0;
    runtimeTextures_[tex->serial] = GpuTexture{tex, id};
    return id;
}

}  // namespace eng::render
