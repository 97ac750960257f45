/*
 * Paints the game's art in code: surface textures, ball pictures for the store, icons and particle
 * shapes. `RegisterArt` runs `Register` once, which files the painters under names or particle
 * numbers; a painter then builds its picture from its arguments alone and shares no changing state
 * with the others. The surface of a ball comes from `BallSurface` for both its texture and its
 * store picture. Most flat shapes are signed distances, negative inside, which `Paint` turns into
 * soft-edged colour: min joins two shapes, max intersects them, and max with a negated shape cuts
 * it out.
 */
#include "art/pictures.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/paint/pictures.h"

namespace swish {

namespace {

using eng::Color;
using eng::Euler;
using eng::LerpColor;
using eng::Quat;
using eng::Vec2;
using eng::Vec3;
using namespace eng::render;

// ---- material pictures ------------------------------------------------------------------
// Material pictures are stored in v order (row 0 is v = 0, the bottom of a face), so
// pictures painted from the top are flipped once made.

Picture BallTexture() {
    // The picture is a longitude and latitude map, twice as wide as high: u goes once round the y
    // axis, v from the top pole (v = 0) to the bottom one. For example u = 0.25, v = 0.5 gives the
    // direction (0, 0, 1).
    const int W = 512, H = 256;
    Picture p;
    p.width = W;
    p.height = H;
    p.rgba.resize(W * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float u = (x + 0.5f) / W, v = (y + 0.5f) / H;
            float th = u * 2 * kPi, phi = v * kPi;
            // Noise and seams are computed from the 3D direction, not from u and v, so the pattern
            // meets itself where u wraps from 1 to 0 and does not bunch up at the poles.
            Vec3 d(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            // Pebbled leather: fine bumps, slightly darker in the pits.
            float pebble = Noise(d.x * 60 + 100, d.y * 60 + d.z * 37, 3) * 0.5f +
                           Noise(d.z * 90, d.y * 90 + d.x * 21, 5) * 0.5f;
            float base = 0.86f + 0.14f * pebble;
            // Seams: the equator, the meridian through x = 0, and two curved seams on the sides.
            float s1 = std::fabs(d.y);
            float s2 = std::fabs(d.x);
            // The outer fabs mirrors the curve to both sides of the ball. It bends because the
            // bound on |z| depends on x and y: on the unit sphere the seam lies at about |z| =
            // 0.41 where y = 0 and at about 0.76 where x = 0.
            float s3 = std::fabs(std::fabs(d.z) - (0.62f + 0.32f * d.y * d.y - 0.25f * d.x * d.x));
            float s = std::min({s1, s2, s3});
            // `s` is the distance to the nearest seam. Up to 0.018 the seam is solid, and it has
            // faded out at 0.03.
            float seam = 1 - Smooth(0.018f, 0.03f, s);
            // The leather beside a seam is darkened by up to a quarter, fading out between 0.03
            // and 0.055, so the seam looks sunk in. On the seam itself this factor drops out, as
            // the next line replaces the leather by 0.06.
            float groove = 1 - 0.25f * (1 - Smooth(0.03f, 0.055f, s));
            float k = base * groove * (1 - seam) + 0.06f * seam;
            uint8_t* o = &p.rgba[(y * W + x) * 4];
            // Grey values alone: the painter registered for this picture ignores the two colours
            // it is given.
            o[0] = o[1] = o[2] = static_cast<uint8_t>(std::clamp(k, 0.f, 1.f) * 255);
            o[3] = 255;
        }
    return p;
}

// ---- ball looks -----------------------------------------------------------------------------
// A ball's look is a pattern of two colours over its surface, with the seams in the
// accent colour darkened. The same function paints the ball's texture (seen on the
// 3D ball) and its picture (seen in the store), so both show one look.

const char* const kBallPatterns[] = {"classic", "stripes", "panels", "halves",
                                     "checker", "spiral",  "dots",   "rings"};

// The match is exact, case included. `ParseBallPicture` relies on it to refuse unknown names,
// since `BallSurface` has no error path: a pattern without a branch there comes out in the base
// colour with seams.
bool KnownBallPattern(const std::string& p) {
    for (const char* k : kBallPatterns)
        if (p == k) return true;
    return false;
}

// Colour of the ball's surface in direction `d` (unit vector, y up).
Color BallSurface(const std::string& pattern, Vec3 d, Color a, Color b) {
    float th = std::atan2(d.z, d.x);  // longitude, -pi..pi
    // The clamp is needed because rounding can leave d.y a hair beyond 1, for which asin gives
    // NaN.
    float lat = std::asin(std::clamp(d.y, -1.f, 1.f));
    float pebble = Noise(d.x * 60 + 100, d.y * 60 + d.z * 37, 3) * 0.5f +
                   Noise(d.z * 90, d.y * 90 + d.x * 21, 5) * 0.5f;
    // 0 = base colour, 1 = accent colour, in between along soft edges.
    float mix = 0;
    // Turns a signed value into a soft border: 0 below -0.02, 1 above 0.02 and half-way at zero.
    // The patterns below are written as expressions that are positive where the accent colour
    // belongs.
    auto edge = [](float x) { return Smooth(-0.02f, 0.02f, x); };
    if (pattern == "stripes") {
        // One wide band where |y| is under 0.22 and a narrow one in each half where |y| is between
        // 0.48 and 0.62. They do not overlap, so the sum stays within 0..1: y = 0.55 gives 0 + 1.
        mix = edge(0.22f - std::fabs(d.y)) + edge(0.07f - std::fabs(std::fabs(d.y) - 0.55f));
    } else if (pattern == "panels") {
        // sin(4 th) changes sign every 45 degrees, which makes eight panels of alternating colour.
        // The square root is the distance from the y axis; without it the soft borders would
        // narrow towards the poles, where the same angle covers less surface.
        mix = edge(std::sin(th * 4) * std::sqrt(std::max(0.f, 1 - d.y * d.y)) * 0.6f);
    } else if (pattern == "halves") {
        mix = edge(-d.y);
    } else if (pattern == "checker") {
        // The product changes sign across each border of either factor, which gives eight fields
        // round the ball and four from pole to pole.
        mix = edge(std::sin(th * 4) * std::sin(lat * 4) * 0.5f);
    } else if (pattern == "spiral") {
        // Two accent arms, each winding one and a half turns from pole to pole: latitude spans pi,
        // so 6 lat changes by 6 pi and th must make up 3 pi. The factor of th has to stay a whole
        // number, or the arms would break where longitude jumps from pi to -pi.
        mix = edge(std::sin(th * 2 + lat * 6) * 0.5f);
    } else if (pattern == "dots") {
        // Starts above any possible distance, as two points on the unit sphere are at most 2
        // apart.
        float best = 9;
        // About 1 / sqrt(3), so that the eight corner directions have unit length like the six
        // axis ends. Those neighbours are about 0.92 apart, which leaves the dots, of radius 0.26,
        // well separated.
        const float k = 0.577f;
        const Vec3 centres[] = {{1, 0, 0},   {-1, 0, 0},  {0, 1, 0},   {0, -1, 0},  {0, 0, 1},
                                {0, 0, -1},  {k, k, k},   {-k, k, k},  {k, -k, k},  {k, k, -k},
                                {-k, -k, k}, {-k, k, -k}, {k, -k, -k}, {-k, -k, -k}};
        for (const Vec3& c : centres) best = std::min(best, glm::length(d - c));
        mix = edge(0.26f - best);
    } else if (pattern == "rings") {
        // Nine sign changes between the poles make ten zones. The sine is odd, so the two halves
        // differ: the top pole gets the accent colour, the bottom pole the base colour.
        mix = edge(std::sin(lat * 9) * 0.5f);
    }
    // "classic" has no branch above, so its mix stays 0 and its accent colour shows in the seams
    // alone.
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
    // A very light accent would give mid-grey seams when darkened, so they become nearly black
    // instead. The limit of 2.4 is an average of 0.8 a channel: white, with a sum of 3, is over
    // it.
    if (pattern != "classic" && b.r + b.g + b.b > 2.4f) seamColour = Rgb(0.08f, 0.08f, 0.1f);
    Color lit = Shade(base, k);
    return {lit.r + (seamColour.r - lit.r) * seam, lit.g + (seamColour.g - lit.g) * seam,
            lit.b + (seamColour.b - lit.b) * seam, 1};
}

// Uses the same mapping from pixel to direction as `BallTexture`; change both together, or the two
// kinds of ball picture will sit differently on the same mesh.
Picture BallLookTexture(const std::string& pattern, Color a, Color b) {
    const int W = 512, H = 256;
    Picture p;
    p.width = W;
    p.height = H;
    // Sized before the bands start. Each band writes its own rows and nothing else, so no lock is
    // needed, but the buffer must not be resized while they run.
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
                // The clamp comes before the cast because converting a float outside the range of
                // uint8_t is undefined. The cast cuts the fraction off: 0.5 becomes 127 and 1
                // becomes 255.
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
    // Starts from an empty canvas; pixels outside the ball are skipped below and stay transparent.
    Paint pt(n, n);
    const float R = 0.9f;
    // Turned a little so that the seams and the pattern both show.
    Quat turn = Euler(Vec3(-20.f, 30.f, 0.f));
    Vec3 light = glm::normalize(Vec3(-0.5f, 0.7f, 0.6f));
    // The width of one pixel in picture units, which run from -1 to 1: for n = 128 it is 0.015625.
    float unit = 2.f / static_cast<float>(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 q((x + 0.5f) / n * 2 - 1, 1 - (y + 0.5f) / n * 2);
            float r = glm::length(q);
            // How much of the pixel the ball covers, judged by its centre: 1 from half a pixel
            // inside the rim, one half on the rim, 0 from half a pixel outside. This smooths the
            // outline at whatever size is asked for.
            float cov = std::clamp(0.5f - (r - R) / unit, 0.f, 1.f);
            if (cov <= 0) continue;
            Vec2 s = q / R;
            // Rim pixels can have their centre just outside the ball, where the root's argument is
            // negative. The max gives them z = 0 in place of NaN.
            float z = std::sqrt(std::max(0.f, 1 - glm::dot(s, s)));
            Vec3 nrm(s.x, s.y, z);
            // The turn is applied to the pattern's direction but not to the normal used for
            // shading, so the light stays at the upper left however the ball is turned.
            Color c = BallSurface(pattern, turn * nrm, a, b);
            float diff = 0.45f + 0.55f * std::max(0.f, glm::dot(nrm, light));
            float spec =
                std::pow(std::max(0.f, glm::dot(glm::reflect(-light, nrm), Vec3(0, 0, 1))), 24.f);
            // The highlight adds up to 0.35 to each channel on top of the shaded colour, hence the
            // cap at 1.
            Color o{std::min(1.f, c.r * diff + spec * 0.35f),
                    std::min(1.f, c.g * diff + spec * 0.35f),
                    std::min(1.f, c.b * diff + spec * 0.35f), 1};
            pt.Over(y * n + x, o, cov);
        }
    return pt.Out();
}

// "ballpic_<pattern>_<rrggbb>_<rrggbb>"; false for anything else.
bool ParseBallPicture(const std::string& name, std::string* pattern, Color* a, Color* b) {
    if (name.rfind("ballpic_", 0) != 0) return false;
    std::string rest = name.substr(8);
    // Split from the right, as the two colours are the last two fields. For
    // "ballpic_dots_ff0000_ffffff", `rest` is "dots_ff0000_ffffff", u2 is 11 and u1 is 4.
    size_t u2 = rest.rfind('_');
    // The test for 0 matters: u2 - 1 would wrap round to npos, and the next search would start
    // from the end again.
    if (u2 == std::string::npos || u2 == 0) return false;
    size_t u1 = rest.rfind('_', u2 - 1);
    if (u1 == std::string::npos) return false;
    *pattern = rest.substr(0, u1);
    bool ok1 = false, ok2 = false;
    *a = Color::FromHex("#" + rest.substr(u1 + 1, u2 - u1 - 1), &ok1);
    *b = Color::FromHex("#" + rest.substr(u2 + 1), &ok2);
    // By now all three outputs have been written, even if the result is false, so a caller must
    // not use them without checking it.
    return ok1 && ok2 && KnownBallPattern(*pattern);
}

// One picture holds the whole court, so pixels are not square on the floor: about 1.5 cm across
// and 2.7 cm along. All shapes are therefore tested in metres, and circles come out round once the
// picture is stretched over 15 by 28 m.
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
    // Filled completely before the bands start and only read by them, so they can share it.
    std::vector<Column> columns(W);
    const float plankW = 0.18f;
    for (int x = 0; x < W; ++x) {
        Column& c = columns[static_cast<size_t>(x)];
        c.cx = (x + 0.5f) / W * CW;
        c.plank = static_cast<int>(std::floor(c.cx / plankW));
        // Length and offset use different second numbers in Hash so that they vary independently
        // from plank to plank.
        c.plankLen = 2.4f + Hash(c.plank, 7) * 1.6f;
        c.shift = Hash(c.plank, 11) * 3.f;
        // The first 1.2 pixels of each plank are darkened as the joint. Being wider than the pixel
        // spacing, this strip contains at least one pixel centre, so no joint is skipped although
        // a plank is 12.3 pixels wide.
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
                // The number of the board within its plank. The shift staggers the end joints
                // between neighbours: with a length of 3 m and a shift of 1 m, cy = 5.5 lies in
                // board 2, which begins at cy = 5.
                int seg = static_cast<int>(std::floor((cy + col.shift) / col.plankLen));
                float tone = 0.9f + 0.14f * Hash(plank, seg, 1);
                // Noise runs 16 times faster across the court than along it, which draws it out
                // into grain. The plank's number offsets it so that the grain breaks off at each
                // joint.
                float grain = 0.94f + 0.06f * Noise(cx * 40, cy * 2.5f + plank * 13.f, 2);
                float gap = col.gap;
                Color c = Shade(floor, tone * grain * gap);
                c.a = 1;
                // Painted areas: the border band and both keys.
                float bx = std::min(cx, CW - cx), by = std::min(cy, CL - cy);
                bool band = bx < 0.9f || by < 0.9f;
                float endY = std::min(cy, CL - cy);  // metres from the nearer baseline
                // A key is 4.9 m wide and reaches 5.8 m in from its baseline, which itself lies
                // 0.9 m inside the picture: endY from 0.9 to 6.7.
                bool key = std::fabs(cx - CW / 2) < 2.45f && endY > 0.9f && endY < 0.9f + 5.8f;
                float dc = glm::length(Vec2(cx - CW / 2, cy - CL / 2));
                bool centre = dc < 1.8f;
                if (band || key || centre) {
                    Color pc = Shade(paint, 0.96f + 0.04f * grain);
                    // Paint covers the wood by 92 percent, so a trace of planks and grain remains
                    // visible.
                    c = LerpColor(c, pc, 0.92f);
                    c.a = 1;
                }
                // Lines, 5 cm wide.
                const float lw = 0.05f;
                auto onLine = [&](float dist) { return dist < lw; };
                bool l = false;
                // The bound is relaxed by one line width here and for the base lines, so that the
                // two meet in a filled corner instead of leaving a notch.
                l |= onLine(std::fabs(bx - 0.9f)) && by > 0.9f - lw;  // side lines
                l |= onLine(std::fabs(by - 0.9f)) && bx > 0.9f - lw;  // base lines
                l |= onLine(std::fabs(cy - CL / 2)) && bx > 0.9f;     // half-court line
                l |= onLine(std::fabs(dc - 1.8f));                    // centre circle
                float hoopY = 0.9f + 1.575f;  // hoop from the nearer baseline
                float ky = endY - 0.9f;
                l |= onLine(std::fabs(std::fabs(cx - CW / 2) - 2.45f)) && ky > 0 &&
                     ky < 5.8f;  // key sides
                l |= onLine(std::fabs(ky - 5.8f)) &&
                     std::fabs(cx - CW / 2) < 2.45f;  // free-throw line
                float dft = glm::length(Vec2(cx - CW / 2, ky - 5.8f));
                l |= onLine(std::fabs(dft - 1.8f)) && ky > 5.8f;  // free-throw circle
                float dh = glm::length(Vec2(cx - CW / 2, endY - hoopY));
                float threeR = 6.75f;
                if (std::fabs(cx - CW / 2) < 6.6f) {
                    if (endY > hoopY) l |= onLine(std::fabs(dh - threeR)) && bx > 0.9f;
                    l |= endY <= hoopY + 0.01f &&
                         onLine(std::fabs(std::fabs(cx - CW / 2) - 6.6f)) && ky > 0;
                }
                // Carries the straight part on from the hoop's level until it meets the arc. At
                // 6.6 m from the axis that is sqrt(6.75² - 6.6²), about 1.42 m beyond the hoop;
                // without this the two would not join.
                if (endY > hoopY && std::fabs(cx - CW / 2) >= 6.6f - lw &&
                    std::fabs(cx - CW / 2) < 6.6f + lw && dh < threeR)
                    l = true;
                l |= onLine(std::fabs(dh - 1.25f)) && endY > hoopY;  // no-charge arc
                // Comes last and replaces the colour outright, so lines lie over both wood and
                // painted areas.
                if (l) c = line;
                uint8_t* o = &p.rgba[(y * W + x) * 4];
                o[0] = static_cast<uint8_t>(std::clamp(c.r, 0.f, 1.f) * 255);
                o[1] = static_cast<uint8_t>(std::clamp(c.g, 0.f, 1.f) * 255);
                o[2] = static_cast<uint8_t>(std::clamp(c.b, 0.f, 1.f) * 255);
                o[3] = 255;
            }
    });
    // The lines go on past the picture's edge.
    p.repeat = true;
    return p;
}

// Works from the top row down in units of -1..1, with `X` and `Y` converting metres from the
// board's centre, and flips the rows at the end to give the v order that material pictures need.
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
    // The fabs of a distance minus a half-width gives an outline: here a thin dark line on both
    // sides of the box's edge, just inside the red frame. The shooter's square below is drawn the
    // same way.
    pt.Shape(
        [&](Vec2 p) {
            return std::fabs(SdBox(p, {0, 0}, {0.94f, 0.92f})) - 0.006f;
        },
        Rgb(0.1f, 0.1f, 0.12f));
    // Shooter's square: 59 x 45 cm, its bottom edge 15 cm above the ring's level near the board's
    // bottom.
    Vec2 c(0, Y(-0.525f + 0.15f + 0.225f + 0.1f));
    // Half sizes, as SdBox takes them: 29.5 cm becomes 0.328 and 22.5 cm becomes 0.429 in picture
    // units.
    Vec2 half(X(0.295f), Y(0.225f));
    pt.Shape([&](Vec2 p) { return std::fabs(SdBox(p, c, half)) - 0.022f; }, Rgb(0.85f, 0.1f, 0.1f));
    pt.Shape([&](Vec2 p) { return std::fabs(SdBox(p, c, half - Vec2(0.05f))) - 0.008f; },
             Rgb(0.1f, 0.1f, 0.12f));
    return FlipRows(pt.Out());
}

// Paints four rows of seated figures in pixel units. Everything that varies comes from Hash of the
// seat and row with a different third number for each trait, so the traits do not follow one
// another and no random state is touched.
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
        // Gives 224 for r = 0 and 32 for r = 3, so rows are 64 pixels apart. A row's seats are
        // painted before its people, because the bodies reach down over the upper part of the seat
        // band.
        float rowY = H - (r + 0.5f) * H / rows;  // pixel row centre (top row first)
        float step = 30.f;
        // Seat row.
        for (int y = static_cast<int>(rowY + 20); y < std::min(H, static_cast<int>(rowY + 32)); ++y)
            for (int x = 0; x < W; ++x) pt.Over(y * W + x, Rgb(0.16f, 0.16f, 0.24f), 1);
        // `W / step` is 34.13, so i runs from 0 to 34. The last figure is centred near 1035, past
        // the right edge, and is wrapped round to the left.
        for (int i = 0; i < W / step; ++i) {
            if (Hash(i, r, 9) < 0.12f) continue;  // an empty seat
            float cx = (i + 0.5f) * step + (Hash(i, r, 4) - 0.5f) * 8;
            float cy = rowY + (Hash(i, r, 6) - 0.5f) * 6;
            // The remainder keeps the index inside the table should the product reach 8.
            Color shirt = shirts[static_cast<int>(Hash(i, r, 1) * 8) % 8];
            Color skin = skins[static_cast<int>(Hash(i, r, 2) * 4) % 4];
            bool armsUp = Hash(i, r, 3) < 0.25f;
            // The box must hold the whole figure, or it is cut off: raised arms reach 15.6 pixels
            // to the side (13 + 2.6) and the body 26 down. Enlarge it along with the shapes.
            int x0 = static_cast<int>(cx - 16), x1 = static_cast<int>(cx + 16);
            int y0 = static_cast<int>(cy - 30), y1 = static_cast<int>(cy + 30);
            for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
                for (int xi = x0; xi < x1; ++xi) {
                    // Wraps columns round both edges so that the repeated picture has no cut
                    // figures at its joint. W is added because % keeps the sign in C++: -5 becomes
                    // 1019.
                    int x = ((xi % W) + W) % W;
                    Vec2 q(xi + 0.5f - cx, cy - (y + 0.5f));  // y up
                    float body = SdBox(q, {0, -14}, {11, 12}, 6);
                    float head = SdCircle(q, {0, 5}, 6.5f);
                    // Distances are in pixels here, so 0.5 minus the distance is directly the
                    // coverage. Shirt, head and arms are laid in this order, each over the one
                    // before.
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
        // Brightness goes from 0.55 at the top to almost 1 at the bottom. This has to happen
        // before the flip, while row 0 is still the top, and it leaves alpha alone.
        float k = 0.55f + 0.45f * (static_cast<float>(y) / H);
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c) pt.px[(y * W + x) * 4 + c] *= k;
    }
    Picture out = FlipRows(pt.Out());
    out.repeat = true;
    return out;
}

// ---- icons ----------------------------------------------------------------------------------

bool StartsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

// `Register` offers these names and no others, and `Icon` needs a branch for each: a name listed
// here without one yields an empty picture.
const char* const kIcons[] = {
    "coin",      "cash",     "ball",      "star",   "pause", "home",       "replay",   "sound_on",
    "sound_off", "music_on", "music_off", "close",  "arrow", "arrow_left", "arrow_up", "arrow_down",
    "check",     "lock",     "gift",      "trophy", "clock", "plus",       "settings", "video",
    "shop",      "heart",    "info",      "play",   "user",  "fire"};

// The icon `name` ("coin", "pause", ...) on a transparent square of n pixels; empty when unknown.
Picture Icon(const std::string& name, int n) {
    Paint pt(n, n);
    const Color white = Color::White();
    const Color shadow = Rgb(0, 0, 0, 0.28f);
    // Sampling the shape at a point 0.05 higher moves its shadow down by 0.05, and subtracting
    // 0.01 makes it slightly larger. The shadow goes first so that the shape covers most of it.
    auto withShadow = [&](const std::function<float(Vec2)>& f, Color c) {
        pt.Shape([&](Vec2 p) { return f(p + Vec2(0, 0.05f)) - 0.01f; }, shadow);
        pt.Shape(f, c);
    };
    if (name == "coin") {
        Color gold = Rgb(1.f, 0.78f, 0.16f), dark = Rgb(0.8f, 0.47f, 0.05f);
        withShadow([](Vec2 p) { return SdCircle(p, {0, 0}, 0.9f); }, dark);
        // The gold disc sits 0.03 higher than the dark one, so the rim is thicker below (0.13)
        // than above (0.07) and the coin seems to have depth.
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
            // The side seams are arcs whose centres lie outside the ball: -1.25 + 0.95 puts the
            // left one at x = -0.3 on the middle line, and the right one mirrors it.
            d = std::min(d, SdArc(p, {-1.25f, 0}, 0.95f, 0.045f, -0.9f, 0.9f));
            d = std::min(d, SdArc(p, {1.25f, 0}, 0.95f, 0.045f, kPi - 0.9f, kPi + 0.9f));
            // Intersecting with the ball's disc trims the seams, which would otherwise stick out
            // beyond its edge.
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
                // Taking the maximum with the negated box cuts the door out of the house. The door
                // reaches down to -0.75, just below the wall's end at -0.72, so no sliver closes
                // it at the bottom.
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
        // Four names share this branch: the prefix chooses the note or the speaker, the ending
        // whether it is struck out. The sound waves are added for "sound_on" alone.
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
            // First clears a stroke of half-width 0.16 through glyph and shadow, then draws the
            // red one at half that width. The transparent gap on either side keeps the red apart
            // from the white.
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
                // Turns the point, not the shape. For "arrow_up" one turn takes (0, 0.78) to
                // (0.78, 0), the tip of the right-pointing arrow. The shadow's offset is applied
                // before the turning, so it falls downwards for all four directions.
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
        // Cut after the shadow has been laid, so the keyhole is see-through and not filled with
        // shadow.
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
                // Each pass turns the point back by a multiple of 45 degrees and tests it against
                // the one tooth on the x axis: for i = 2, (0, 0.66) becomes (0.66, 0). Teeth start
                // at 0.46, inside the disc of radius 0.58, so no gap appears. The hole is taken
                // out after the loop.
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
                // The shoulders are the top of a large circle, cut flat at y = -0.78 by the second
                // term, which is positive below that height. The circle's top at -0.04 leaves a
                // small gap under the head, which ends at 0.01.
                return std::min(SdCircle(p, {0, 0.35f}, 0.34f),
                                std::max(SdCircle(p, {0, -0.72f}, 0.68f), -0.78f - p.y));
            },
            white);
    } else if (name == "fire") {
        auto flame = [](Vec2 p, float s) {
            // Dividing the point by `s` shrinks the flame, but also stretches distances by the
            // same factor. Multiplying the result by `s` restores them, so the small inner flames
            // get edges as sharp as the outer one.
            Vec2 q = p / s;
            float body = SdCircle(q, {0, -0.3f}, 0.55f);
            float tip = SdPolygon(q, {{-0.52f, -0.15f}, {0.05f, 0.95f}, {0.52f, -0.15f}});
            return std::min(body, tip) * s;
        };
        withShadow([&](Vec2 p) { return flame(p, 1.f); }, Rgb(0.95f, 0.3f, 0.1f));
        pt.Shape([&](Vec2 p) { return flame(p - Vec2(0, -0.22f), 0.62f); }, Rgb(1.f, 0.7f, 0.15f));
        pt.Shape([&](Vec2 p) { return flame(p - Vec2(0, -0.4f), 0.3f); }, Rgb(1.f, 0.95f, 0.6f));
    } else {
        // An empty picture, not an error, tells the caller that the name is unknown.
        return {};
    }
    return pt.Out();
}

// ---- particle looks -------------------------------------------------------------------------

// Cells of the particle atlas, in the order of Look.
Color SoftLook(Vec2 p, int) {
    // Alpha falls off as a Gaussian: 1 in the middle, about 0.32 at r = 0.5. It would still be
    // about 0.01 at r = 1, enough to show the cell's outline, so the second factor brings it to
    // zero there. The other glowing looks fade out the same way.
    float r = glm::length(p);
    float a = std::exp(-r * r * 4.5f) * (1 - Smooth(0.85f, 1.f, r));
    return {1, 1, 1, a};
}

// Hot core, wide halo.
Color SparkLook(Vec2 p, int) {
    float r = glm::length(p);
    // The larger of two Gaussians: the narrow one forms the core and gives way to the wide one at
    // about r = 0.13. Using max and not a sum keeps the peak at 1.
    float a = std::max(std::exp(-r * r * 40.f), 0.55f * std::exp(-r * r * 6.f)) *
              (1 - Smooth(0.9f, 1.f, r));
    return {1, 1, 1, a};
}

// A four-point sparkle.
Color StarLook(Vec2 p, int) {
    float r = glm::length(p);
    // One arm along each axis: brightness drops quickly sideways and evenly to zero towards the
    // tip. At the centre both arms and the core add up to 3, so the clamp below is what forms the
    // solid middle.
    float arms = std::exp(-std::fabs(p.x) * 14.f) * (1 - std::fabs(p.y)) +
                 std::exp(-std::fabs(p.y) * 14.f) * (1 - std::fabs(p.x));
    float a = std::clamp(arms + std::exp(-r * r * 30.f), 0.f, 1.f) * (1 - Smooth(0.92f, 1.f, r));
    return {1, 1, 1, a};
}

Color CoinLook(Vec2 p, int cell) {
    float r = glm::length(p);
    float d = SdCircle(p, {0, 0}, 0.85f);
    // `cell` is the cell's size in pixels and p spans 2 units, so d * cell / 2 is a distance in
    // pixels. In a cell of 64, a point 1/64 outside the edge is half a pixel out and gets coverage
    // 0.
    float cov = std::clamp(0.5f - d * cell / 2, 0.f, 1.f);
    float inner = std::clamp(0.5f - SdCircle(p, {0, 0}, 0.62f) * cell / 2, 0.f, 1.f);
    Color rim = Rgb(0.85f, 0.52f, 0.06f), face = Rgb(1.f, 0.82f, 0.2f);
    Color c = LerpColor(rim, face, inner);
    // A pale glint on the upper left. Its limit of 0.6 stays inside the face's radius of 0.62, so
    // the rim keeps its colour.
    if (p.x < -0.1f && p.y > 0.1f && r < 0.6f) c = LerpColor(c, Rgb(1, 1, 0.8f), 0.35f);
    c.a = cov;
    return c;
}

Color ConfettiLook(Vec2 p, int cell) {
    // A plain white rectangle of 1.4 by 0.8 units, its edge softened over one pixel as for the
    // coin.
    float d = SdBox(p, {0, 0}, {0.7f, 0.4f});
    return {1, 1, 1, std::clamp(0.5f - d * cell / 2, 0.f, 1.f)};
}

void Register() {
    // Shared pictures are painted ahead in this order when a renderer starts.
    RegisterMaterialPicture("court_lines",
                            {[](const Color& c, const Color& s) { return CourtTexture(c, s); }});
    RegisterMaterialPicture(
        "backboard", {[](const Color&, const Color&) { return BackboardTexture(); }, true, true});
    RegisterMaterialPicture(
        "crowd", {[](const Color&, const Color&) { return CrowdTexture(); }, false, true});
    RegisterMaterialPicture("ball_seams",
                            {[](const Color&, const Color&) { return BallTexture(); }, true, true});
    // A pattern added to `kBallPatterns` gets its texture name here and is accepted in store
    // picture names as well, but it needs its own branch in `BallSurface` to look different from a
    // plain ball. The lambda holds its own copy of the name.
    for (const char* pattern : kBallPatterns)
        RegisterMaterialPicture(std::string("ball_") + pattern,
                                {[p = std::string(pattern)](const Color& a, const Color& b) {
                                    return BallLookTexture(p, a, b);
                                }});
    for (const char* icon : kIcons)
        RegisterIcon(icon, [name = std::string(icon)](int size) { return Icon(name, size); });
    // Ball pictures cannot be listed ahead because their names carry two free colours, so one
    // painter serves the whole prefix and reads pattern and colours from the name. A name that
    // does not parse gives an empty picture.
    RegisterSpriteFamily("ballpic_", [](const std::string& name, int size) {
        std::string pattern;
        Color a, b;
        return ParseBallPicture(name, &pattern, &a, &b) ? BallLookPicture(pattern, a, b, size)
                                                        : Picture{};
    });
    // The `Look` values double as cell numbers in the atlas, so a new look needs both an enum
    // value and a painter registered here.
    RegisterParticleLook(Look::Soft, SoftLook);
    RegisterParticleLook(Look::Spark, SparkLook);
    RegisterParticleLook(Look::Star, StarLook);
    RegisterParticleLook(Look::Coin, CoinLook);
    RegisterParticleLook(Look::Confetti, ConfettiLook);
}

}  // namespace

void RegisterArt() {
    // Once: the renderer's painters may be reading the table by the time a test
    // registers the game again.
    static std::once_flag once;
    // A second thread that arrives during the first call waits until the tables are filled, and
    // later calls do nothing.
    std::call_once(once, Register);
}

// Adds the leather shine to an ordinary material; a ball made with eng::MakeMaterial directly
// would not get it from here.
eng::MaterialRef BallMaterial(const std::string& name, eng::Color color, const std::string& look) {
    eng::MaterialRef m = eng::MakeMaterial(name, color, look);
    m->shine = kLeatherShine;
    return m;
}

}  // namespace swish
