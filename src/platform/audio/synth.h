#pragma once
// Building blocks for sounds made by code: oscillators, a seeded noise source,
// envelopes, filters and mixing over float signals at AudioClip::kRate, and the
// conversion to a 16-bit clip.
//
// Everything here is deterministic: the same calls give the same samples. The
// noise source is a generator of its own, so building sounds never draws from
// eng::Random and never shifts the game's random sequence.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace eng::synth {

/// Samples per second of every signal.
constexpr float kRate = static_cast<float>(AudioClip::kRate);
/// Highest frequency a signal can carry; partials above it are dropped, not aliased.
constexpr float kNyquist = kRate * 0.5f;

/// Mono samples, nominally in [-1, 1].
using Signal = std::vector<float>;
/// A value over time: seconds since the start of the signal -> value.
using Curve = std::function<float(float)>;

/// Number of samples in `seconds` (rounded, never negative).
size_t SamplesFor(float seconds);
/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(float midi);
/// A silent signal of `seconds`.
Signal Silence(float seconds);

/// A small PCG32 generator, seeded by the sound that uses it.
class Noise {
public:
    explicit Noise(uint64_t seed);
    uint32_t NextU32();
    /// Uniform in [0, 1).
    float Uniform();
    /// Uniform in [lo, hi).
    float Range(float lo, float hi);
    /// Integer in [lo, hi); lo when the range is empty.
    int Int(int lo, int hi);
    /// Uniform in [-1, 1).
    float White() { return Range(-1.f, 1.f); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

enum class Wave { Sine, Triangle, Saw, Square };

/// An oscillator of a wave at a frequency that may change every sample. Saw and square
/// are band-limited (PolyBLEP), so high notes do not fold back as harsh aliases.
Signal Tone(Wave wave, float seconds, const Curve& hz, float phase = 0.f);
/// The same at a fixed frequency.
Signal Tone(Wave wave, float seconds, float hz, float phase = 0.f);
/// A frequency curve that glides from `from` to `to` over `seconds`; exponential glides
/// sound even across octaves, linear ones suit short chirps. Holds `to` afterwards.
Curve Glide(float from, float to, float seconds, bool exponential = true);
/// A frequency curve with vibrato: `base(t)` wobbling by `depth` (fraction) at `rate` Hz,
/// faded in over `delay` seconds.
Curve Vibrato(Curve base, float rate, float depth, float delay = 0.f);

/// White noise in [-1, 1).
Signal WhiteNoise(float seconds, Noise& rng);
/// Brown (integrated, leaky) noise: a rumble with most energy low, scaled to about [-1, 1].
Signal BrownNoise(float seconds, Noise& rng);

/// One resonance of a struck body: a sine of `hz` at `amp` falling by 1/e every `decay` s.
struct Mode {
    float hz;
    float amp;
    float decay;
};
/// Sum of decaying sines: rims, bars, bells, coins. Modes above the Nyquist limit are left out.
Signal Modes(float seconds, std::initializer_list<Mode> modes);
Signal Modes(float seconds, const std::vector<Mode>& modes);

// Envelopes: each multiplies a signal in place.

/// Attack, decay to a sustain level, and a release that ends with the signal.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};
void ApplyAdsr(Signal& s, const Adsr& env);
/// A linear attack of `attack` seconds, then an exponential fall by 1/e every `decay` s.
void ApplyExpDecay(Signal& s, float decay, float attack = 0.001f);
/// Linear fades at both ends (either may be 0).
void ApplyFades(Signal& s, float fadeIn, float fadeOut);
/// Gain following straight lines through (seconds, gain) points; held past the last.
void ApplyPoints(Signal& s, std::initializer_list<std::pair<float, float>> points);
/// Gain following any curve of time.
void ApplyCurve(Signal& s, const Curve& gain);

// Filters (RBJ biquads and one-pole sections), in place.

/// A second-order filter section.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, float hz, float q);
    /// Changes the corner (or centre) frequency, keeping the state.
    void Tune(float hz, float q);
    float Process(float x);

private:
    Kind kind_;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};
void LowPass(Signal& s, float hz, float q = 0.7071f);
void HighPass(Signal& s, float hz, float q = 0.7071f);
/// Band-pass with unit gain at the centre frequency.
void BandPass(Signal& s, float hz, float q);
/// The same three with a corner that moves over time (retuned every few samples).
void LowPassSweep(Signal& s, const Curve& hz, float q = 0.7071f);
void HighPassSweep(Signal& s, const Curve& hz, float q = 0.7071f);
void BandPassSweep(Signal& s, const Curve& hz, float q);
/// Removes any constant offset (a gentle 20 Hz high-pass). `periodic` treats the signal
/// as a loop, so the filter starts in the state it ends in and the loop stays seamless.
void RemoveDc(Signal& s, bool periodic = false);
/// Smooth saturation: [-1, 1] maps onto itself with the louder parts squashed (more so
/// with more drive); anything beyond is held at the rails, so nothing ever exceeds 1.
void SoftClip(Signal& s, float drive);

// Mixing and levels.

/// Adds `src * gain` into `dst` starting at `atSeconds`, growing `dst` as needed.
void MixInto(Signal& dst, const Signal& src, float atSeconds, float gain = 1.f);
/// Adds `src * gain` into the loop `dst` from sample `at`; what runs past the end wraps to
/// the start, so tails carry over the loop point instead of being cut.
void MixWrapped(Signal& dst, const Signal& src, size_t at, float gain = 1.f);
void Scale(Signal& s, float gain);
float Peak(const Signal& s);
float Rms(const Signal& s);
/// Scales so that the largest magnitude is `peak` (a silent signal stays silent).
void Normalize(Signal& s, float peak);

/// Converts to a 16-bit clip, rounding and clamping to the sample range.
ClipRef MakeClip(std::string name, const Signal& s);

}  // namespace eng::synth
