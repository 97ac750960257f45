// The synthesis building blocks the sound bank stands on.
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace eng::synth;

namespace {
// Counts sign changes between neighbouring samples. Zero counts as positive, so a wave that lands
// exactly on zero is not counted twice. A steady tone crosses twice a period.
int ZeroCrossings(const Signal& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.f) != (s[i] < 0.f);
    return n;
}
}  // namespace

TEST(Synth, NoiseIsItsOwnSeededSequence) {
    Noise a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        float x = a.Uniform();
        EXPECT_EQ(x, b.Uniform());
        // The |= does not short-circuit, so c draws on every pass and all three sequences stay in
        // step.
        differs |= x != c.Uniform();
        EXPECT_GE(x, 0.f);
        EXPECT_LT(x, 1.f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Int(5, 5), 5);
    // An upper bound below the lower one gives the lower bound instead of failing.
    EXPECT_EQ(a.Int(5, 2), 5);
}

TEST(Synth, OscillatorsHoldTheirPitchAndGlidesArrive) {
    for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square}) {
        Signal s = Tone(w, 1.f, 441.f, 0.1f);
        ASSERT_EQ(s.size(), SamplesFor(1.f));
        // 441 periods in one second, two crossings each, make 882; the slack of 3 covers the ends
        // of the signal.
        EXPECT_NEAR(ZeroCrossings(s), 882, 3) << static_cast<int>(w);
        EXPECT_LE(Peak(s), 1.2f);  // band-limited edges overshoot a little, never wildly
    }
    Curve up = Glide(100.f, 400.f, 0.5f);
    EXPECT_FLOAT_EQ(up(0.f), 100.f);
    // 100 to 400 Hz is two octaves, so the middle is one octave up, 200 Hz; a linear glide would
    // give 250.
    EXPECT_NEAR(up(0.25f), 200.f, 0.01f);  // exponential: halfway in time is halfway in octaves
    // Past its end the glide holds its target and does not keep rising.
    EXPECT_FLOAT_EQ(up(2.f), 400.f);
    EXPECT_NEAR(NoteHz(69.f), 440.f, 1e-3f);
    EXPECT_NEAR(NoteHz(81.f), 880.f, 1e-2f);
}

TEST(Synth, FiltersPassTheirBandAndStopTheRest) {
    struct Case {
        const char* name;
        void (*apply)(Signal&);
        float pass, stop;
    };
    const Case cases[] = {
        {"low-pass 500", [](Signal& s) { LowPass(s, 500.f); }, 100.f, 5000.f},
        {"high-pass 3000", [](Signal& s) { HighPass(s, 3000.f); }, 8000.f, 200.f},
        {"band-pass 1000", [](Signal& s) { BandPass(s, 1000.f, 4.f); }, 1000.f, 4000.f},
    };
    for (const Case& c : cases) {
        Signal pass = Tone(Wave::Sine, 0.5f, c.pass), stop = Tone(Wave::Sine, 0.5f, c.stop);
        c.apply(pass);
        c.apply(stop);
        // A full-scale sine has an RMS of about 0.707, so the pass tone may lose about 15 percent,
        // while the stop tone must fall below a tenth.
        EXPECT_GT(Rms(pass), 0.6f) << c.name;
        EXPECT_LT(Rms(stop), 0.06f) << c.name;
    }
}

TEST(Synth, ModesAboveTheNyquistLimitAreLeftOutNotAliased) {
    // Sampled as it stands, a mode at 1.2 times Nyquist would fold back to 0.8 times Nyquist and
    // be heard.
    Signal s = Modes(0.2f, {{kNyquist * 1.2f, 1.f, 0.1f}, {kNyquist * 2.f, 1.f, 0.1f}});
    EXPECT_EQ(Peak(s), 0.f);
    Signal ok = Modes(0.5f, {{1000.f, 1.f, 0.05f}});
    EXPECT_NEAR(Peak(ok), 1.f, 0.02f);
    // Falls by 1/e per decay time.
    float late = 0.f;
    // 0.1 s is two decay times of 0.05 s, hence exp(-2), about 0.135. The 10 ms window holds ten
    // periods at 1000 Hz, so its maximum lands on a crest.
    for (size_t i = SamplesFor(0.1f); i < SamplesFor(0.11f); ++i)
        late = std::max(late, std::abs(ok[i]));
    EXPECT_NEAR(late, std::exp(-2.f), 0.02f);
}

TEST(Synth, WrappedMixingCarriesTailsOverTheLoopPoint) {
    Signal loop(100, 0.f);
    // Ten of the 30 samples fit at 90 to 99; the other 20 wrap round to 0 to 19.
    MixWrapped(loop, Signal(30, 1.f), 90, 0.5f);
    for (size_t i = 0; i < 100; ++i) EXPECT_EQ(loop[i], (i >= 90 || i < 20) ? 0.5f : 0.f) << i;
    Signal grown;
    MixInto(grown, Signal(10, 1.f), 1.f);
    EXPECT_EQ(grown.size(), SamplesFor(1.f) + 10);
    Signal none;
    MixWrapped(none, Signal(10, 1.f), 3);  // an empty loop stays empty
    EXPECT_TRUE(none.empty());
}

TEST(Synth, ClipsAreClampedRoundedAndSafeFromBadValues) {
    Signal s = {0.f,
                0.5f,
                -0.5f,
                2.f,
                -2.f,
                std::numeric_limits<float>::quiet_NaN(),
                std::numeric_limits<float>::infinity()};
    auto clip = MakeClip("x", s);
    EXPECT_EQ(clip->name, "x");
    ASSERT_EQ(clip->samples.size(), s.size());
    // 0.5 * 32767 is 16383.5, which rounds away from zero on both sides.
    EXPECT_EQ(clip->samples[1], 16384);
    EXPECT_EQ(clip->samples[2], -16384);
    EXPECT_EQ(clip->samples[3], 32767);
    // The negative limit mirrors the positive one, so -32768 is not used.
    EXPECT_EQ(clip->samples[4], -32767);
    EXPECT_EQ(clip->samples[5], 0);
    // Infinity becomes silence like NaN; it is not clamped to full scale as 2.0 is.
    EXPECT_EQ(clip->samples[6], 0);

    Signal silent(50, 0.f);
    // A peak of zero gives no usable gain, so silence has to stay exactly zero.
    Normalize(silent, 0.9f);
    EXPECT_EQ(Peak(silent), 0.f);
    EXPECT_TRUE(Silence(-1.f).empty());
    EXPECT_EQ(Rms(Signal{}), 0.f);
}

TEST(Synth, EnvelopesShapeAndFadeToSilence) {
    Signal s(SamplesFor(1.f), 1.f);
    ApplyAdsr(s, {0.1f, 0.1f, 0.5f, 0.2f});
    EXPECT_EQ(s.front(), 0.f);
    EXPECT_NEAR(s[SamplesFor(0.1f)], 1.f, 0.01f);
    EXPECT_NEAR(s[SamplesFor(0.5f)], 0.5f, 0.01f);
    EXPECT_NEAR(s.back(), 0.f, 0.01f);
    Signal p(SamplesFor(1.f), 1.f);
    ApplyPoints(p, {{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}});
    EXPECT_NEAR(p[SamplesFor(0.25f)], 0.5f, 0.01f);
    EXPECT_NEAR(p[SamplesFor(0.5f)], 1.f, 0.01f);
    Signal f(100, 1.f);
    ApplyFades(f, 0.f, 1.f);  // a fade longer than the signal covers all of it
    EXPECT_EQ(f.back(), 0.f);
    EXPECT_NEAR(f.front(), 1.f, 0.02f);
}

TEST(Synth, PeriodicDcRemovalKeepsALoopSeamless) {
    // A loop with an offset: after the periodic pass the offset is gone and the end meets
    // the start, as it would if the loop had been playing for ever.
    Signal s = Tone(Wave::Sine, 1.f, 50.f);
    // The wave now swings between -0.1 and 0.9. Its 50 whole periods already loop, so a step at
    // the join could only come from the DC removal.
    for (auto& v : s) v = 0.5f * v + 0.4f;
    RemoveDc(s, true);
    double mean = 0;
    for (float v : s) mean += v;
    EXPECT_NEAR(mean / static_cast<double>(s.size()), 0.0, 0.02);
    EXPECT_NEAR(s.back(), s.front(), 0.03f);
    Signal clipped = {-3.f, 0.f, 3.f};
    SoftClip(clipped, 2.f);
    EXPECT_GE(clipped[0], -1.f);
    EXPECT_LE(clipped[2], 1.f);
}
