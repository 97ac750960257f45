/*
 * Builds sounds as float sample vectors and turns them into 16-bit clips. A sound usually starts
 * as a tone, noise or set of modes, is shaped in place by envelopes and filters, is mixed with
 * others, and ends in MakeClip. Time runs through all of it as a sample index divided by kRate,
 * and curves are plain functions of that time. Nothing is shared between calls except a Noise
 * generator passed by reference, whose draws depend on the order of the calls that use it.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Filters are retuned this often in sweeps: fine enough to be smooth, rare enough to be cheap.
constexpr size_t kRetuneEvery = 16;

float TimeOf(size_t i) {
    return static_cast<float>(i) / kRate;
}

// The correction that removes the step of a saw or square at phase wrap (PolyBLEP).
float PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.f;
}

void FixedFilter(Signal& s, Biquad::Kind kind, float hz, float q) {
    Biquad f(kind, hz, q);
    for (auto& v : s) v = f.Process(v);
}

template <class Hz>
void SweepFilter(Signal& s, Biquad::Kind kind, const Hz& hz, float q) {
    Biquad f(kind, hz(0.f), q);
    for (size_t i = 0; i < s.size(); ++i) {
        // Sample 0 is skipped because the constructor has already tuned for time 0. Retuning keeps
        // the filter's history, so the sweep runs on without a restart.
        if (i % kRetuneEvery == 0 && i) f.Tune(hz(TimeOf(i)), q);
        s[i] = f.Process(s[i]);
    }
}

}  // namespace

size_t SamplesFor(float seconds) {
    // Written as a negated test so that NaN gives 0 as well as zero and negative times.
    if (!(seconds > 0.f)) return 0;
    return static_cast<size_t>(std::lround(static_cast<double>(seconds) * kRate));
}

float NoteHz(float midi) {
    // Twelve notes double the frequency: 81 gives 880 Hz.
    return 440.f * std::exp2((midi - 69.f) / 12.f);
}

Signal Silence(float seconds) {
    return Signal(SamplesFor(seconds), 0.f);
}

// PCG32 (O'Neill): small, fast and good enough for noise.
Noise::Noise(uint64_t seed) {
    // The increment must be odd for the generator to run through its full period. The shift drops
    // the seed's top bit, but the xor below still brings it into the state.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed ^ 0x853c49e6748fea9bULL;
    NextU32();
}

uint32_t Noise::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the state's top five bits. The mask turns a left shift of 32, undefined for
    // a 32-bit value, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Noise::Uniform() {
    // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215/16777216 and 1
    // is not reached.
    return static_cast<float>(NextU32() >> 8) * (1.f / 16777216.f);
}

float Noise::Range(float lo, float hi) {
    return lo + (hi - lo) * Uniform();
}

int Noise::Int(int lo, int hi) {
    if (hi <= lo) return lo;
    // Int(3, 7) takes a remainder of 0 to 3 and so returns 3 to 6.
    return lo + static_cast<int>(NextU32() % static_cast<uint32_t>(hi - lo));
}

Signal Tone(Wave wave, float seconds, const Curve& hz, float phase) {
    Signal s(SamplesFor(seconds));
    // Only the fraction of the start phase counts: -0.25 starts at 0.75.
    double t = phase - std::floor(phase);
    for (size_t i = 0; i < s.size(); ++i) {
        double f =
            std::clamp(static_cast<double>(hz(TimeOf(i))), 0.0, static_cast<double>(kNyquist));
        // Phase is added up step by step instead of computed from the time, so a changing
        // frequency bends the wave without a jump. The clamp above keeps the step at half a cycle
        // or less.
        double dt = f / kRate;
        float v = 0.f;
        switch (wave) {
            case Wave::Sine:
                v = static_cast<float>(std::sin(kTwoPi * t));
                break;
            case Wave::Triangle:
                // Starts at its lowest point: -1 at t = 0, 1 at t = 0.5. It has corners but no
                // steps, so it goes uncorrected.
                v = static_cast<float>(1.0 - 4.0 * std::abs(t - 0.5));
                break;
            case Wave::Saw:
                v = static_cast<float>(2.0 * t - 1.0) - PolyBlep(t, dt);
                break;
            case Wave::Square: {
                // The square also falls in mid-cycle. Shifting the phase by half puts that edge at
                // a wrap, and the correction is subtracted because the step goes down.
                double t2 = t + 0.5;
                if (t2 >= 1.0) t2 -= 1.0;
                v = (t < 0.5 ? 1.f : -1.f) + PolyBlep(t, dt) - PolyBlep(t2, dt);
                break;
            }
        }
        s[i] = v;
        t += dt;
        if (t >= 1.0) t -= std::floor(t);
    }
    return s;
}

Signal Tone(Wave wave, float seconds, float hz, float phase) {
    return Tone(
        wave, seconds, [hz](float) { return hz; }, phase);
}

Curve Glide(float from, float to, float seconds, bool exponential) {
    if (!(seconds > 0.f)) return [to](float) { return to; };
    // A ratio needs both ends above zero; otherwise the glide is linear. From 220 to 880 Hz,
    // halfway is 440 Hz on the exponential path and 550 Hz on the linear one.
    if (exponential && from > 0.f && to > 0.f) {
        float ratio = std::log(to / from);
        return [=](float t) { return from * std::exp(ratio * std::min(t / seconds, 1.f)); };
    }
    return [=](float t) { return from + (to - from) * std::min(t / seconds, 1.f); };
}

Curve Vibrato(Curve base, float rate, float depth, float delay) {
    return [base = std::move(base), rate, depth, delay](float t) {
        float amount = delay > 0.f ? std::min(t / delay, 1.f) : 1.f;
        // A depth of 0.01 around 440 Hz swings between 435.6 and 444.4 Hz once the fade-in is
        // over.
        return base(t) * (1.f + depth * amount * static_cast<float>(std::sin(kTwoPi * rate * t)));
    };
}

Signal WhiteNoise(float seconds, Noise& rng) {
    Signal s(SamplesFor(seconds));
    for (auto& v : s) v = rng.White();
    return s;
}

Signal BrownNoise(float seconds, Noise& rng) {
    Signal s(SamplesFor(seconds));
    float y = 0.f;
    // The leak keeps the walk from drifting away; the gain brings it back near [-1, 1].
    for (auto& v : s) {
        // Samples can pass 1, as nothing clamps them here; a later SoftClip, Normalize or MakeClip
        // brings them into range.
        y = 0.995f * y + 0.05f * rng.White();
        v = y * 3.f;
    }
    return s;
}

Signal Modes(float seconds, const std::vector<Mode>& modes) {
    Signal s(SamplesFor(seconds), 0.f);
    for (const Mode& m : modes) {
        // Leaves out modes from 95% of Nyquist up, about 10474 Hz, and those whose decay would
        // divide by zero or grow.
        if (m.hz <= 0.f || m.hz >= kNyquist * 0.95f || m.decay <= 0.f) continue;
        // A rotating phasor times a per-sample decay factor: cheaper than sin and exp per sample.
        double w = kTwoPi * m.hz / kRate;
        double c = std::cos(w), sn = std::sin(w);
        // The imaginary part is the sine and starts at 0, so each mode begins without a click.
        double re = 1.0, im = 0.0;
        double fall = std::exp(-1.0 / (static_cast<double>(m.decay) * kRate));
        double a = m.amp;
        for (auto& v : s) {
            v += static_cast<float>(a * im);
            double r2 = re * c - im * sn;
            im = re * sn + im * c;
            re = r2;
            a *= fall;
            // Far below one 16-bit step (about 0.00003), so the rest of the tail is not worth
            // computing.
            if (a < 1e-6) break;
        }
    }
    return s;
}

Signal Modes(float seconds, std::initializer_list<Mode> modes) {
    return Modes(seconds, std::vector<Mode>(modes));
}

void ApplyAdsr(Signal& s, const Adsr& e) {
    float len = TimeOf(s.size());
    float relStart = std::max(0.f, len - e.release);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        float g;
        if (t < e.attack)
            g = t / e.attack;
        else if (t < e.attack + e.decay)
            g = 1.f - (1.f - e.sustain) * (t - e.attack) / e.decay;
        else
            g = e.sustain;
        // The release multiplies the gain reached so far, so it may overlap the attack or decay.
        // With the default envelope on a 1 s signal it starts at 0.95 s, and at 0.975 s the gain
        // is 0.7 * 0.5 = 0.35. Zero attack or decay skips its branch above and its division.
        if (t >= relStart && e.release > 0.f) g *= std::max(0.f, 1.f - (t - relStart) / e.release);
        s[i] *= g;
    }
}

void ApplyExpDecay(Signal& s, float decay, float attack) {
    size_t att = SamplesFor(attack);
    // The floor on decay avoids dividing by zero. The fall is counted from the end of the attack,
    // where the gain is 1.
    double fall = std::exp(-1.0 / (std::max(decay, 1e-4f) * kRate));
    double g = 1.0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i < att) {
            s[i] *= static_cast<float>(i) / static_cast<float>(att);
        } else {
            s[i] *= static_cast<float>(g);
            g *= fall;
        }
    }
}

void ApplyFades(Signal& s, float fadeIn, float fadeOut) {
    // Fades are cut to the signal's length so that indexing from the end cannot run below 0. Where
    // the two overlap, their gains multiply.
    size_t in = std::min(SamplesFor(fadeIn), s.size());
    size_t out = std::min(SamplesFor(fadeOut), s.size());
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void ApplyPoints(Signal& s, std::initializer_list<std::pair<float, float>> points) {
    std::vector<std::pair<float, float>> p(points);
    if (p.empty()) return;
    // The index only moves forward, so points must be in order of time. For (0, 0), (0.1, 1),
    // (0.3, 0.5), time 0.2 lies halfway through the second span and gives 0.75. Two points at the
    // same time make a step.
    size_t k = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        while (k + 1 < p.size() && t >= p[k + 1].first) ++k;
        float g;
        if (t <= p.front().first)
            g = p.front().second;
        else if (k + 1 >= p.size())
            g = p.back().second;
        else {
            float span = p[k + 1].first - p[k].first;
            float u = span > 0.f ? (t - p[k].first) / span : 1.f;
            g = p[k].second + (p[k + 1].second - p[k].second) * u;
        }
        s[i] *= g;
    }
}

void ApplyCurve(Signal& s, const Curve& gain) {
    for (size_t i = 0; i < s.size(); ++i) s[i] *= gain(TimeOf(i));
}

Biquad::Biquad(Kind kind, float hz, float q) : kind_(kind) {
    Tune(hz, q);
}

void Biquad::Tune(float hz, float q) {
    // Keeps the corner between 10 Hz and 9922.5 Hz, short of Nyquist, and the line for alpha keeps
    // q from dividing by zero.
    double f = std::clamp(static_cast<double>(hz), 10.0, kRate * 0.45);
    double w = kTwoPi * f / kRate;
    double c = std::cos(w);
    double alpha = std::sin(w) / (2.0 * std::max(q, 0.05f));
    double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind_) {
        case Kind::LowPass:
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
            break;
        case Kind::HighPass:
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
            break;
        case Kind::BandPass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 here spares Process a division per sample. The stored inputs and outputs are
    // left alone.
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(-2 * c / a0);
    a2_ = static_cast<float>((1 - alpha) / a0);
}

float Biquad::Process(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value must be moved first, or x1_ would be lost before x2_ takes it.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void LowPass(Signal& s, float hz, float q) {
    FixedFilter(s, Biquad::Kind::LowPass, hz, q);
}
void HighPass(Signal& s, float hz, float q) {
    FixedFilter(s, Biquad::Kind::HighPass, hz, q);
}
void BandPass(Signal& s, float hz, float q) {
    FixedFilter(s, Biquad::Kind::BandPass, hz, q);
}
void LowPassSweep(Signal& s, const Curve& hz, float q) {
    SweepFilter(s, Biquad::Kind::LowPass, hz, q);
}
void HighPassSweep(Signal& s, const Curve& hz, float q) {
    SweepFilter(s, Biquad::Kind::HighPass, hz, q);
}
void BandPassSweep(Signal& s, const Curve& hz, float q) {
    SweepFilter(s, Biquad::Kind::BandPass, hz, q);
}

void RemoveDc(Signal& s, bool periodic) {
    // About 0.9943: a constant input cancels in x - x1, and what is left of it in y1 fades by this
    // factor per sample.
    const float r = 1.f - static_cast<float>(kTwoPi * 20.0 / kRate);
    float x1 = 0.f, y1 = 0.f;
    if (periodic) {
        // A first pass only to reach the state the loop ends in.
        for (float x : s) {
            y1 = x - x1 + r * y1;
            x1 = x;
        }
    }
    for (auto& x : s) {
        float y = x - x1 + r * y1;
        x1 = x;
        y1 = y;
        x = y;
    }
}

void SoftClip(Signal& s, float drive) {
    if (!(drive > 0.f)) return;
    // Scales the curve so that 1 maps to 1. With drive 2, 0.5 rises to about 0.79, while an input
    // of 2 would give 1.04 and is clamped.
    float norm = 1.f / std::tanh(drive);
    for (auto& v : s) v = std::clamp(std::tanh(v * drive) * norm, -1.f, 1.f);
}

void MixInto(Signal& dst, const Signal& src, float atSeconds, float gain) {
    size_t at = SamplesFor(atSeconds);
    // src must be a separate signal from dst, since growing dst would also lengthen the loop
    // below.
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void MixWrapped(Signal& dst, const Signal& src, size_t at, float gain) {
    if (dst.empty()) return;
    // A start past the end wraps too: 250 in a loop of 100 begins at 50. A src longer than the
    // loop goes round more than once.
    size_t j = at % dst.size();
    for (float v : src) {
        dst[j] += v * gain;
        if (++j == dst.size()) j = 0;
    }
}

void Scale(Signal& s, float gain) {
    for (auto& v : s) v *= gain;
}

float Peak(const Signal& s) {
    float p = 0.f;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

float Rms(const Signal& s) {
    if (s.empty()) return 0.f;
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

void Normalize(Signal& s, float peak) {
    float p = Peak(s);
    // Quiet signals are raised as well as loud ones lowered; the test avoids dividing by a zero
    // peak.
    if (p > 0.f) Scale(s, peak / p);
}

ClipRef MakeClip(std::string name, const Signal& s) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // NaN and infinity become silence, as they have no meaningful integer value. One scale for
        // both signs makes -1 become -32767.
        float v = std::isfinite(s[i]) ? std::clamp(s[i], -1.f, 1.f) : 0.f;
        clip->samples[i] = static_cast<short>(std::lrint(v * 32767.f));
    }
    return clip;
}

}  // namespace eng::synth
