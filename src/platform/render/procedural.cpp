#include "platform/render/procedural.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace eng::render {

namespace {

constexpr float kPi = 3.14159265f;

float Hash(int x, int y, int seed = 0) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777215.f;
}

// Smooth value noise in [0, 1].
float Noise(float x, float y, int seed = 0) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
          d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// A float RGBA canvas with premultiplied "over" painting of anti-aliased shapes.
struct Paint {
    int w, h;
    std::vector<float> px;  // straight RGBA
    Paint(int w_, int h_, Color fill = Color::Clear())
        : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 4)) {
        for (int i = 0; i < w * h; ++i) Set(i, fill);
    }
    void Set(int i, Color c) {
        px[i * 4 + 0] = c.r;
        px[i * 4 + 1] = c.g;
        px[i * 4 + 2] = c.b;
        px[i * 4 + 3] = c.a;
    }
    Color Get(int i) const { return {px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]}; }
    void Over(int i, Color c, float cov) {
        float a = c.a * cov;
        if (a <= 0) return;
        Color d = Get(i);
        float oa = a + d.a * (1 - a);
        if (oa <= 1e-6f) return;
        Set(i, {(c.r * a + d.r * d.a * (1 - a)) / oa, (c.g * a + d.g * d.a * (1 - a)) / oa,
                (c.b * a + d.b * d.a * (1 - a)) / oa, oa});
    }
    // Shape given as a signed distance in icon units ([-1, 1] across the picture, y up).
    void Shape(const std::function<float(Vec2)>& sdf, Color c) {
        float unit = 2.f / static_cast<float>(w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Vec2 p((x + 0.5f) / w * 2 - 1, 1 - (y + 0.5f) / h * 2);
                float d = sdf(p);
                float cov = std::clamp(0.5f - d / unit, 0.f, 1.f);
                if (cov > 0) Over(y * w + x, c, cov);
            }
    }
    // Removes a shape (cut-out), leaving transparency.
    void Cut(const std::function<float(Vec2)>& sdf) {
        float unit = 2.f / static_cast<float>(w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Vec2 p((x + 0.5f) / w * 2 - 1, 1 - (y + 0.5f) / h * 2);
                float cov = std::clamp(0.5f - sdf(p) / unit, 0.f, 1.f);
                px[(y * w + x) * 4 + 3] *= 1 - cov;
            }
    }
    Picture Out() const {
        Picture p;
        p.width = w;
        p.height = h;
        p.rgba.resize(px.size());
        for (size_t i = 0; i < px.size(); ++i)
            p.rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(px[i], 0.f, 1.f) * 255.f));
        return p;
    }
};

// ---- signed distances -------------------------------------------------------------------

float SdCircle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}
float SdBox(Vec2 p, Vec2 c, Vec2 half, float r = 0) {
    Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float t) {
    Vec2 pa = p - a, ba = b - a;
    float hh = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.f, 1.f);
    return glm::length(pa - ba * hh) - t;
}
float SdRing(Vec2 p, Vec2 c, float r, float t) {
    return std::fabs(glm::length(p - c) - r) - t;
}
// Ring limited to angles [a0, a1] (radians, counter-clockwise from +x), round caps.
float SdArc(Vec2 p, Vec2 c, float r, float t, float a0, float a1) {
    Vec2 q = p - c;
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 2 * kPi;
    if (a <= a1) return std::fabs(glm::length(q) - r) - t;
    Vec2 e0 = c + Vec2(std::cos(a0), std::sin(a0)) * r,
         e1 = c + Vec2(std::cos(a1), std::sin(a1)) * r;
    return std::min(glm::length(p - e0), glm::length(p - e1)) - t;
}
float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int n, float rot = kPi / 2) {
    std::vector<Vec2> v;
    for (int i = 0; i < n * 2; ++i) {
        float a = rot + i * kPi / n, r = (i % 2) ? inner : outer;
        v.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    return v;
}

Color Rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}
Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// ---- material textures --------------------------------------------------------------------
// Material textures are stored in v order (row 0 is v = 0, the bottom of a face), so
// pictures painted from the top are flipped once made.

Picture FlipRows(Picture p) {
    size_t row = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height / 2; ++y)
        std::swap_ranges(p.rgba.begin() + static_cast<long>(y * row),
                         p.rgba.begin() + static_cast<long>((y + 1) * row),
                         p.rgba.begin() + static_cast<long>((p.height - 1 - y) * row));
    return p;
}

Picture BallTexture() {
    const int W = 512, H = 256;
    Picture p;
    p.width = W;
    p.height = H;
    p.rgba.resize(W * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float u = (x + 0.5f) / W, v = (y + 0.5f) / H;
            float th = u * 2 * kPi, phi = v * kPi;
            Vec3 d(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            // Pebbled leather: fine bumps, slightly darker in the pits.
            float pebble = Noise(d.x * 60 + 100, d.y * 60 + d.z * 37, 3) * 0.5f +
                           Noise(d.z * 90, d.y * 90 + d.x * 21, 5) * 0.5f;
            float base = 0.86f + 0.14f * pebble;
            // Seams: the equator, the meridian through x = 0, and two curved seams on the sides.
            float s1 = std::fabs(d.y);
            float s2 = std::fabs(d.x);
            float s3 = std::fabs(std::fabs(d.z) - (0.62f + 0.32f * d.y * d.y - 0.25f * d.x * d.x));
            float s = std::min({s1, s2, s3});
            float seam = 1 - Smooth(0.018f, 0.03f, s);
            float groove = 1 - 0.25f * (1 - Smooth(0.03f, 0.055f, s));
            float k = base * groove * (1 - seam) + 0.06f * seam;
            uint8_t* o = &p.rgba[(y * W + x) * 4];
            o[0] = o[1] = o[2] = static_cast<uint8_t>(std::clamp(k, 0.f, 1.f) * 255);
            o[3] = 255;
        }
    return p;
}

// Runs fn(from, to) over bands of [0, rows) on up to eight threads.
void ParallelRows(int rows, const std::function<void(int, int)>& fn) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    int n = 1;  // a page without cross-origin isolation has no threads
#else
    int n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
#endif
    std::vector<std::thread> workers;
    int band = (rows + n - 1) / n;
    for (int from = band; from < rows; from += band)
        workers.emplace_back(fn, from, std::min(rows, from + band));
    fn(0, std::min(rows, band));
    for (auto& t : workers) t.join();
}

// ---- ball looks -----------------------------------------------------------------------------
// A ball's look is a pattern of two colours over its surface, with the seams in the
// accent colour darkened. The same function paints the ball's texture (seen on the
// 3D ball) and its picture (seen in the store), so both show one look.

const char* const kBallPatterns[] = {"classic", "stripes", "panels", "halves",
                                     "checker", "spiral",  "dots",   "rings"};

bool KnownBallPattern(const std::string& p) {
    for (const char* k : kBallPatterns)
        if (p == k) return true;
    return false;
}

// Colour of the ball's surface in direction `d` (unit vector, y up).
Color BallSurface(const std::string& pattern, Vec3 d, Color a, Color b) {
    float th = std::atan2(d.z, d.x);  // longitude, -pi..pi
    float lat = std::asin(std::clamp(d.y, -1.f, 1.f));
    float pebble = Noise(d.x * 60 + 100, d.y * 60 + d.z * 37, 3) * 0.5f +
                   Noise(d.z * 90, d.y * 90 + d.x * 21, 5) * 0.5f;
    // 0 = base colour, 1 = accent colour, in between along soft edges.
    float mix = 0;
    auto edge = [](float x) { return Smooth(-0.02f, 0.02f, x); };
    if (pattern == "stripes") {
        mix = edge(0.22f - std::fabs(d.y)) + edge(0.07f - std::fabs(std::fabs(d.y) - 0.55f));
    } else if (pattern == "panels") {
        mix = edge(std::sin(th * 4) * std::sqrt(std::max(0.f, 1 - d.y * d.y)) * 0.6f);
    } else if (pattern == "halves") {
        mix = edge(-d.y);
    } else if (pattern == "checker") {
        mix = edge(std::sin(th * 4) * std::sin(lat * 4) * 0.5f);
    } else if (pattern == "spiral") {
        mix = edge(std::sin(th * 2 + lat * 6) * 0.5f);
    } else if (pattern == "dots") {
        float best = 9;
        const float k = 0.577f;
        const Vec3 centres[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                                {k, k, k}, {-k, k, k}, {k, -k, k}, {k, k, -k}, {-k, -k, k},
                                {-k, k, -k}, {k, -k, -k}, {-k, -k, -k}};
        for (const Vec3& c : centres) best = std::min(best, glm::length(d - c));
        mix = edge(0.26f - best);
    } else if (pattern == "rings") {
        mix = edge(std::sin(lat * 9) * 0.5f);
    }
    mix = std::clamp(mix, 0.f, 1.f);
    Color base = LerpColor(a, b, mix);
    // The usual seams: the equator, the meridian through x = 0 and two curved side seams.
    float s1 = std::fabs(d.y), s2 = std::fabs(d.x);
    float s3 = std::fabs(std::fabs(d.z) - (0.62f + 0.32f * d.y * d.y - 0.25f * d.x * d.x));
    float s = std::min({s1, s2, s3});
    float seam = 1 - Smooth(0.018f, 0.03f, s);
    float groove = 1 - 0.25f * (1 - Smooth(0.03f, 0.055f, s));
    float k = (0.86f + 0.14f * pebble) * groove;
    Color seamColour = pattern == "classic" ? b : Shade(b, 0.25f);
    if (pattern != "classic" && b.r + b.g + b.b > 2.4f) seamColour = Rgb(0.08f, 0.08f, 0.1f);
    Color lit = Shade(base, k);
    return {lit.r + (seamColour.r - lit.r) * seam, lit.g + (seamColour.g - lit.g) * seam,
            lit.b + (seamColour.b - lit.b) * seam, 1};
}

Picture BallLookTexture(const std::string& pattern, Color a, Color b) {
    const int W = 512, H = 256;
    Picture p;
    p.width = W;
    p.height = H;
    p.rgba.resize(W * H * 4);
    // Bands of rows side by side: a ball's look comes with a venue's first frame.
    ParallelRows(H, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < W; ++x) {
            float u = (x + 0.5f) / W, v = (y + 0.5f) / H;
            float th = u * 2 * kPi, phi = v * kPi;
            Vec3 d(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            Color c = BallSurface(pattern, d, a, b);
            uint8_t* o = &p.rgba[(y * W + x) * 4];
            o[0] = static_cast<uint8_t>(std::clamp(c.r, 0.f, 1.f) * 255);
            o[1] = static_cast<uint8_t>(std::clamp(c.g, 0.f, 1.f) * 255);
            o[2] = static_cast<uint8_t>(std::clamp(c.b, 0.f, 1.f) * 255);
            o[3] = 255;
        }
    });
    return p;
}

// The ball seen from the front, lit from the upper left, on a transparent square.
Picture BallLookPicture(const std::string& pattern, Color a, Color b, int n) {
    Paint pt(n, n);
    const float R = 0.9f;
    // Turned a little so that the seams and the pattern both show.
    Quat turn = Euler(Vec3(-20.f, 30.f, 0.f));
    Vec3 light = glm::normalize(Vec3(-0.5f, 0.7f, 0.6f));
    float unit = 2.f / static_cast<float>(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 q((x + 0.5f) / n * 2 - 1, 1 - (y + 0.5f) / n * 2);
            float r = glm::length(q);
            float cov = std::clamp(0.5f - (r - R) / unit, 0.f, 1.f);
            if (cov <= 0) continue;
            Vec2 s = q / R;
            float z = std::sqrt(std::max(0.f, 1 - glm::dot(s, s)));
            Vec3 nrm(s.x, s.y, z);
            Color c = BallSurface(pattern, turn * nrm, a, b);
            float diff = 0.45f + 0.55f * std::max(0.f, glm::dot(nrm, light));
            float spec = std::pow(std::max(0.f, glm::dot(glm::reflect(-light, nrm), Vec3(0, 0, 1))), 24.f);
            Color o{std::min(1.f, c.r * diff + spec * 0.35f), std::min(1.f, c.g * diff + spec * 0.35f),
                    std::min(1.f, c.b * diff + spec * 0.35f), 1};
            pt.Over(y * n + x, o, cov);
        }
    return pt.Out();
}

// "ballpic_<pattern>_<rrggbb>_<rrggbb>"; false for anything else.
bool ParseBallPicture(const std::string& name, std::string* pattern, Color* a, Color* b) {
    if (name.rfind("ballpic_", 0) != 0) return false;
    std::string rest = name.substr(8);
    size_t u2 = rest.rfind('_');
    if (u2 == std::string::npos || u2 == 0) return false;
    size_t u1 = rest.rfind('_', u2 - 1);
    if (u1 == std::string::npos) return false;
    *pattern = rest.substr(0, u1);
    bool ok1 = false, ok2 = false;
    *a = Color::FromHex("#" + rest.substr(u1 + 1, u2 - u1 - 1), &ok1);
    *b = Color::FromHex("#" + rest.substr(u2 + 1), &ok2);
    return ok1 && ok2 && KnownBallPattern(*pattern);
}

Picture CourtTexture(Color floor, Color paint) {
    const int W = 1024, H = 1024;
    // Court metres: 15 wide (u), 28 long (v), as a full court seen along z.
    const float CW = 15.f, CL = 28.f;
    Picture p;
    p.width = W;
    p.height = H;
    p.rgba.resize(W * H * 4);
    const Color line{0.97f, 0.97f, 0.95f, 1};
    float px = CW / W;  // metres per pixel across
    // What depends on the column alone (the planks) is worked out once per column.
    struct Column {
        float cx;
        int plank;
        float plankLen, shift, gap;
    };
    std::vector<Column> columns(W);
    const float plankW = 0.18f;
    for (int x = 0; x < W; ++x) {
        Column& c = columns[static_cast<size_t>(x)];
        c.cx = (x + 0.5f) / W * CW;
        c.plank = static_cast<int>(std::floor(c.cx / plankW));
        c.plankLen = 2.4f + Hash(c.plank, 7) * 1.6f;
        c.shift = Hash(c.plank, 11) * 3.f;
        c.gap = std::fmod(c.cx, plankW) < px * 1.2f ? 0.82f : 1.f;
    }
    // A million pixels, each on its own: bands of rows are painted side by side.
    ParallelRows(H, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < W; ++x) {
            const Column& col = columns[static_cast<size_t>(x)];
            float cx = col.cx, cy = (y + 0.5f) / H * CL;
            // Planks run along the court, each a little different, with grain.
            int plank = col.plank;
            int seg = static_cast<int>(std::floor((cy + col.shift) / col.plankLen));
            float tone = 0.9f + 0.14f * Hash(plank, seg, 1);
            float grain = 0.94f + 0.06f * Noise(cx * 40, cy * 2.5f + plank * 13.f, 2);
            float gap = col.gap;
            Color c = Shade(floor, tone * grain * gap);
            c.a = 1;
            // Painted areas: the border band and both keys.
            float bx = std::min(cx, CW - cx), by = std::min(cy, CL - cy);
            bool band = bx < 0.9f || by < 0.9f;
            float endY = std::min(cy, CL - cy);  // metres from the nearer baseline
            bool key = std::fabs(cx - CW / 2) < 2.45f && endY > 0.9f && endY < 0.9f + 5.8f;
            float dc = glm::length(Vec2(cx - CW / 2, cy - CL / 2));
            bool centre = dc < 1.8f;
            if (band || key || centre) {
                Color pc = Shade(paint, 0.96f + 0.04f * grain);
                c = LerpColor(c, pc, 0.92f);
                c.a = 1;
            }
            // Lines, 5 cm wide.
            const float lw = 0.05f;
            auto onLine = [&](float dist) { return dist < lw; };
            bool l = false;
            l |= onLine(std::fabs(bx - 0.9f)) && by > 0.9f - lw;  // side lines
            l |= onLine(std::fabs(by - 0.9f)) && bx > 0.9f - lw;  // base lines
            l |= onLine(std::fabs(cy - CL / 2)) && bx > 0.9f;     // half-court line
            l |= onLine(std::fabs(dc - 1.8f));                    // centre circle
            float hoopY = 0.9f + 1.575f;                          // hoop from the nearer baseline
            float ky = endY - 0.9f;
            l |= onLine(std::fabs(std::fabs(cx - CW / 2) - 2.45f)) && ky > 0 &&
                 ky < 5.8f;                                                       // key sides
            l |= onLine(std::fabs(ky - 5.8f)) && std::fabs(cx - CW / 2) < 2.45f;  // free-throw line
            float dft = glm::length(Vec2(cx - CW / 2, ky - 5.8f));
            l |= onLine(std::fabs(dft - 1.8f)) && ky > 5.8f;  // free-throw circle
            float dh = glm::length(Vec2(cx - CW / 2, endY - hoopY));
            float threeR = 6.75f;
            if (std::fabs(cx - CW / 2) < 6.6f) {
                if (endY > hoopY) l |= onLine(std::fabs(dh - threeR)) && bx > 0.9f;
                l |= endY <= hoopY + 0.01f && onLine(std::fabs(std::fabs(cx - CW / 2) - 6.6f)) &&
                     ky > 0;
            }
            if (endY > hoopY && std::fabs(cx - CW / 2) >= 6.6f - lw &&
                std::fabs(cx - CW / 2) < 6.6f + lw && dh < threeR)
                l = true;
            l |= onLine(std::fabs(dh - 1.25f)) && endY > hoopY;  // no-charge arc
            if (l) c = line;
            uint8_t* o = &p.rgba[(y * W + x) * 4];
            o[0] = static_cast<uint8_t>(std::clamp(c.r, 0.f, 1.f) * 255);
            o[1] = static_cast<uint8_t>(std::clamp(c.g, 0.f, 1.f) * 255);
            o[2] = static_cast<uint8_t>(std::clamp(c.b, 0.f, 1.f) * 255);
            o[3] = 255;
        }
    });
    return p;
}

Picture BackboardTexture() {
    const int W = 512, H = 384;
    Paint pt(W, H, Rgb(0.97f, 0.97f, 0.98f));
    float ax = static_cast<float>(H) / W;  // x units are wider than y units
    // Icon units are -1..1 in both directions; scale x so shapes stay square-ish.
    auto X = [&](float metresX) { return metresX / 0.9f; };    // board 1.8 m wide
    auto Y = [&](float metresY) { return metresY / 0.525f; };  // board 1.05 m high
    (void)ax;
    // Frame.
    pt.Shape([&](Vec2 p) { return -SdBox(p, {0, 0}, {0.985f, 0.975f}); }, Rgb(0.85f, 0.1f, 0.1f));
    pt.Shape(
        [&](Vec2 p) {
            return std::fabs(SdBox(p, {0, 0}, {0.94f, 0.92f})) - 0.006f;
        },
        Rgb(0.1f, 0.1f, 0.12f));
    // Shooter's square: 59 x 45 cm, its bottom edge 15 cm above the ring's level near the board's
    // bottom.
    Vec2 c(0, Y(-0.525f + 0.15f + 0.225f + 0.1f));
    Vec2 half(X(0.295f), Y(0.225f));
    pt.Shape([&](Vec2 p) { return std::fabs(SdBox(p, c, half)) - 0.022f; }, Rgb(0.85f, 0.1f, 0.1f));
    pt.Shape([&](Vec2 p) { return std::fabs(SdBox(p, c, half - Vec2(0.05f))) - 0.008f; },
             Rgb(0.1f, 0.1f, 0.12f));
    return FlipRows(pt.Out());
}

Picture CrowdTexture() {
    const int W = 1024, H = 256;
    Paint pt(W, H, Rgb(0.09f, 0.09f, 0.14f));
    const Color shirts[] = {Rgb(0.85f, 0.2f, 0.2f),  Rgb(0.2f, 0.4f, 0.85f),
                            Rgb(0.95f, 0.8f, 0.2f),  Rgb(0.9f, 0.9f, 0.92f),
                            Rgb(0.25f, 0.65f, 0.3f), Rgb(0.6f, 0.3f, 0.7f),
                            Rgb(0.95f, 0.5f, 0.15f), Rgb(0.3f, 0.3f, 0.35f)};
    const Color skins[] = {Rgb(0.96f, 0.8f, 0.66f), Rgb(0.8f, 0.6f, 0.45f),
                           Rgb(0.55f, 0.38f, 0.26f), Rgb(0.38f, 0.25f, 0.17f)};
    const int rows = 4;
    for (int r = 0; r < rows; ++r) {
        float rowY = H - (r + 0.5f) * H / rows;  // pixel row centre (top row first)
        float step = 30.f;
        // Seat row.
        for (int y = static_cast<int>(rowY + 20); y < std::min(H, static_cast<int>(rowY + 32)); ++y)
            for (int x = 0; x < W; ++x) pt.Over(y * W + x, Rgb(0.16f, 0.16f, 0.24f), 1);
        for (int i = 0; i < W / step; ++i) {
            if (Hash(i, r, 9) < 0.12f) continue;  // an empty seat
            float cx = (i + 0.5f) * step + (Hash(i, r, 4) - 0.5f) * 8;
            float cy = rowY + (Hash(i, r, 6) - 0.5f) * 6;
            Color shirt = shirts[static_cast<int>(Hash(i, r, 1) * 8) % 8];
            Color skin = skins[static_cast<int>(Hash(i, r, 2) * 4) % 4];
            bool armsUp = Hash(i, r, 3) < 0.25f;
            int x0 = static_cast<int>(cx - 16), x1 = static_cast<int>(cx + 16);
            int y0 = static_cast<int>(cy - 30), y1 = static_cast<int>(cy + 30);
            for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
                for (int xi = x0; xi < x1; ++xi) {
                    int x = ((xi % W) + W) % W;
                    Vec2 q(xi + 0.5f - cx, cy - (y + 0.5f));  // y up
                    float body = SdBox(q, {0, -14}, {11, 12}, 6);
                    float head = SdCircle(q, {0, 5}, 6.5f);
                    if (body < 0.5f) pt.Over(y * W + x, shirt, std::clamp(0.5f - body, 0.f, 1.f));
                    if (head < 0.5f) pt.Over(y * W + x, skin, std::clamp(0.5f - head, 0.f, 1.f));
                    if (armsUp) {
                        float arm = std::min(SdSegment(q, {-8, -6}, {-13, 14}, 2.6f),
                                             SdSegment(q, {8, -6}, {13, 14}, 2.6f));
                        if (arm < 0.5f) pt.Over(y * W + x, skin, std::clamp(0.5f - arm, 0.f, 1.f));
                    }
                }
        }
    }
    // Darker towards the top rows, as the stands recede into the dark.
    for (int y = 0; y < H; ++y) {
        float k = 0.55f + 0.45f * (static_cast<float>(y) / H);
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c) pt.px[(y * W + x) * 4 + c] *= k;
    }
    Picture out = FlipRows(pt.Out());
    out.repeat = true;
    return out;
}

}  // namespace

Picture MaterialTexture(const std::string& name, const Color& color, const Color& secondary) {
    if (name == "ball_seams") return BallTexture();
    if (name == "court_lines") return CourtTexture(color, secondary);
    if (name == "backboard") return BackboardTexture();
    if (name == "crowd") return CrowdTexture();
    if (name.rfind("ball_", 0) == 0 && KnownBallPattern(name.substr(5)))
        return BallLookTexture(name.substr(5), color, secondary);
    return {};
}

bool MaterialTextureTinted(const std::string& name) {
    return name == "ball_seams" || name == "backboard";
}

// ---- sprites ------------------------------------------------------------------------------

namespace {
bool StartsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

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
    if (StartsWith(name, "icon_") || StartsWith(name, "ballpic_")) {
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
    for (int i = 0; i < threads && static_cast<size_t>(i) < jobs_.size(); ++i) workers_.emplace_back([this] { Work(); });
}

PaintAhead::~PaintAhead() {
    stop_ = true;
    for (auto& t : workers_) t.join();
}

void PaintAhead::Work() {
    while (!stop_) {
        size_t i = next_++;
        if (i >= jobs_.size()) return;
        Job& j = *jobs_[i];
        int waiting = Waiting;
        if (!j.state.compare_exchange_strong(waiting, Painting)) continue;  // the asker painted it
        j.picture = j.paint();
        int painting = Painting;
        if (j.state.compare_exchange_strong(painting, Done, std::memory_order_acq_rel)) ++finished_;
    }
}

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
        if (j.state.compare_exchange_strong(st, Taken)) return j.paint();
        if (st == Painting && j.state.compare_exchange_strong(st, Taken)) return j.paint();
        if (st != Done) return {};  // taken before
        j.state.store(Taken);
        return std::move(j.picture);
    }
    return {};
}

std::unique_ptr<PaintAhead> PaintIconsAhead(int size, int threads) {
    std::vector<std::pair<std::string, PaintAhead::Painter>> jobs;
    for (const std::string& n : IconNames()) {
        std::string name = "icon_" + n;
        jobs.emplace_back(name, [name, size] { return SpritePicture(name, size); });
    }
    return std::make_unique<PaintAhead>(std::move(jobs), threads);
}

const std::vector<std::string>& IconNames() {
    static const std::vector<std::string> names = {
        "coin",   "cash",       "ball",      "star",       "pause",     "home",
        "replay", "sound_on",   "sound_off", "music_on",   "music_off", "close",
        "arrow",  "arrow_left", "arrow_up",  "arrow_down", "check",     "lock",
        "gift",   "trophy",     "clock",     "plus",       "settings",  "video",
        "shop",   "heart",      "info",      "play",       "user",      "fire"};
    return names;
}

Picture SpritePicture(const std::string& full, int n) {
    std::string pattern;
    Color a, b;
    if (ParseBallPicture(full, &pattern, &a, &b)) return BallLookPicture(pattern, a, b, n);
    if (!StartsWith(full, "icon_")) return {};
    std::string name = full.substr(5);
    Paint pt(n, n);
    const Color white = Color::White();
    const Color shadow = Rgb(0, 0, 0, 0.28f);
    auto withShadow = [&](const std::function<float(Vec2)>& f, Color c) {
        pt.Shape([&](Vec2 p) { return f(p + Vec2(0, 0.05f)) - 0.01f; }, shadow);
        pt.Shape(f, c);
    };
    if (name == "coin") {
        Color gold = Rgb(1.f, 0.78f, 0.16f), dark = Rgb(0.8f, 0.47f, 0.05f);
        withShadow([](Vec2 p) { return SdCircle(p, {0, 0}, 0.9f); }, dark);
        pt.Shape([](Vec2 p) { return SdCircle(p, {0, 0.03f}, 0.8f); }, gold);
        pt.Shape([](Vec2 p) { return SdRing(p, {0, 0.03f}, 0.6f, 0.035f); }, dark);
        pt.Shape(
            [](Vec2 p) {
                return SdPolygon(p, StarPoints({0, 0.03f}, 0.42f, 0.18f, 5));
            },
            dark);
        pt.Shape(
            [](Vec2 p) {
                return SdArc(p, {0, 0.03f}, 0.7f, 0.05f, 1.9f, 2.9f);
            },
            Rgb(1, 1, 0.85f, 0.8f));
    } else if (name == "cash") {
        Color g = Rgb(0.35f, 0.78f, 0.35f), dg = Rgb(0.16f, 0.5f, 0.2f);
        withShadow([](Vec2 p) { return SdBox(p, {0.06f, -0.1f}, {0.8f, 0.48f}, 0.08f); }, dg);
        pt.Shape([](Vec2 p) { return SdBox(p, {-0.06f, 0.06f}, {0.8f, 0.48f}, 0.08f); }, g);
        pt.Shape(
            [](Vec2 p) {
                return std::fabs(SdBox(p, {-0.06f, 0.06f}, {0.68f, 0.36f}, 0.05f)) - 0.03f;
            },
            dg);
        pt.Shape([](Vec2 p) { return SdCircle(p, {-0.06f, 0.06f}, 0.22f); }, dg);
        pt.Shape(
            [](Vec2 p) {
                return SdCircle(p, {-0.06f, 0.06f}, 0.14f);
            },
            Rgb(0.6f, 0.92f, 0.55f));
    } else if (name == "ball") {
        Color o = Rgb(0.95f, 0.47f, 0.13f), k = Rgb(0.1f, 0.05f, 0.03f);
        withShadow([](Vec2 p) { return SdCircle(p, {0, 0}, 0.88f); }, o);
        auto seams = [](Vec2 p) {
            float d = std::min(SdSegment(p, {0, -0.88f}, {0, 0.88f}, 0.045f),
                               SdSegment(p, {-0.88f, 0}, {0.88f, 0}, 0.045f));
            d = std::min(d, SdArc(p, {-1.25f, 0}, 0.95f, 0.045f, -0.9f, 0.9f));
            d = std::min(d, SdArc(p, {1.25f, 0}, 0.95f, 0.045f, kPi - 0.9f, kPi + 0.9f));
            return std::max(d, SdCircle(p, {0, 0}, 0.88f));
        };
        pt.Shape(seams, k);
        pt.Shape(
            [](Vec2 p) {
                return SdArc(p, {0, 0}, 0.7f, 0.06f, 1.9f, 2.7f);
            },
            Rgb(1, 1, 1, 0.35f));
    } else if (name == "star") {
        withShadow(
            [](Vec2 p) {
                return SdPolygon(p, StarPoints({0, 0}, 0.92f, 0.42f, 5)) - 0.04f;
            },
            Rgb(0.9f, 0.55f, 0.05f));
        pt.Shape(
            [](Vec2 p) {
                return SdPolygon(p, StarPoints({0, 0.02f}, 0.78f, 0.35f, 5));
            },
            Rgb(1.f, 0.85f, 0.2f));
    } else if (name == "pause") {
        withShadow(
            [](Vec2 p) {
                return std::min(SdBox(p, {-0.3f, 0}, {0.14f, 0.62f}, 0.06f),
                                SdBox(p, {0.3f, 0}, {0.14f, 0.62f}, 0.06f));
            },
            white);
    } else if (name == "home") {
        withShadow(
            [](Vec2 p) {
                float roof = SdPolygon(p, {{-0.85f, 0.05f}, {0, 0.8f}, {0.85f, 0.05f}}) - 0.04f;
                float body = SdBox(p, {0, -0.3f}, {0.55f, 0.42f}, 0.04f);
                return std::max(std::min(roof, body), -SdBox(p, {0, -0.45f}, {0.15f, 0.3f}, 0.04f));
            },
            white);
    } else if (name == "replay") {
        withShadow(
            [](Vec2 p) {
                float arc = SdArc(p, {0, -0.05f}, 0.6f, 0.12f, -1.2f, 3.4f);
                float head = SdPolygon(p, {{0.08f, 0.92f}, {0.55f, 0.55f}, {0.02f, 0.22f}});
                return std::min(arc, head);
            },
            white);
    } else if (name == "sound_on" || name == "sound_off" || name == "music_on" ||
               name == "music_off") {
        bool music = name.rfind("music", 0) == 0;
        bool off = name.size() > 4 && name.substr(name.size() - 3) == "off";
        auto glyph = [music](Vec2 p) {
            if (music) {
                float heads = std::min(SdCircle(p, {-0.42f, -0.5f}, 0.22f),
                                       SdCircle(p, {0.42f, -0.38f}, 0.22f));
                float stems = std::min(SdBox(p, {-0.24f, 0.05f}, {0.06f, 0.55f}),
                                       SdBox(p, {0.6f, 0.17f}, {0.06f, 0.55f}));
                float beam =
                    SdPolygon(p, {{-0.3f, 0.5f}, {0.66f, 0.72f}, {0.66f, 0.48f}, {-0.3f, 0.28f}});
                return std::min({heads, stems, beam});
            }
            float body = SdBox(p, {-0.5f, 0}, {0.18f, 0.24f}, 0.04f);
            float cone =
                SdPolygon(p, {{-0.4f, 0.24f}, {0.05f, 0.62f}, {0.05f, -0.62f}, {-0.4f, -0.24f}});
            return std::min(body, cone);
        };
        withShadow(glyph, white);
        if (!music && !off)
            withShadow(
                [](Vec2 p) {
                    return std::min(SdArc(p, {0.05f, 0}, 0.32f, 0.06f, -0.9f, 0.9f),
                                    SdArc(p, {0.05f, 0}, 0.6f, 0.06f, -0.9f, 0.9f));
                },
                white);
        if (off) {
            pt.Cut([](Vec2 p) { return SdSegment(p, {-0.75f, 0.75f}, {0.75f, -0.75f}, 0.16f); });
            pt.Shape(
                [](Vec2 p) {
                    return SdSegment(p, {-0.75f, 0.75f}, {0.75f, -0.75f}, 0.08f);
                },
                Rgb(0.95f, 0.3f, 0.25f));
        }
    } else if (name == "close") {
        withShadow(
            [](Vec2 p) {
                return std::min(SdSegment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.14f),
                                SdSegment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.14f));
            },
            white);
    } else if (name == "arrow" || name == "arrow_left" || name == "arrow_up" ||
               name == "arrow_down") {
        int rot = name == "arrow" ? 0 : name == "arrow_up" ? 1 : name == "arrow_left" ? 2 : 3;
        withShadow(
            [rot](Vec2 p) {
                for (int i = 0; i < rot; ++i)
                    p = Vec2(p.y, -p.x);  // rotate the point back to the right-pointing arrow
                return std::min(SdPolygon(p, {{0.1f, 0.62f}, {0.78f, 0}, {0.1f, -0.62f}}) - 0.04f,
                                SdBox(p, {-0.3f, 0}, {0.45f, 0.17f}, 0.05f));
            },
            white);
    } else if (name == "check") {
        withShadow(
            [](Vec2 p) {
                return std::min(SdSegment(p, {-0.6f, 0.0f}, {-0.18f, -0.45f}, 0.14f),
                                SdSegment(p, {-0.18f, -0.45f}, {0.65f, 0.5f}, 0.14f));
            },
            white);
    } else if (name == "lock") {
        withShadow(
            [](Vec2 p) {
                return std::min(SdBox(p, {0, -0.3f}, {0.58f, 0.45f}, 0.1f),
                                SdArc(p, {0, 0.2f}, 0.36f, 0.1f, 0, kPi));
            },
            white);
        pt.Cut([](Vec2 p) {
            return std::min(SdCircle(p, {0, -0.22f}, 0.12f), SdBox(p, {0, -0.42f}, {0.05f, 0.16f}));
        });
    } else if (name == "gift") {
        Color red = Rgb(0.92f, 0.25f, 0.3f), gold = Rgb(1.f, 0.82f, 0.25f);
        withShadow(
            [](Vec2 p) {
                return std::min(SdBox(p, {0, -0.32f}, {0.65f, 0.5f}, 0.05f),
                                SdBox(p, {0, 0.3f}, {0.78f, 0.16f}, 0.05f));
            },
            red);
        pt.Shape(
            [](Vec2 p) {
                return std::min(SdBox(p, {0, -0.15f}, {0.13f, 0.7f}),
                                SdBox(p, {0, 0.3f}, {0.78f, 0.06f}));
            },
            gold);
        pt.Shape(
            [](Vec2 p) {
                return std::min(SdRing(p, {-0.25f, 0.62f}, 0.2f, 0.06f),
                                SdRing(p, {0.25f, 0.62f}, 0.2f, 0.06f));
            },
            gold);
    } else if (name == "trophy") {
        Color gold = Rgb(1.f, 0.78f, 0.2f), dark = Rgb(0.82f, 0.52f, 0.08f);
        withShadow(
            [](Vec2 p) {
                float cup = SdPolygon(p, {{-0.55f, 0.75f},
                                          {0.55f, 0.75f},
                                          {0.4f, 0.05f},
                                          {0.12f, -0.15f},
                                          {-0.12f, -0.15f},
                                          {-0.4f, 0.05f}});
                float handles = std::min(SdRing(p, {-0.55f, 0.42f}, 0.24f, 0.06f),
                                         SdRing(p, {0.55f, 0.42f}, 0.24f, 0.06f));
                float stem = SdBox(p, {0, -0.35f}, {0.09f, 0.25f});
                float base = SdBox(p, {0, -0.72f}, {0.42f, 0.12f}, 0.04f);
                return std::min({cup, handles, stem, base});
            },
            gold);
        pt.Shape([](Vec2 p) { return SdPolygon(p, StarPoints({0, 0.42f}, 0.22f, 0.1f, 5)); }, dark);
    } else if (name == "clock") {
        withShadow([](Vec2 p) { return SdCircle(p, {0, 0}, 0.82f); }, white);
        pt.Shape([](Vec2 p) { return SdCircle(p, {0, 0}, 0.66f); }, Rgb(0.2f, 0.5f, 0.9f));
        pt.Shape(
            [](Vec2 p) {
                return std::min(SdSegment(p, {0, 0}, {0, 0.5f}, 0.07f),
                                SdSegment(p, {0, 0}, {0.35f, -0.12f}, 0.07f));
            },
            white);
    } else if (name == "plus") {
        withShadow(
            [](Vec2 p) {
                return std::min(SdBox(p, {0, 0}, {0.62f, 0.16f}, 0.06f),
                                SdBox(p, {0, 0}, {0.16f, 0.62f}, 0.06f));
            },
            white);
    } else if (name == "settings") {
        withShadow(
            [](Vec2 p) {
                float d = SdCircle(p, {0, 0}, 0.58f);
                for (int i = 0; i < 8; ++i) {
                    float a = i * kPi / 4;
                    Vec2 q(std::cos(a) * p.x + std::sin(a) * p.y,
                           -std::sin(a) * p.x + std::cos(a) * p.y);
                    d = std::min(d, SdBox(q, {0.66f, 0}, {0.2f, 0.14f}, 0.04f));
                }
                return std::max(d, -SdCircle(p, {0, 0}, 0.26f));
            },
            white);
    } else if (name == "video") {
        withShadow(
            [](Vec2 p) {
                return std::min(SdBox(p, {-0.15f, 0}, {0.55f, 0.42f}, 0.12f),
                                SdPolygon(p, {{0.35f, 0}, {0.85f, 0.38f}, {0.85f, -0.38f}}));
            },
            white);
        pt.Cut([](Vec2 p) { return SdPolygon(p, {{-0.32f, 0.22f}, {0.1f, 0}, {-0.32f, -0.22f}}); });
    } else if (name == "shop") {
        withShadow(
            [](Vec2 p) {
                return std::min(SdBox(p, {0, -0.25f}, {0.62f, 0.52f}, 0.1f),
                                SdArc(p, {0, 0.3f}, 0.3f, 0.08f, 0, kPi));
            },
            white);
    } else if (name == "heart") {
        withShadow(
            [](Vec2 p) {
                float a = SdCircle(p, {-0.33f, 0.25f}, 0.38f),
                      b = SdCircle(p, {0.33f, 0.25f}, 0.38f);
                float t = SdPolygon(p, {{-0.68f, 0.12f}, {0.68f, 0.12f}, {0, -0.75f}});
                return std::min({a, b, t});
            },
            Rgb(0.95f, 0.25f, 0.35f));
    } else if (name == "info") {
        withShadow([](Vec2 p) { return SdCircle(p, {0, 0}, 0.85f); }, white);
        pt.Cut([](Vec2 p) {
            return std::min(SdCircle(p, {0, 0.42f}, 0.12f),
                            SdBox(p, {0, -0.2f}, {0.1f, 0.38f}, 0.03f));
        });
    } else if (name == "play") {
        withShadow(
            [](Vec2 p) {
                return SdPolygon(p, {{-0.45f, 0.7f}, {0.72f, 0}, {-0.45f, -0.7f}}) - 0.06f;
            },
            white);
    } else if (name == "user") {
        withShadow(
            [](Vec2 p) {
                return std::min(SdCircle(p, {0, 0.35f}, 0.34f),
                                std::max(SdCircle(p, {0, -0.72f}, 0.68f), -0.78f - p.y));
            },
            white);
    } else if (name == "fire") {
        auto flame = [](Vec2 p, float s) {
            Vec2 q = p / s;
            float body = SdCircle(q, {0, -0.3f}, 0.55f);
            float tip = SdPolygon(q, {{-0.52f, -0.15f}, {0.05f, 0.95f}, {0.52f, -0.15f}});
            return std::min(body, tip) * s;
        };
        withShadow([&](Vec2 p) { return flame(p, 1.f); }, Rgb(0.95f, 0.3f, 0.1f));
        pt.Shape([&](Vec2 p) { return flame(p - Vec2(0, -0.22f), 0.62f); }, Rgb(1.f, 0.7f, 0.15f));
        pt.Shape([&](Vec2 p) { return flame(p - Vec2(0, -0.4f), 0.3f); }, Rgb(1.f, 0.95f, 0.6f));
    } else {
        return {};
    }
    return pt.Out();
}

Picture ParticleAtlas(int cell) {
    Paint pt(cell * kParticleLooks, cell);
    int W = cell * kParticleLooks;
    for (int look = 0; look < kParticleLooks; ++look)
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                Vec2 p((x + 0.5f) / cell * 2 - 1, 1 - (y + 0.5f) / cell * 2);
                float r = glm::length(p);
                Color c = Color::Clear();
                switch (look) {
                    case 0: {  // soft
                        float a = std::exp(-r * r * 4.5f) * (1 - Smooth(0.85f, 1.f, r));
                        c = {1, 1, 1, a};
                        break;
                    }
                    case 1: {  // spark: hot core, wide halo
                        float a =
                            std::max(std::exp(-r * r * 40.f), 0.55f * std::exp(-r * r * 6.f)) *
                            (1 - Smooth(0.9f, 1.f, r));
                        c = {1, 1, 1, a};
                        break;
                    }
                    case 2: {  // four-point sparkle
                        float arms = std::exp(-std::fabs(p.x) * 14.f) * (1 - std::fabs(p.y)) +
                                     std::exp(-std::fabs(p.y) * 14.f) * (1 - std::fabs(p.x));
                        float a = std::clamp(arms + std::exp(-r * r * 30.f), 0.f, 1.f) *
                                  (1 - Smooth(0.92f, 1.f, r));
                        c = {1, 1, 1, a};
                        break;
                    }
                    case 3: {  // coin
                        float d = SdCircle(p, {0, 0}, 0.85f);
                        float cov = std::clamp(0.5f - d * cell / 2, 0.f, 1.f);
                        float inner =
                            std::clamp(0.5f - SdCircle(p, {0, 0}, 0.62f) * cell / 2, 0.f, 1.f);
                        Color rim = Rgb(0.85f, 0.52f, 0.06f), face = Rgb(1.f, 0.82f, 0.2f);
                        c = LerpColor(rim, face, inner);
                        if (p.x < -0.1f && p.y > 0.1f && r < 0.6f)
                            c = LerpColor(c, Rgb(1, 1, 0.8f), 0.35f);
                        c.a = cov;
                        break;
                    }
                    case 4: {  // confetti
                        float d = SdBox(p, {0, 0}, {0.7f, 0.4f});
                        c = {1, 1, 1, std::clamp(0.5f - d * cell / 2, 0.f, 1.f)};
                        break;
                    }
                }
                pt.Set(y * W + look * cell + x, c);
            }
    return pt.Out();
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
        auto q = [](uint8_t v, int steps) { return static_cast<unsigned>((v * steps + 127) / 255); };
        auto texel = static_cast<uint16_t>(q(c[0], 31) << 11 | q(c[1], 63) << 5 | q(c[2], 31));
        std::memcpy(&out[i * 2], &texel, 2);  // the machine's order, as GL reads packed texels
    }
    p.rgba = std::move(out);
    p.rgb565 = true;
}

bool KeepCompact(Picture& p, std::vector<Picture>& chain) {
    if (p.rgb565 || static_cast<size_t>(p.width) * p.height < kCompactTexels) return p.rgb565;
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
            Vec2 p((x + 0.5f) / size * 2 - 1, (y + 0.5f) / size * 2 - 1);
            float r2 = glm::dot(p, p);
            float a = r2 < 1 ? (1 - r2) * (1 - r2) : 0.f;
            pt.Set(y * size + x, {0, 0, 0, a});
        }
    return pt.Out();
}

}  // namespace eng::render
