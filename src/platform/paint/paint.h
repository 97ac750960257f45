#pragma once
// Pictures made by code, without any GL: an RGBA picture, a float canvas that
// paints anti-aliased shapes given as signed distances, and the noise and
// shaping functions that painters share. Everything is RGBA8 ready for upload:
// UI pictures have their top row first, material pictures their v = 0 row first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/widgets.h"

namespace eng::render {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a texel; 2 (5-6-5) when `rgb565`
    bool repeat = false;        // tiles (court planks, crowd rows) rather than clamps
    bool rgb565 = false;        // an opaque picture kept at 16 bits a texel (see KeepCompact)
    bool Empty() const { return width == 0; }
};

constexpr float kPi = 3.14159265f;

/// A repeatable pseudo-random value in [0, 1] for a cell and a seed.
inline float Hash(int x, int y, int seed = 0) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777215.f;
}

/// Smooth value noise in [0, 1].
inline float Noise(float x, float y, int seed = 0) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
          d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

/// Hermite step from 0 at e0 to 1 at e1.
inline float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

inline Color Rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}
inline Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

/// A float RGBA canvas with premultiplied "over" painting of anti-aliased shapes.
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
    /// Shape given as a signed distance in icon units ([-1, 1] across the picture, y up).
    void Shape(const std::function<float(Vec2)>& sdf, Color c);
    /// Removes a shape (cut-out), leaving transparency.
    void Cut(const std::function<float(Vec2)>& sdf);
    Picture Out() const;
};

// ---- signed distances (negative inside) -------------------------------------------------

float SdCircle(Vec2 p, Vec2 c, float r);
float SdBox(Vec2 p, Vec2 c, Vec2 half, float r = 0);
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float t);
float SdRing(Vec2 p, Vec2 c, float r, float t);
/// Ring limited to angles [a0, a1] (radians, counter-clockwise from +x), round caps.
float SdArc(Vec2 p, Vec2 c, float r, float t, float a0, float a1);
float SdPolygon(Vec2 p, const std::vector<Vec2>& v);
/// Corners of an `n`-pointed star, outer and inner alternating.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int n, float rot = kPi / 2);

/// A picture painted from the top, turned into v order (row 0 is v = 0, the bottom of a face).
Picture FlipRows(Picture p);
/// Runs fn(from, to) over bands of [0, rows) on up to eight threads.
void ParallelRows(int rows, const std::function<void(int, int)>& fn);

}  // namespace eng::render
