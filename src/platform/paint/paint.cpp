/*
 * Paints shapes onto a float canvas and converts it to bytes. Shape and Cut evaluate a signed
 * distance at each pixel centre and turn it into edge coverage; the Sd functions supply such
 * distances, and Out rounds the result into a Picture. FlipRows and ParallelRows work apart from
 * the canvas.
 */
#include "platform/paint/paint.h"

#include <thread>

namespace eng::render {

void Paint::Shape(const std::function<float(Vec2)>& sdf, Color c) {
    // One pixel's width in icon units: a picture 64 wide gives 0.03125.
    float unit = 2.f / static_cast<float>(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 p((x + 0.5f) / w * 2 - 1, 1 - (y + 0.5f) / h * 2);
            float d = sdf(p);
            // Coverage falls from 1 half a pixel inside the edge to 0 half a pixel outside, with
            // 0.5 exactly on it.
            float cov = std::clamp(0.5f - d / unit, 0.f, 1.f);
            if (cov > 0) Over(y * w + x, c, cov);
        }
}
void Paint::Cut(const std::function<float(Vec2)>& sdf) {
    float unit = 2.f / static_cast<float>(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 p((x + 0.5f) / w * 2 - 1, 1 - (y + 0.5f) / h * 2);
            float cov = std::clamp(0.5f - sdf(p) / unit, 0.f, 1.f);
            // Colour is stored unmultiplied, so scaling alpha alone is enough.
            px[(y * w + x) * 4 + 3] *= 1 - cov;
        }
}

Picture Paint::Out() const {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        p.rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(px[i], 0.f, 1.f) * 255.f));
    return p;
}

float SdCircle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}
float SdBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    // The box shrinks by r here and the last term grows it back, so rounded corners stay within
    // `half`.
    Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float t) {
    Vec2 pa = p - a, ba = b - a;
    // The floor on the divisor turns a segment of zero length into a circle of radius t instead of
    // dividing 0 by 0.
    float hh = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.f, 1.f);
    return glm::length(pa - ba * hh) - t;
}
float SdRing(Vec2 p, Vec2 c, float r, float t) {
    return std::fabs(glm::length(p - c) - r) - t;
}
float SdArc(Vec2 p, Vec2 c, float r, float t, float a0, float a1) {
    Vec2 q = p - c;
    // atan2 ends at pi, so the angle is raised by full turns to reach a0: for an arc from 3 to 4,
    // -2.5 becomes about 3.78 and counts as inside.
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 2 * kPi;
    if (a <= a1) return std::fabs(glm::length(q) - r) - t;
    Vec2 e0 = c + Vec2(std::cos(a0), std::sin(a0)) * r,
         e1 = c + Vec2(std::cos(a1), std::sin(a1)) * r;
    // Beyond the sweep the nearer end point decides, which makes the round caps.
    return std::min(glm::length(p - e0), glm::length(p - e1)) - t;
}
float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    // Holds the squared distance until the final root; `v` needs at least one point.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Each edge crossed at the height of p flips the sign, so an odd count means inside,
        // whichever way the corners wind.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int n, float rot) {
    std::vector<Vec2> v;
    for (int i = 0; i < n * 2; ++i) {
        float a = rot + i * kPi / n, r = (i % 2) ? inner : outer;
        v.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    return v;
}

Picture FlipRows(Picture p) {
    // Assumes four bytes a texel; the middle row of an odd height stays put.
    size_t row = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height / 2; ++y)
        std::swap_ranges(p.rgba.begin() + static_cast<long>(y * row),
                         p.rgba.begin() + static_cast<long>((y + 1) * row),
                         p.rgba.begin() + static_cast<long>((p.height - 1 - y) * row));
    return p;
}

void ParallelRows(int rows, const std::function<void(int, int)>& fn) {
    int n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> workers;
    // Rounded up so that no row is left over: 10 rows on 4 threads make bands of 3, 3, 3 and 1.
    int band = (rows + n - 1) / n;
    for (int from = band; from < rows; from += band)
        workers.emplace_back(fn, from, std::min(rows, from + band));
    // The caller paints the first band itself, then waits for the rest; bands run at once, so `fn`
    // must not write outside its own rows.
    fn(0, std::min(rows, band));
    for (auto& t : workers) t.join();
}

}  // namespace eng::render
