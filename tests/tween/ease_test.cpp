/*
 * Samples the easing curves through ApplyEase and checks properties of their shape instead of
 * tables of values: exact ends, clamped input, steady rise, mirror symmetry, overshoot and bounce.
 * Two tests walk the enum by index up to kEaseCount, one of them to turn names back into values
 * with ParseEase, while the symmetry test goes through kFamilies. One loop covers many curves, so
 * a trace or a streamed name tells which one failed.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace eng;

namespace {
Ease E(int i) {
    // The cast checks nothing: callers keep i in 0..kEaseCount-1, and their loops rely on the
    // enumerators being numbered from 0 without gaps.
    return static_cast<Ease>(i);
}

// The family's In, Out and InOut members, for the families after Linear.
struct Family {
    Ease in, out, inOut;
};
// Rows are filled by position. The mirror check also holds with in and out swapped, so it is the
// half-by-half check that would expose a swapped row.
const Family kFamilies[] = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};
}  // namespace

TEST(TweenEase, EveryCurveHasExactEndPointsAndClampsItsInput) {
    for (int i = 0; i < kEaseCount; ++i) {
        SCOPED_TRACE(EaseName(E(i)));
        EXPECT_EQ(ApplyEase(E(i), 0.f), 0.f);
        EXPECT_EQ(ApplyEase(E(i), 1.f), 1.f);
        EXPECT_EQ(ApplyEase(E(i), -3.f), 0.f);
        EXPECT_EQ(ApplyEase(E(i), 7.f), 1.f);
        // NaN fails every ordered comparison, so a clamp made of plain comparisons can let it
        // through; here it must give the start value.
        EXPECT_EQ(ApplyEase(E(i), std::nanf("")), 0.f);
        // Just inside the ends the value is already close to them (no jump at the ends).
        EXPECT_NEAR(ApplyEase(E(i), 1e-4f), 0.f, 2e-3f);
        // A tolerance of 2e-3 over a step of 1e-4 allows an average slope of 20, enough for a
        // steep curve but not for a jump.
        EXPECT_NEAR(ApplyEase(E(i), 1.f - 1e-4f), 1.f, 2e-3f);
    }
}

TEST(TweenEase, SmoothFamiliesRiseMonotonicallyWithinZeroToOne) {
    const Ease rising[] = {Ease::Linear,    Ease::InSine,     Ease::OutSine,   Ease::InOutSine,
                           Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,
                           Ease::OutCubic,  Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
                           Ease::InOutQuart};
    for (Ease e : rising) {
        SCOPED_TRACE(EaseName(e));
        float prev = 0.f;
        for (int k = 1; k <= 1000; ++k) {
            float v = ApplyEase(e, k / 1000.f);
            // The slack of 1e-6 absorbs float rounding between neighbouring samples. ASSERT ends
            // the test at the first drop instead of reporting up to 1000 of them.
            ASSERT_GE(v, prev - 1e-6f) << "at " << k / 1000.f;
            ASSERT_LE(v, 1.f);
            prev = v;
        }
    }
}

TEST(TweenEase, InIsOutMirroredAndInOutMeetsInTheMiddle) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(EaseName(f.in));
        for (int k = 0; k <= 100; ++k) {
            float t = k / 100.f;
            // For the quadratic pair at t = 0.25, In gives 0.0625 and Out at 0.75 gives 0.9375,
            // which is 1 - 0.0625.
            EXPECT_NEAR(ApplyEase(f.in, t), 1.f - ApplyEase(f.out, 1.f - t), 1e-4f) << "t " << t;
            // InOut is symmetric about its middle point.
            EXPECT_NEAR(ApplyEase(f.inOut, t), 1.f - ApplyEase(f.inOut, 1.f - t), 1e-4f)
                << "t " << t;
            // And, except for Back and Elastic (which stretch their overshoot for the
            // half-length legs), In squeezed into the first half and Out into the second.
            if (f.in == Ease::InBack || f.in == Ease::InElastic) continue;
            // Quadratic again: at t = 0.25 InOut is In(0.5) / 2 = 0.125, and at t = 0.75 it is 0.5
            // + Out(0.5) / 2 = 0.875.
            if (t <= 0.5f)
                EXPECT_NEAR(ApplyEase(f.inOut, t), ApplyEase(f.in, 2 * t) / 2, 1e-4f) << "t " << t;
            else
                EXPECT_NEAR(ApplyEase(f.inOut, t), 0.5f + ApplyEase(f.out, 2 * t - 1) / 2, 1e-4f)
                    << "t " << t;
        }
        EXPECT_NEAR(ApplyEase(f.inOut, 0.5f), 0.5f, 1e-4f);
    }
}

TEST(TweenEase, OvershootingCurvesOvershootAndBounceStaysInRange) {
    auto range = [](Ease e) {
        // The bounds start inverted so that the first samples replace them; a curve that stays
        // within its ends gives {0, 1}.
        float lo = 1.f, hi = 0.f;
        for (int k = 0; k <= 2000; ++k) {
            float v = ApplyEase(e, k / 2000.f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair{lo, hi};
    };
    EXPECT_LT(range(Ease::InBack).first, -0.05f);
    EXPECT_GT(range(Ease::OutBack).second, 1.05f);
    EXPECT_LT(range(Ease::InOutBack).first, -0.05f);
    EXPECT_GT(range(Ease::InOutBack).second, 1.05f);
    EXPECT_LT(range(Ease::InElastic).first, -0.01f);
    EXPECT_GT(range(Ease::OutElastic).second, 1.01f);
    for (Ease e : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
        auto [lo, hi] = range(e);
        EXPECT_GE(lo, -1e-5f) << EaseName(e);
        EXPECT_LE(hi, 1.f + 1e-5f) << EaseName(e);
    }
    // A bounce comes back down between its hits, and its arcs join up.
    EXPECT_NEAR(ApplyEase(Ease::OutBounce, 1 / 2.75f), 1.f, 1e-4f);
    // Midway between the hits at 1/2.75 and 2/2.75, where the second arc is at its lowest.
    EXPECT_LT(ApplyEase(Ease::OutBounce, 1.5f / 2.75f), 0.8f);
    for (float edge : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f})
        EXPECT_NEAR(ApplyEase(Ease::OutBounce, edge - 1e-4f),
                    ApplyEase(Ease::OutBounce, edge + 1e-4f), 2e-3f);
}

TEST(TweenEase, NamesReadBackAndUnknownNamesAreRefused) {
    for (int i = 0; i < kEaseCount; ++i) {
        // Linear is also the seed, so for that curve it is the returned true that shows the name
        // was read.
        Ease back = Ease::Linear;
        ASSERT_TRUE(ParseEase(EaseName(E(i)), &back)) << EaseName(E(i));
        EXPECT_EQ(back, E(i));
    }
    // A seed other than the first enumerator shows whether a refused name still wrote to the
    // output.
    Ease keep = Ease::OutBack;
    EXPECT_FALSE(ParseEase("outcubic", &keep));
    EXPECT_FALSE(ParseEase("", &keep));
    EXPECT_EQ(keep, Ease::OutBack);
}
