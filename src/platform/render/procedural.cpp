#include "platform/render/procedural.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace eng::render {

// ---- sprites ------------------------------------------------------------------------------

namespace {
bool StartsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

// White is returned for an unknown name too, so callers have to look at ok to tell it from a real
// "white".
Color NamedColor(const std::string& n, bool* ok) {
    struct Entry {
        const char* name;
        Color c;
    };
    static const Entry table[] = {
        {"green", Rgb(0.3f, 0.78f, 0.25f)},  {"blue", Rgb(0.2f, 0.55f, 0.95f)},
        {"red", Rgb(0.92f, 0.26f, 0.22f)},   {"orange", Rgb(1.f, 0.56f, 0.12f)},
        {"yellow", Rgb(1.f, 0.8f, 0.15f)},   {"purple", Rgb(0.6f, 0.35f, 0.9f)},
        {"gray", Rgb(0.55f, 0.57f, 0.62f)},  {"grey", Rgb(0.55f, 0.57f, 0.62f)},
        {"white", Rgb(0.96f, 0.96f, 0.97f)}, {"pink", Rgb(0.97f, 0.4f, 0.65f)},
        {"cyan", Rgb(0.2f, 0.8f, 0.9f)},     {"dark", Rgb(0.1f, 0.13f, 0.22f)},
        {"navy", Rgb(0.09f, 0.14f, 0.3f)},   {"gold", Rgb(1.f, 0.75f, 0.2f)},
        {"black", Rgb(0.05f, 0.05f, 0.07f)},
    };
    for (auto& e : table)
        if (n == e.name) {
            *ok = true;
            return e.c;
        }
    *ok = false;
    return Color::White();
}
}  // namespace

SpriteInfo SpriteFor(const std::string& name) {
    SpriteInfo s;
    if (name.empty()) return s;
    bool ok = false;
    if (StartsWith(name, "button")) {
        s.style = SpriteStyle::Button;
        Color c = name.size() > 7 ? NamedColor(name.substr(7), &ok) : Color{};
        if (!ok) c = NamedColor("blue", &ok);
        s.tint = c;
        s.tint2 = Shade(c, 0.62f);
        return s;
    }
    if (StartsWith(name, "panel")) {
        s.style = SpriteStyle::Panel;
        Color c = name.size() > 6 ? NamedColor(name.substr(6), &ok) : Color{};
        if (!ok) c = Rgb(0.1f, 0.15f, 0.32f);
        s.tint = Color{c.r, c.g, c.b, 0.94f};
        s.tint2 = Rgb(0.55f, 0.8f, 1.f);
        return s;
    }
    if (IsPictureSprite(name)) {
        s.style = SpriteStyle::Picture;
        return s;
    }
    auto shape = [&](const char* prefix, SpriteStyle st) {
        if (!StartsWith(name, prefix)) return false;
        s.style = st;
        size_t n = std::string(prefix).size();
        if (name.size() > n + 1) {
            Color c = NamedColor(name.substr(n + 1), &ok);
            if (ok) s.tint = c;
        }
        return true;
    };
    if (shape("frame", SpriteStyle::Frame) || shape("rounded", SpriteStyle::Rounded) ||
        shape("pill", SpriteStyle::Pill) || shape("circle", SpriteStyle::Circle) ||
        shape("glow", SpriteStyle::Glow))
        return s;
    if (StartsWith(name, "bar_bg")) {
        s.style = SpriteStyle::Pill;
        s.tint = Rgb(0.05f, 0.07f, 0.14f, 0.85f);
        return s;
    }
    if (StartsWith(name, "bar_fill")) {
        s.style = SpriteStyle::Pill;
        return s;
    }
    return s;
}

PaintAhead::PaintAhead(std::vector<std::pair<std::string, Painter>> jobs, int threads) {
    for (auto& [name, paint] : jobs) {
        auto j = std::make_unique<Job>();
        j->name = std::move(name);
        j->paint = std::move(paint);
        jobs_.push_back(std::move(j));
    }
    for (int i = 0; i < threads && static_cast<size_t>(i) < jobs_.size(); ++i)
        workers_.emplace_back([this] { Work(); });
}

PaintAhead::~PaintAhead() {
    // Set before joining: a worker finishes the picture it is on, then sees the flag and leaves.
    // The join is needed because the workers use this object's members.
    stop_ = true;
    for (auto& t : workers_) t.join();
}

void PaintAhead::Work() {
    while (!stop_) {
        size_t i = next_++;
        if (i >= jobs_.size()) return;
        Job& j = *jobs_[i];
        int waiting = Waiting;
        // Claims the job against Take, which may have moved it to Taken. A failed exchange
        // overwrites waiting, so the expected value is made anew for each job.
        if (!j.state.compare_exchange_strong(waiting, Painting)) continue;  // the asker painted it
        j.picture = j.paint();
        int painting = Painting;
        // The picture is complete before the state says Done, and the release ordering makes it
        // visible to the thread that reads Done. If Take stepped in while this was painting, the
        // exchange fails: the picture is not handed out and not counted.
        if (j.state.compare_exchange_strong(painting, Done, std::memory_order_acq_rel)) ++finished_;
    }
}

// True while the job is waiting, being painted or done; false once taken or for an unknown name.
bool PaintAhead::Has(const std::string& name) const {
    for (const auto& j : jobs_)
        if (j->name == name) return j->state.load() != Taken;
    return false;
}

Picture PaintAhead::Take(const std::string& name) {
    for (auto& jp : jobs_) {
        Job& j = *jp;
        if (j.name != name) continue;
        // Not begun, or still under a worker's brush: the asker paints its own, and
        // the worker's copy, if one is under way, is dropped when done.
        int st = Waiting;
        // A failed exchange stores the state it found in st, and the following lines decide by
        // that value.
        if (j.state.compare_exchange_strong(st, Taken)) return j.paint();
        // The worker may finish between the two exchanges; this one then fails with st at Done and
        // the finished picture is used below. On success, the asker and the worker run the same
        // painter at once, so a painter must not change shared data.
        if (st == Painting && j.state.compare_exchange_strong(st, Taken)) return j.paint();
        if (st != Done) return {};  // taken before
        j.state.store(Taken);
        // Moving is possible because a worker no longer touches the job once it is Done.
        return std::move(j.picture);
    }
    return {};
}

std::unique_ptr<PaintAhead> PaintIconsAhead(int size, int threads) {
    std::vector<std::pair<std::string, PaintAhead::Painter>> jobs;
    for (const std::string& n : IconNames()) {
        std::string name = "icon_" + n;
        // Captures name and size by value, since the painters run after this loop's variables are
        // gone.
        jobs.emplace_back(name, [name, size] { return SpritePicture(name, size); });
    }
    return std::make_unique<PaintAhead>(std::move(jobs), threads);
}

// Large opaque pictures (the court's floor, the crowd, the board, the balls: most of
// the pictures' memory and of the screen) are kept at 16 bits a texel, 5-6-5,
// rounded to the nearest step: half the memory and half the reading for the
// rasteriser, and their grain and lighting hide the steps (a drawn frame differs
// from one drawn at 8 bits by 0.6 of a level on average). Pictures with any
// transparency (icons, the net), and small ones, stay at 8 bits a channel.
void To565(Picture& p) {
    if (p.rgb565) return;
    const size_t n = static_cast<size_t>(p.width) * p.height;
    std::vector<uint8_t> out(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* c = &p.rgba[i * 4];
        auto q = [](uint8_t v, int steps) {
            return static_cast<unsigned>((v * steps + 127) / 255);
        };
        auto texel = static_cast<uint16_t>(q(c[0], 31) << 11 | q(c[1], 63) << 5 | q(c[2], 31));
        std::memcpy(&out[i * 2], &texel, 2);  // the machine's order, as GL reads packed texels
    }
    p.rgba = std::move(out);
    p.rgb565 = true;
}

// Packs p and the pictures in chain together, so they share one format, and tells whether p is
// packed. Just p is tested for size and opacity; the chain follows its result.
bool KeepCompact(Picture& p, std::vector<Picture>& chain) {
    // Returns true for a picture packed earlier, without touching the chain, and false for one
    // that is too small.
    if (p.rgb565 || static_cast<size_t>(p.width) * p.height < kCompactTexels) return p.rgb565;
    // Looks at the alpha bytes alone; one that is not 255 keeps the picture and its chain at 8
    // bits a channel.
    for (size_t i = 3; i < p.rgba.size(); i += 4)
        if (p.rgba[i] != 255) return false;
    To565(p);
    for (Picture& l : chain) To565(l);
    return true;
}

Picture ShadowBlob(int size) {
    Paint pt(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The blob is symmetric, so row order does not matter and y is not turned.
            Vec2 p((x + 0.5f) / size * 2 - 1, (y + 0.5f) / size * 2 - 1);
            float r2 = glm::dot(p, p);
            // Falls from 1 in the middle to 0 at the rim with no slope there, so no edge shows;
            // halfway out it is 0.75² = 0.5625. The colour is black throughout and alpha alone
            // carries the shape.
            float a = r2 < 1 ? (1 - r2) * (1 - r2) : 0.f;
            pt.Set(y * size + x, {0, 0, 0, a});
        }
    return pt.Out();
}

}  // namespace eng::render
