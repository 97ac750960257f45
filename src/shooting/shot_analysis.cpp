#include "shooting/shot_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace swish {

namespace {
// Below these a throw is as good as the ideal one: what missed was the bounce.
constexpr float kStrengthSlack = 1.5f;  // per cent
constexpr float kYawSlack = 0.5f;       // degrees
constexpr float kLittle = 4.f;          // per cent: "a little" short or strong
}  // namespace

ThrowAnalysis AnalyseThrow(const ThrowRecord& t) {
    ThrowAnalysis a;
    if (!t.valid) return a;
    if (t.idealSpeed > 1e-4f) a.strengthPct = (t.speed - t.idealSpeed) / t.idealSpeed * 100.f;
    a.yawDeg = t.yawDeg;
    std::string strength, side;
    float pct = std::fabs(a.strengthPct);
    if (pct >= kStrengthSlack) {
        char b[48];
        bool shortOf = a.strengthPct < 0;
        if (pct < kLittle)
            std::snprintf(b, sizeof b, shortOf ? "a little short" : "a little strong");
        else if (shortOf)
            std::snprintf(b, sizeof b, "%.0f %% short", pct);
        else
            std::snprintf(b, sizeof b, "%.0f %% too strong", pct);
        strength = b;
    }
    float deg = std::fabs(a.yawDeg);
    if (deg >= kYawSlack) {
        char b[32];
        std::snprintf(b, sizeof b, "%.0f\u00b0 %s", std::max(1.f, std::round(deg)),
                      a.yawDeg < 0 ? "left" : "right");
        side = b;
    }
    if (strength.empty() && side.empty())
        a.text = "a good throw: an unlucky bounce";
    else if (side.empty())
        a.text = strength;
    else if (strength.empty())
        a.text = side;
    else
        a.text = strength + " \u00b7 " + side;
    return a;
}

}  // namespace swish
