/*
 * Synthesises the game's sound effects and two music loops from tones, noise and filters. Each
 * maker function returns a raw signal; OneShot or LazyClip wraps it in a clip that is rendered
 * later, and OneShotNow gives an effect its final fades and peak. The SoundBank constructor only
 * ties makers to names, lengths and peaks. Get builds the bank once and, when the audio backend is
 * audible, has the clips rendered ahead, by the backend itself or by a worker thread. Random parts
 * draw from generators with fixed seeds, so changing the order of draws changes the sound.
 */
#include "services/sound_bank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <utility>

#include "platform/audio/synth.h"

namespace swish {

namespace {

using namespace eng::synth;
using eng::ClipRef;

constexpr float kPi = std::numbers::pi_v<float>;

// Every one-shot ends the same way: no offset, a fade of a few milliseconds at both
// ends so that starting or cutting it never clicks, and a chosen peak that sets its
// loudness against the others while staying clear of full scale.
ClipRef OneShotNow(std::string name, Signal s, float peak) {
    // The order matters: taking the offset out after the fades would lift the ends off zero again,
    // and both steps can change the peak, so the level is set last.
    RemoveDc(s);
    ApplyFades(s, 0.001f, 0.012f);
    Normalize(s, peak);
    return MakeClip(std::move(name), s);
}

// The clip is made on first use (or by the bank's worker), not here: a run
// pays only for the sounds it plays, and never in its first frame. `seconds` is
// the length its maker gives it, so that a run without sound (which only needs to
// know when a clip ends) never makes it; a test holds the two equal.
ClipRef OneShot(std::string name, float seconds, std::function<Signal()> make, float peak) {
    // The sample count goes in beside the maker, so it has to follow any change to the maker's
    // timing. The name is captured as a copy because the maker runs after this call has returned.
    return eng::AudioClip::Lazy(
        name,
        [name, make = std::move(make), peak] { return OneShotNow(name, make(), peak)->samples; },
        SamplesFor(seconds));
}

// Used for the music. Loop::Finish has already removed the offset and set the peak, and the fades
// of OneShotNow would put a dip at the loop point, so the maker's signal is taken as it is.
ClipRef LazyClip(std::string name, std::function<Signal()> make) {
    return eng::AudioClip::Lazy(
        name, [name, make = std::move(make)] { return MakeClip(name, make())->samples; });
}

// The result starts empty and grows as parts are mixed in, so it is as long as the longest part;
// shorter parts simply end early.
Signal Sum(std::initializer_list<std::pair<const Signal*, float>> parts) {
    Signal out;
    for (auto& [s, g] : parts) MixInto(out, *s, 0.f, g);
    return out;
}

Signal Delayed(const Signal& s, float seconds, float gain = 1.f) {
    Signal out;
    MixInto(out, s, seconds, gain);
    return out;
}

// A short burst of filtered noise: claps, clicks, crackles, snaps.
Signal Burst(Noise& rng, float seconds, float hz, float q, float decay) {
    Signal s = WhiteNoise(seconds, rng);
    BandPass(s, hz, q);
    ApplyExpDecay(s, decay, 0.0005f);
    return s;
}

// ---------------------------------------------------------------- ball impacts

// A basketball on hardwood: a low boom of the ball's body whose pitch drops as the
// rubber relaxes, the hollow shell ringing above it, the slap of rubber on wood and
// the knock of the boards.
Signal FloorBounce(uint64_t seed, float pitch, float brightness) {
    Noise rng(seed);
    const float len = 0.32f;
    // At pitch 105 the body starts at 105 * 1.8 = 189 Hz, is near 136 Hz after 10 ms and then
    // settles at 105.
    Signal body = Tone(Wave::Sine, len,
                       [pitch](float t) { return pitch * (1.f + 0.8f * std::exp(-t / 0.01f)); });
    ApplyExpDecay(body, 0.065f, 0.0015f);
    // Each mode is a frequency, a strength and a decay. At pitch 105 the two lie near 308 and 484
    // Hz, each shifted by up to 3 percent. A braced list is evaluated left to right, so the two
    // draws keep their order.
    Signal shell = Modes(len, {{pitch * 2.93f * rng.Range(0.97f, 1.03f), 0.22f, 0.045f},
                               {pitch * 4.61f * rng.Range(0.97f, 1.03f), 0.08f, 0.03f}});
    Signal slap = WhiteNoise(0.04f, rng);
    LowPass(slap, 1400.f * brightness);
    ApplyExpDecay(slap, 0.005f, 0.0005f);
    Signal knock = Burst(rng, 0.08f, 470.f * brightness, 3.f, 0.02f);
    return Sum({{&body, 1.f}, {&shell, 1.f}, {&slap, 0.45f}, {&knock, 1.2f}});
}

// The net: bright noise whose band rises as the ball drops through the strands and then
// settles, fluttering as the strands slap, over the soft whump of the net snapping back.
Signal NetSwish(uint64_t seed, float len, float centre) {
    Noise rng(seed);
    Signal hiss = WhiteNoise(len, rng);
    // With centre 3200 the band goes from 1920 Hz up to 3840 at 30 percent of the length, then
    // down to 2720 at the end. Both branches give 1.2 times the centre at u = 0.3, so the sweep
    // has no jump.
    BandPassSweep(
        hiss,
        [=](float t) {
            float u = t / len;
            return u < 0.3f ? centre * (0.6f + 2.f * u) : centre * (1.2f - 0.5f * (u - 0.3f));
        },
        1.1f);
    HighPass(hiss, 1200.f);
    ApplyPoints(hiss, {{0.f, 0.f}, {0.025f, 1.f}, {0.1f, 0.75f}, {len * 0.5f, 0.3f}, {len, 0.f}});
    float flutter = rng.Range(18.f, 26.f);
    ApplyCurve(hiss,
               [flutter](float t) { return 0.75f + 0.25f * std::sin(2.f * kPi * flutter * t); });
    Signal whump = WhiteNoise(0.2f, rng);
    BandPass(whump, 700.f, 1.4f);
    ApplyPoints(whump, {{0.f, 0.f}, {0.04f, 1.f}, {0.2f, 0.f}});
    return Sum({{&hiss, 1.f}, {&whump, 0.35f}});
}

// A steel rim: strongly inharmonic partials, each a close pair whose beating gives the
// metallic shimmer, struck by a short bright crack and the ball's dull knock.
Signal RimClank(uint64_t seed, float f) {
    Noise rng(seed);
    const float len = 0.9f;
    constexpr std::array<float, 6> kRatio = {1.f, 2.32f, 3.86f, 5.41f, 7.13f, 9.02f};
    constexpr std::array<float, 6> kAmp = {1.f, 0.8f, 0.6f, 0.45f, 0.3f, 0.2f};
    constexpr std::array<float, 6> kDecay = {0.45f, 0.32f, 0.24f, 0.16f, 0.11f, 0.08f};
    std::vector<Mode> modes;
    for (size_t i = 0; i < kRatio.size(); ++i) {
        // The random shift goes into hz before the pair is made, so both partners share it and
        // their spacing stays at 0.6 percent. For a 540 Hz partial that is about 3.2 beats a
        // second, and higher partials beat proportionally faster.
        float hz = f * kRatio[i] * rng.Range(0.99f, 1.01f);
        modes.push_back({hz, kAmp[i], kDecay[i]});
        modes.push_back({hz * 1.006f, kAmp[i] * 0.6f, kDecay[i] * 0.8f});
    }
    Signal ring = Modes(len, modes);
    Signal crack = Burst(rng, 0.03f, 3200.f, 0.9f, 0.004f);
    Signal knock = Tone(Wave::Sine, 0.1f, Glide(260.f, 160.f, 0.05f));
    ApplyExpDecay(knock, 0.025f);
    return Sum({{&ring, 0.5f}, {&crack, 1.5f}, {&knock, 0.5f}});
}

// The backboard: a dull knock of the panel with a few low resonances of its own, and the
// rim rattling faintly on its mount.
Signal BoardThud(uint64_t seed, float f) {
    Noise rng(seed);
    const float len = 0.55f;
    Signal body =
        Tone(Wave::Sine, len, [f](float t) { return f * (1.f + 0.5f * std::exp(-t / 0.012f)); });
    ApplyExpDecay(body, 0.08f, 0.001f);
    Signal panel = Modes(len, {{f * 1.72f, 0.45f, 0.09f},
                               {f * 2.61f, 0.3f, 0.07f},
                               {f * 3.9f, 0.18f, 0.05f},
                               {f * 5.3f, 0.1f, 0.035f}});
    Signal slap = WhiteNoise(0.05f, rng);
    LowPass(slap, 1100.f);
    ApplyExpDecay(slap, 0.008f, 0.0005f);
    Signal rattle =
        Modes(0.3f, {{560.f, 0.3f, 0.06f}, {1290.f, 0.2f, 0.05f}, {2170.f, 0.12f, 0.035f}});
    // The rattle answers 12 ms after the hit. It ends at 0.312 s, well inside the 0.55 s of the
    // body, so it does not lengthen the clip.
    rattle = Delayed(rattle, 0.012f);
    return Sum({{&body, 1.f}, {&panel, 1.f}, {&slap, 0.6f}, {&rattle, 0.15f}});
}

// ---------------------------------------------------------------- crowd

// A crowd cheering: singing voices through vowel formants ("ah", "yeah"), each rising at
// its onset like a shout, over a broadband roar; claps and whistles join as the streak grows.
float CheerSeconds(int level) {
    // Levels 0 to 3 give 1.4, 1.85, 2.3 and 2.75 s. The constructor announces the clip's length
    // with this same function, so the two cannot drift apart.
    return 1.4f + 0.45f * static_cast<float>(level);
}

Signal Cheer(int level) {
    Noise rng(0xC4EE5000u + static_cast<uint64_t>(level));
    const float len = CheerSeconds(level);
    // 8, 15, 22 and 29 voices for levels 0 to 3. Each goes at random into the "ah" or the "yeah"
    // group, so two formant passes serve all of them instead of one per voice.
    const int voices = 8 + 7 * level;
    Signal ah(SamplesFor(len), 0.f), yeah(SamplesFor(len), 0.f);
    for (int v = 0; v < voices; ++v) {
        bool high = rng.Uniform() < 0.45f;
        float f0 = high ? rng.Range(230.f, 380.f) : rng.Range(120.f, 220.f);
        float onset = rng.Range(0.f, 0.3f);
        // Lets the voice end within len. With the latest onset and the greatest cut, level 0 still
        // leaves 1.4 - 0.3 - 0.49 = 0.61 s, so the 0.4 s floor acts only if cheers are made
        // shorter than about 1.08 s.
        float dur = std::max(0.4f, len - onset - rng.Range(0.f, 0.35f * len));
        float rise = rng.Range(0.15f, 0.5f);
        float vibRate = rng.Range(4.5f, 7.f), vibDepth = rng.Range(0.01f, 0.03f);
        // Three movements multiply: a shout that climbs by `rise`, a sag of 12 percent over the
        // note, and the vibrato. With f0 = 200 and rise = 0.5 the pitch starts at 200, heads for
        // 300 and ends near 264 Hz, vibrato aside.
        Curve hz = [=](float t) {
            float shout = 1.f + rise * (1.f - std::exp(-t / 0.12f));
            return f0 * shout * (1.f - 0.12f * t / dur) *
                   (1.f + vibDepth * std::sin(2.f * kPi * vibRate * t));
        };
        Signal voice = Tone(Wave::Saw, dur, hz, rng.Uniform());
        ApplyAdsr(voice, {rng.Range(0.04f, 0.12f), 0.2f, 0.75f, 0.35f * dur});
        MixInto(rng.Uniform() < 0.5f ? ah : yeah, voice, onset, rng.Range(0.5f, 1.f));
    }
    // The filters work in place, so each band starts from a fresh copy of the source. The part
    // kept below 500 Hz at 0.15 gives the voices some body under the three formants.
    auto formants = [](const Signal& src, std::array<float, 3> hz) {
        Signal out = src;
        LowPass(out, 500.f);
        Scale(out, 0.15f);
        constexpr std::array<float, 3> kGain = {1.f, 0.7f, 0.35f};
        constexpr std::array<float, 3> kQ = {4.f, 5.f, 6.f};
        for (size_t i = 0; i < 3; ++i) {
            Signal band = src;
            BandPass(band, hz[i], kQ[i]);
            MixInto(out, band, 0.f, kGain[i]);
        }
        return out;
    };
    Signal sung = formants(ah, {800.f, 1250.f, 2600.f});
    MixInto(sung, formants(yeah, {550.f, 1800.f, 2500.f}), 0.f);
    // Brought to a peak of 1, like the roar below, so that their balance depends on the chosen
    // gains and not on how the voices happened to add up.
    Normalize(sung, 1.f);

    Signal roar = WhiteNoise(len, rng);
    BandPass(roar, 1100.f, 0.6f);
    LowPass(roar, 3500.f);
    Normalize(roar, 1.f);

    Signal out = Sum({{&sung, 1.f}, {&roar, 0.25f + 0.08f * static_cast<float>(level)}});
    for (int c = 0; c < 8 * level; ++c) {
        Signal clap = Burst(rng, 0.03f, rng.Range(1200.f, 2200.f), 1.5f, 0.008f);
        Normalize(clap, 1.f);
        MixInto(out, clap, rng.Range(0.1f, len * 0.8f), rng.Range(0.15f, 0.35f));
    }
    // Whistles begin at level 2 with one and reach two at level 3; at level 0 the bound is -1 and
    // the loop does not run.
    for (int w = 0; w < level - 1; ++w) {
        float f = rng.Range(2300.f, 2900.f);
        Signal whistle = Tone(Wave::Sine, 0.55f, Vibrato(Glide(f * 0.8f, f, 0.15f), 6.f, 0.01f));
        ApplyAdsr(whistle, {0.03f, 0.05f, 0.9f, 0.15f});
        MixInto(out, whistle, rng.Range(0.15f, len * 0.5f), 0.18f);
    }
    out.resize(SamplesFor(len));
    ApplyPoints(out, {{0.f, 0.f}, {0.15f, 0.7f}, {0.45f, 1.f}, {len * 0.6f, 0.85f}, {len, 0.f}});
    return out;
}

// ---------------------------------------------------------------- interface and match signals

Signal SearchStart() {
    Signal sweep = Tone(Wave::Sine, 0.3f, Glide(420.f, 1250.f, 0.22f));
    ApplyPoints(sweep, {{0.f, 0.f}, {0.01f, 1.f}, {0.22f, 0.8f}, {0.3f, 0.f}});
    Signal ping = Modes(0.6f, {{1250.f, 1.f, 0.12f}, {2500.f, 0.25f, 0.06f}});
    Signal one = Sum({{&sweep, 0.7f}});
    MixInto(one, ping, 0.2f, 0.8f);
    // Sonar echoes.
    Signal out = one;
    // Both echoes copy `one`, not `out`, so the second does not repeat the first. The phrase lasts
    // 0.2 + 0.6 = 0.8 s, and the last echo ends at 0.76 + 0.8 = 1.56 s, the length given in the
    // constructor.
    MixInto(out, one, 0.38f, 0.35f);
    MixInto(out, one, 0.76f, 0.12f);
    return out;
}

// A bright two-note "found" chime over a soft thunk.
Signal SearchFound() {
    auto note = [](float hz, float len, float decay) {
        Signal sq = Tone(Wave::Square, len, hz);
        LowPass(sq, 4500.f);
        Signal bell = Modes(len, {{hz, 1.f, decay}, {hz * 2.76f, 0.2f, decay * 0.4f}});
        Signal s = Sum({{&sq, 0.25f}, {&bell, 1.f}});
        ApplyExpDecay(s, decay, 0.002f);
        return s;
    };
    Signal thunk = Tone(Wave::Sine, 0.15f, Glide(240.f, 150.f, 0.05f));
    ApplyExpDecay(thunk, 0.05f);
    Signal out = note(NoteHz(88.f), 0.12f, 0.06f);
    // The second note lies 7 semitones above the first, a fifth, and enters 20 ms before the first
    // ends. Its start and length, 0.1 + 0.7, make up the clip's 0.8 s.
    MixInto(out, note(NoteHz(95.f), 0.7f, 0.22f), 0.1f);
    MixInto(out, thunk, 0.f, 0.6f);
    return out;
}

Signal SearchTick() {
    Noise rng(0x71C4u);
    Signal blip = Tone(Wave::Triangle, 0.06f, Glide(1900.f, 1400.f, 0.04f));
    ApplyExpDecay(blip, 0.015f, 0.0005f);
    Signal click = WhiteNoise(0.01f, rng);
    HighPass(click, 3000.f);
    ApplyExpDecay(click, 0.002f, 0.0002f);
    return Sum({{&blip, 1.f}, {&click, 0.4f}});
}

// A page turning: noise sweeping up (to the front) or down (to the back), with the paper's
// flutter and the flap of its edge at the end.
Signal PageTurn(uint64_t seed, bool forward) {
    Noise rng(seed);
    const float len = 0.3f;
    Signal air = WhiteNoise(len, rng);
    BandPassSweep(air, forward ? Glide(700.f, 3200.f, 0.22f) : Glide(3200.f, 700.f, 0.22f), 1.4f);
    ApplyPoints(air, {{0.f, 0.f}, {0.07f, 1.f}, {0.16f, 0.6f}, {len, 0.f}});
    ApplyCurve(air, [](float t) { return 0.7f + 0.3f * std::sin(2.f * kPi * 35.f * t); });
    Signal out = air;
    for (int k = 0; k < 3; ++k) {
        Signal flap = WhiteNoise(0.01f, rng);
        HighPass(flap, 2500.f);
        ApplyExpDecay(flap, 0.003f, 0.0002f);
        MixInto(out, flap, 0.17f + 0.03f * static_cast<float>(k), 0.25f);
    }
    return out;
}

Signal Click() {
    Noise rng(0xB0770Bu);
    Signal tick = Tone(Wave::Sine, 0.07f, Glide(2000.f, 1400.f, 0.03f));
    ApplyExpDecay(tick, 0.012f, 0.0005f);
    Signal snap = WhiteNoise(0.01f, rng);
    HighPass(snap, 3000.f);
    ApplyExpDecay(snap, 0.0015f, 0.0002f);
    return Sum({{&tick, 1.f}, {&snap, 0.6f}});
}

Signal Beep() {
    Signal a = Tone(Wave::Triangle, 0.24f, NoteHz(79.f));
    Signal b = Tone(Wave::Sine, 0.24f, NoteHz(91.f));
    Signal s = Sum({{&a, 1.f}, {&b, 0.2f}});
    ApplyAdsr(s, {0.004f, 0.05f, 0.8f, 0.08f});
    return s;
}

Signal AlertBeeps() {
    Signal beep = Tone(Wave::Square, 0.085f, NoteHz(88.f));
    LowPass(beep, 3500.f);
    ApplyAdsr(beep, {0.002f, 0.02f, 0.8f, 0.02f});
    Signal out = beep;
    // The first beep ends at 0.085 s, so a start at 0.14 leaves 55 ms of silence between the two
    // and gives 0.14 + 0.085 = 0.225 s in all.
    MixInto(out, beep, 0.14f);
    return out;
}

// A brass voice: two saws a hair apart whose tone opens as the note speaks, with a
// late vibrato on held notes.
Signal Brass(float midi, float dur, float bright) {
    float f = NoteHz(midi);
    Curve hz = Vibrato([f](float) { return f; }, 5.5f, 0.006f, 0.25f);
    Signal s = Tone(Wave::Saw, dur, hz);
    MixInto(s,
            Tone(
                Wave::Saw, dur, [f](float) { return f * 1.003f; }, 0.3f),
            0.f, 0.5f);
    // With bright = 1 the corner opens from 400 Hz to about 3070 in 40 ms, then eases back toward
    // 2500. A smaller `bright` scales only the part above 400 Hz, giving a duller note with the
    // same attack.
    LowPassSweep(
        s,
        [bright](float t) {
            return 400.f + bright * 2800.f * std::min(t / 0.04f, 1.f) *
                               (0.75f + 0.25f * std::exp(-t / 0.2f));
        },
        1.f);
    ApplyAdsr(s, {0.02f, 0.1f, 0.8f, std::min(0.12f, dur * 0.3f)});
    return s;
}

Signal Timpani(float hz) {
    Signal s = Tone(Wave::Sine, 0.6f, Glide(hz * 1.5f, hz, 0.04f));
    ApplyExpDecay(s, 0.25f, 0.002f);
    return s;
}

Signal Crash(Noise& rng, float len) {
    Signal s = WhiteNoise(len, rng);
    HighPass(s, 4500.f);
    Signal sizzle = WhiteNoise(len, rng);
    BandPass(sizzle, 6500.f, 2.f);
    MixInto(s, sizzle, 0.f, 0.8f);
    ApplyExpDecay(s, len * 0.3f, 0.002f);
    return s;
}

// "Ta-ta-ta-taaa, ta-taaa": a major fanfare over timpani, ending on a held chord and a cymbal.
Signal Fanfare() {
    Noise rng(0xFA4FA3Eu);
    Signal out = Silence(2.3f);
    const float kShort = 0.11f;
    MixInto(out, Brass(67.f, kShort, 0.7f), 0.f);
    MixInto(out, Brass(67.f, kShort, 0.7f), 0.13f);
    MixInto(out, Brass(67.f, kShort, 0.7f), 0.26f);
    MixInto(out, Brass(72.f, 0.48f, 0.9f), 0.39f);
    MixInto(out, Brass(76.f, 0.15f, 0.8f), 0.9f);
    MixInto(out, Brass(79.f, 1.1f, 1.f), 1.06f);
    for (float n : {60.f, 64.f, 67.f}) MixInto(out, Brass(n, 1.1f, 0.6f), 1.06f, 0.35f);
    MixInto(out, Timpani(98.f), 0.39f, 0.9f);
    MixInto(out, Timpani(65.4f), 1.06f, 1.1f);
    MixInto(out, Crash(rng, 1.2f), 1.06f, 0.35f);
    // The held notes end at 1.06 + 1.1 = 2.16 s and the cymbal at 2.26 s, so nothing is cut; the
    // resize pins the length to the 2.3 s that the constructor gives.
    out.resize(SamplesFor(2.3f));
    return out;
}

// "Wah, wah, wah, waaah": a muted trombone stepping down by semitones, the last note
// wobbling and sagging.
Signal SadTrombone() {
    Signal out = Silence(2.9f);
    const std::array<float, 4> notes = {67.f, 66.f, 65.f, 64.f};
    for (size_t i = 0; i < notes.size(); ++i) {
        bool last = i + 1 == notes.size();
        float f = NoteHz(notes[i]);
        float dur = last ? 1.35f : 0.44f;
        // Both arms are wrapped in Curve because two lambdas have different types and the
        // conditional needs one. The last note's sag covers only its final 0.35 s, 3 percent
        // between 1.0 and 1.35 s, and its wobble grows over the first 0.25 s.
        Curve hz = last ? Curve([f, dur](float t) {
            float sag = 1.f - 0.03f * std::max(0.f, (t - (dur - 0.35f)) / 0.35f);
            return f * sag *
                   (1.f + 0.022f * std::min(t / 0.25f, 1.f) * std::sin(2.f * kPi * 5.f * t));
        })
                        : Curve([f, dur](float t) { return f * (1.f - 0.015f * t / dur); });
        Signal s = Tone(Wave::Saw, dur, hz);
        // The mute opening and closing: one "wah" per short note, a slow wobble on the last.
        Curve wah =
            last ? Curve([](float t) {
                return 350.f + 1300.f * (0.5f - 0.5f * std::cos(2.f * kPi * 2.2f * t));
            })
                 : Curve([dur](float t) {
                       return 350.f +
                              1400.f * std::pow(std::sin(kPi * std::min(t / dur, 1.f)), 0.7f);
                   });
        LowPassSweep(s, wah, 2.f);
        ApplyAdsr(s, {0.03f, 0.05f, 0.9f, 0.1f});
        // Notes start every 0.48 s, which leaves 40 ms between the short ones. The last starts at
        // 1.44 and ends at 2.79 s, within the 2.9 s set below.
        MixInto(out, s, 0.48f * static_cast<float>(i));
    }
    out.resize(SamplesFor(2.9f));
    return out;
}

// A struck gong: many inharmonic partials in beating pairs, with a soft mallet thud.
Signal Gong() {
    Noise rng(0x6046u);
    const float len = 2.2f;
    constexpr std::array<float, 10> kRatio = {1.f,   1.52f, 2.03f, 2.49f, 2.95f,
                                              3.58f, 4.17f, 4.84f, 5.6f,  6.8f};
    std::vector<Mode> modes;
    for (size_t i = 0; i < kRatio.size(); ++i) {
        // Higher partials are weaker and shorter: from the first to the tenth, strength falls from
        // 0.9 to about 0.15 and decay from 2 to about 0.42 s, so the gong darkens as it rings.
        float amp = 0.9f * std::pow(0.82f, static_cast<float>(i));
        float decay = 2.f * std::pow(0.84f, static_cast<float>(i));
        modes.push_back({150.f * kRatio[i], amp, decay});
        modes.push_back({150.f * kRatio[i] * 1.004f, amp * 0.7f, decay * 0.9f});
    }
    Signal body = Modes(len, modes);
    Signal mallet = WhiteNoise(0.1f, rng);
    LowPass(mallet, 800.f);
    ApplyExpDecay(mallet, 0.03f, 0.001f);
    Signal clang = Burst(rng, 0.3f, 2500.f, 2.f, 0.1f);
    Signal out = Sum({{&body, 0.5f}, {&mallet, 0.8f}, {&clang, 0.6f}});
    // The low modes would still ring at 2.2 s, so the envelope closes them there instead of
    // leaving the end to a cut.
    ApplyPoints(out, {{0.f, 1.f}, {1.6f, 0.7f}, {len, 0.f}});
    return out;
}

// The arena's end buzzer: two detuned saws and a sub-octave square, filtered and driven hard.
Signal Buzzer() {
    const float len = 1.25f;
    Signal a = Tone(Wave::Saw, len, 233.f);
    Signal b = Tone(Wave::Saw, len, 235.5f, 0.4f);
    Signal c = Tone(Wave::Square, len, 116.5f);
    Signal s = Sum({{&a, 0.5f}, {&b, 0.5f}, {&c, 0.25f}});
    LowPass(s, 2800.f);
    // Driven after the filter, so the clipping adds fresh harmonics, and before the envelope, so
    // that it does not flatten the fades.
    SoftClip(s, 2.5f);
    ApplyAdsr(s, {0.008f, 0.05f, 0.9f, 0.05f});
    return s;
}

// A rising arpeggio of bells sprinkled with high glints.
Signal Sparkle() {
    Noise rng(0x5BA4C1Eu);
    const float len = 1.4f;
    Signal out = Silence(len);
    const std::array<float, 4> notes = {84.f, 88.f, 91.f, 96.f};
    for (size_t i = 0; i < notes.size(); ++i) {
        float f = NoteHz(notes[i]);
        Signal bell =
            Modes(len, {{f, 1.f, 0.45f}, {f * 2.f, 0.3f, 0.25f}, {f * 2.76f, 0.25f, 0.2f}});
        // Each bell is as long as the clip, so all but the first run past the end and the resize
        // below cuts their tails.
        MixInto(out, bell, 0.08f * static_cast<float>(i), 0.6f);
    }
    for (int k = 0; k < 16; ++k) {
        Signal glint = Modes(0.3f, {{rng.Range(3500.f, 8000.f), 1.f, rng.Range(0.03f, 0.08f)}});
        MixInto(out, glint, rng.Range(0.1f, 1.0f), rng.Range(0.1f, 0.25f));
    }
    Signal shimmer = WhiteNoise(len, rng);
    HighPass(shimmer, 6000.f);
    ApplyPoints(shimmer, {{0.f, 0.f}, {0.3f, 1.f}, {len, 0.f}});
    MixInto(out, shimmer, 0.f, 0.05f);
    out.resize(SamplesFor(len));
    return out;
}

// The air torn by a throw: noise sweeping up through the swing and back down.
Signal ThrowWhoosh() {
    Noise rng(0x7440u);
    const float len = 0.42f;
    Signal air = WhiteNoise(len, rng);
    BandPassSweep(
        air,
        [](float t) {
            return t < 0.13f ? 350.f + 1150.f * t / 0.13f
                             : 1500.f - 900.f * std::min((t - 0.13f) / 0.29f, 1.f);
        },
        1.3f);
    Signal low = BrownNoise(len, rng);
    BandPass(low, 160.f, 0.8f);
    Signal out = Sum({{&air, 1.f}, {&low, 0.4f}});
    ApplyPoints(out, {{0.f, 0.f}, {0.1f, 1.f}, {0.18f, 0.7f}, {len, 0.f}});
    return out;
}

// A missed shot: two soft falling notes, a muted "bwomp", short enough not to drag.
Signal MissWomp() {
    const float len = 0.5f;
    Signal out = Silence(len);
    const std::array<float, 2> notes = {62.f, 57.f};
    for (size_t i = 0; i < notes.size(); ++i) {
        float f = NoteHz(notes[i]);
        float dur = i == 0 ? 0.15f : 0.3f;
        Signal s =
            Tone(Wave::Triangle, dur, [f, dur](float t) { return f * (1.f - 0.06f * t / dur); });
        LowPass(s, 1600.f);
        ApplyAdsr(s, {0.01f, 0.05f, 0.7f, 0.08f});
        MixInto(out, s, 0.16f * static_cast<float>(i));
    }
    out.resize(SamplesFor(len));
    return out;
}

// Flames catching: a roar brightening, hiss and crackle, and a tone rising through it.
Signal FireWhoosh() {
    Noise rng(0xF14Eu);
    const float len = 1.3f;
    Signal roar = BrownNoise(len, rng);
    HighPass(roar, 120.f);
    LowPassSweep(roar, Glide(400.f, 2500.f, 1.f));
    Signal hiss = WhiteNoise(len, rng);
    BandPass(hiss, 3000.f, 0.7f);
    Signal body = Sum({{&roar, 1.f}, {&hiss, 0.25f}});
    ApplyPoints(body, {{0.f, 0.f}, {0.25f, 0.8f}, {1.f, 1.f}, {len, 0.f}});
    for (int k = 0; k < 50; ++k) {
        // Drawn into a variable because it sets both the place of the pop and its level: before
        // 0.4 s the level is scaled by at / 0.4, so a pop at 0.1 s gets a quarter.
        float at = rng.Range(0.05f, 1.2f);
        Signal pop = Burst(rng, 0.01f, rng.Range(1500.f, 4500.f), 1.f, 0.002f);
        Normalize(pop, 1.f);
        MixInto(body, pop, at, rng.Range(0.1f, 0.35f) * std::min(1.f, at / 0.4f));
    }
    Curve rising = Glide(180.f, 880.f, 1.1f);
    Signal tone = Tone(Wave::Saw, len, rising);
    MixInto(tone, Tone(Wave::Sine, len, [rising](float t) { return 2.f * rising(t); }), 0.f, 0.5f);
    LowPass(tone, 2500.f);
    ApplyPoints(tone, {{0.f, 0.f}, {0.1f, 0.4f}, {1.05f, 1.f}, {len, 0.f}});
    // The 50 pops and the noise add up to a peak that is hard to foresee, so both parts are
    // brought to 1 before they are mixed at 1 to 0.5.
    Normalize(body, 1.f);
    Normalize(tone, 1.f);
    Signal out = Sum({{&body, 1.f}, {&tone, 0.5f}});
    out.resize(SamplesFor(len));
    Normalize(out, 1.f);
    SoftClip(out, 1.5f);
    return out;
}

// "Ba-ding": a short and a long metallic note a fourth apart.
Signal CoinDing() {
    auto note = [](float hz, float len, float decay) {
        Signal sq = Tone(Wave::Square, len, hz);
        LowPass(sq, 5000.f);
        Signal metal = Modes(len, {{hz, 1.f, decay},
                                   {hz * 2.41f, 0.25f, decay * 0.5f},
                                   {hz * 3.87f, 0.12f, decay * 0.3f}});
        return Sum({{&sq, 0.35f}, {&metal, 1.f}});
    };
    Signal first = note(NoteHz(83.f), 0.08f, 0.2f);
    ApplyAdsr(first, {0.002f, 0.02f, 0.9f, 0.01f});
    Signal second = note(NoteHz(88.f), 0.45f, 0.18f);
    ApplyExpDecay(second, 0.18f, 0.002f);
    Signal out = first;
    // Starts 5 ms before the first note ends, so there is no gap; 0.075 + 0.45 gives the 0.525 s
    // in the constructor.
    MixInto(out, second, 0.075f);
    return out;
}

// A soft pea whistle: a pure high tone warbling as the pea spins, with a breath of air.
Signal SoftWhistle() {
    Noise rng(0x4E57u);
    const float len = 0.85f, f = 2000.f;
    Curve hz = [f](float t) {
        float onset = 0.92f + 0.08f * std::min(t / 0.05f, 1.f);
        return f * onset * (1.f + 0.035f * std::sin(2.f * kPi * 26.f * t));
    };
    Signal tone = Tone(Wave::Sine, len, hz);
    // Same 26 Hz rate as the pitch warble but shifted by one radian, so loudness and pitch do not
    // peak together.
    ApplyCurve(tone, [](float t) { return 0.75f + 0.25f * std::sin(2.f * kPi * 26.f * t + 1.f); });
    Signal breath = WhiteNoise(len, rng);
    BandPass(breath, f, 3.f);
    Signal out = Sum({{&tone, 1.f}, {&breath, 0.5f}});
    ApplyAdsr(out, {0.05f, 0.1f, 0.85f, 0.2f});
    return out;
}

// A slide whistle swooping up and back down part of the way.
Signal SlideWhistle() {
    Noise rng(0x511DEu);
    const float len = 0.95f;
    // Its slope is zero at 0 and 1, so the pitch turns round at the top without a corner; the
    // clamp holds the final 880 Hz from 0.9 s to the end.
    auto smooth = [](float u) {
        u = std::clamp(u, 0.f, 1.f);
        return u * u * (3.f - 2.f * u);
    };
    Curve glide = [smooth](float t) {
        return t < 0.5f ? 520.f + 1230.f * smooth(t / 0.5f)
                        : 1750.f - 870.f * smooth((t - 0.5f) / 0.4f);
    };
    Curve hz = Vibrato(glide, 6.f, 0.01f, 0.2f);
    Signal tone = Tone(Wave::Sine, len, hz);
    MixInto(tone, Tone(Wave::Sine, len, [hz](float t) { return 2.f * hz(t); }), 0.f, 0.12f);
    Signal breath = WhiteNoise(len, rng);
    BandPassSweep(breath, glide, 4.f);
    Signal out = Sum({{&tone, 1.f}, {&breath, 0.3f}});
    ApplyAdsr(out, {0.03f, 0.05f, 0.9f, 0.12f});
    return out;
}

// ---------------------------------------------------------------- music

// A loop measured in sixteenth notes; notes that ring past the end wrap to the start,
// so the loop point is seamless.
class Loop {
public:
    // The step is rounded to whole samples, so each bar has the same length and no drift builds
    // up. Sixteen bars make 256 steps: about 29.1 s at 132 BPM, 25.6 s at 150.
    Loop(float bpm, int bars)
        : step_(static_cast<size_t>(std::lround(kRate * 60.f / bpm / 4.f))),
          bus_(step_ * 16 * bars, 0.f) {}
    float StepSeconds() const { return static_cast<float>(step_) / kRate; }
    void Add(const Signal& s, int sixteenth, float gain = 1.f) {
        // `sixteenth` counts from the start of the loop and must not be negative: the cast would
        // turn it into a huge position.
        MixWrapped(bus_, s, step_ * static_cast<size_t>(sixteenth), gain);
    }
    Signal Finish(float peak) {
        RemoveDc(bus_, true);
        // Notes pile up to an unknown peak. Bringing it to 1 first fixes how hard SoftClip works,
        // and the second Normalize sets the level that SoftClip has changed. The bus is moved out
        // at the end, so a Loop can be finished only once.
        Normalize(bus_, 1.f);
        SoftClip(bus_, 1.2f);
        Normalize(bus_, peak);
        return std::move(bus_);
    }

private:
    size_t step_;
    Signal bus_;
};

Signal Kick(Noise& rng) {
    Signal s = Tone(Wave::Sine, 0.35f, [](float t) { return 48.f + 110.f * std::exp(-t / 0.03f); });
    ApplyExpDecay(s, 0.11f, 0.001f);
    Signal click = WhiteNoise(0.02f, rng);
    LowPass(click, 3000.f);
    ApplyExpDecay(click, 0.003f, 0.0002f);
    MixInto(s, click, 0.f, 0.3f);
    return s;
}

Signal Snare(Noise& rng) {
    Signal s = Burst(rng, 0.22f, 1900.f, 0.7f, 0.07f);
    Normalize(s, 1.f);
    Signal body = Tone(Wave::Triangle, 0.12f, Glide(240.f, 180.f, 0.05f));
    ApplyExpDecay(body, 0.04f, 0.001f);
    MixInto(s, body, 0.f, 0.6f);
    return s;
}

Signal Hat(Noise& rng, float decay) {
    // The length follows the decay: in MainTheme 0.1 s for the closed hat and 0.45 s for the open
    // one.
    Signal s = WhiteNoise(decay * 5.f, rng);
    HighPass(s, 7000.f);
    ApplyExpDecay(s, decay, 0.0005f);
    Normalize(s, 1.f);
    return s;
}

Signal Tom(float hz) {
    Signal s = Tone(Wave::Sine, 0.3f, Glide(hz * 1.4f, hz, 0.05f));
    ApplyExpDecay(s, 0.09f, 0.001f);
    return s;
}

Signal BassNote(float midi, float dur, float punch = 1.f) {
    float f = NoteHz(midi);
    Signal s = Tone(Wave::Saw, dur, f);
    MixInto(s, Tone(Wave::Sine, dur, f), 0.f, 0.6f);
    LowPassSweep(
        s, [punch](float t) { return 200.f + 1400.f * punch * std::exp(-t / 0.08f); }, 1.2f);
    ApplyAdsr(s, {0.004f, 0.08f, 0.6f, 0.03f});
    return s;
}

Signal LeadNote(float midi, float dur) {
    float f = NoteHz(midi);
    Signal s = Tone(Wave::Square, dur, Vibrato([f](float) { return f; }, 5.5f, 0.008f, 0.15f));
    MixInto(s,
            Tone(
                Wave::Saw, dur, [f](float) { return f * 1.004f; }, 0.2f),
            0.f, 0.4f);
    LowPass(s, 3200.f);
    ApplyAdsr(s, {0.01f, 0.08f, 0.7f, 0.06f});
    return s;
}

Signal Pluck(float midi, float dur) {
    float f = NoteHz(midi);
    Signal s = Tone(Wave::Square, dur, f);
    LowPassSweep(s, [](float t) { return 500.f + 3500.f * std::exp(-t / 0.04f); });
    ApplyExpDecay(s, 0.08f, 0.002f);
    // The pluck has no release stage, so its end needs a short fade of its own against a click.
    ApplyFades(s, 0.f, 0.01f);
    return s;
}

Signal Chord(const std::array<float, 3>& notes, float dur, const Curve& corner, const Adsr& env) {
    Signal s(SamplesFor(dur), 0.f);
    for (float n : notes) {
        float f = NoteHz(n);
        MixInto(s, Tone(Wave::Saw, dur, f * 0.997f), 0.f, 0.5f);
        MixInto(s, Tone(Wave::Saw, dur, f * 1.003f, 0.5f), 0.f, 0.5f);
    }
    LowPassSweep(s, corner);
    ApplyAdsr(s, env);
    return s;
}

Signal Riser(Noise& rng, float dur) {
    Signal s = WhiteNoise(dur, rng);
    BandPassSweep(s, Glide(400.f, 6000.f, dur), 1.5f);
    ApplyPoints(s, {{0.f, 0.f}, {dur * 0.9f, 1.f}, {dur, 0.f}});
    return s;
}

// One melody note. `at` restarts in each bar, so the themes add the bar's first sixteenth to it.
struct Note {
    int at;   // sixteenth within the bar
    int len;  // in sixteenths
    float midi;
};

// The main loop: 16 bars at 132 BPM in C major over C-G-Am-F-C-G-F-G, four-on-the-floor
// drums, a bouncing octave bass, off-beat chord stabs and a singable lead.
Signal MainTheme() {
    Noise rng(0xB3C3A14u);
    Loop loop(132.f, 16);
    const float step = loop.StepSeconds();
    using Triad = std::array<float, 3>;
    // MIDI note numbers, one chord per bar in the order C G Am F C G F G. `roots` and `melodyA`
    // are indexed by the same bar number, so the three must be changed together.
    const std::array<Triad, 8> chords = {Triad{60, 64, 67}, Triad{55, 59, 62}, Triad{57, 60, 64},
                                         Triad{53, 57, 60}, Triad{60, 64, 67}, Triad{55, 59, 62},
                                         Triad{53, 57, 60}, Triad{55, 59, 62}};
    const std::array<float, 8> roots = {36, 43, 45, 41, 36, 43, 41, 43};
    const std::vector<std::vector<Note>> melodyA = {
        {{0, 2, 76}, {2, 2, 79}, {4, 4, 84}, {8, 2, 83}, {10, 2, 79}, {12, 4, 76}},
        {{0, 2, 74}, {2, 2, 79}, {4, 4, 83}, {8, 2, 81}, {10, 2, 79}, {12, 4, 74}},
        {{0, 2, 72}, {2, 2, 76}, {4, 4, 81}, {8, 2, 79}, {10, 2, 76}, {12, 2, 81}, {14, 2, 84}},
        {{0, 4, 84}, {4, 2, 81}, {6, 2, 77}, {8, 4, 81}, {12, 4, 79}},
        {{0, 2, 76}, {2, 2, 79}, {4, 2, 84}, {6, 2, 88}, {8, 4, 86}, {12, 4, 84}},
        {{0, 2, 83}, {2, 2, 86}, {4, 4, 79}, {8, 2, 83}, {10, 2, 81}, {12, 4, 79}},
        {{0, 4, 81}, {4, 2, 84}, {6, 2, 81}, {8, 2, 77}, {10, 2, 81}, {12, 4, 84}},
        {{0, 4, 86}, {4, 2, 83}, {6, 2, 79}, {8, 8, 86}},
    };
    // Replaces the phrases of bars 12 to 15, so entry 0 sounds over chord 4 and the four must fit
    // C, G, F, G.
    const std::vector<std::vector<Note>> endingB = {
        {{0, 2, 79}, {2, 2, 84}, {4, 4, 88}, {8, 4, 91}, {12, 4, 88}},
        {{0, 4, 86}, {4, 4, 83}, {8, 2, 86}, {10, 2, 83}, {12, 4, 79}},
        {{0, 2, 81}, {2, 2, 84}, {4, 4, 89}, {8, 4, 88}, {12, 4, 84}},
        {{0, 4, 86}, {4, 4, 83}, {8, 4, 79}},
    };

    Signal kick = Kick(rng), snare = Snare(rng);
    Signal hatClosed = Hat(rng, 0.02f), hatOpen = Hat(rng, 0.09f);
    Signal crash = Crash(rng, 1.6f);
    // Semitones above the root for the eight eighth notes: with root 36 the bar plays 36 36 48 36
    // 43 36 48 43.
    const std::array<int, 8> bassOffsets = {0, 0, 12, 0, 7, 0, 12, 7};

    for (int bar = 0; bar < 16; ++bar) {
        const int b0 = bar * 16;
        const size_t c = static_cast<size_t>(bar % 8);
        // Drums.
        for (int beat = 0; beat < 4; ++beat) loop.Add(kick, b0 + beat * 4, 1.f);
        bool fill = bar % 8 == 7;
        loop.Add(snare, b0 + 4, 0.7f);
        // Bars 7 and 15 trade the last backbeat for four snares rising 0.35, 0.45, 0.55, 0.65.
        if (fill) {
            for (int s = 12; s < 16; ++s)
                loop.Add(snare, b0 + s, 0.35f + 0.1f * static_cast<float>(s - 12));
        } else {
            loop.Add(snare, b0 + 12, 0.7f);
        }
        for (int s = 0; s < 16; ++s) {
            if (s % 4 == 2)
                loop.Add(hatOpen, b0 + s, 0.22f);
            else
                loop.Add(hatClosed, b0 + s, s % 2 ? 0.1f : 0.16f);
        }
        if (bar % 8 == 0) loop.Add(crash, b0, 0.3f);
        // Bass.
        for (int e = 0; e < 8; ++e) {
            float n = roots[c] + static_cast<float>(bassOffsets[static_cast<size_t>(e)]);
            loop.Add(BassNote(n, step * 1.7f, e % 2 ? 0.7f : 1.f), b0 + e * 2, 0.55f);
        }
        // Harmony: a quiet pad and off-beat stabs.
        loop.Add(
            Chord(chords[c], step * 16.f, [](float) { return 900.f; }, {0.3f, 0.3f, 0.8f, 0.3f}),
            b0, 0.06f);
        Signal stab = Chord(chords[c], step * 1.2f,
                            [](float t) { return 600.f + 2400.f * std::exp(-t / 0.05f); },
                            {0.003f, 0.06f, 0.4f, 0.03f});
        for (int s = 2; s < 16; s += 4) loop.Add(stab, b0 + s, 0.12f);
        // Lead, with a dotted-eighth echo.
        const auto& phrase = bar >= 12 ? endingB[static_cast<size_t>(bar - 12)] : melodyA[c];
        for (const Note& n : phrase) {
            Signal lead = LeadNote(n.midi, step * static_cast<float>(n.len) * 0.92f);
            loop.Add(lead, b0 + n.at, 0.28f);
            // Positions are absolute, so an echo may cross the bar line: a note at 14 echoes at
            // 17, the second sixteenth of the next bar.
            loop.Add(lead, b0 + n.at + 3, 0.08f);
        }
    }
    return loop.Finish(0.8f);
}

// The searching loop: 16 bars at 150 BPM in A minor over Am-Am-F-E-Am-Am-Dm-E, a
// driving sixteenth bass, a half-time beat, a restless arpeggio and risers into
// every fourth bar; the second half adds a high, held lead.
Signal SearchingTheme() {
    Noise rng(0x5EA4C4u);
    Loop loop(150.f, 16);
    const float step = loop.StepSeconds();
    using Arp = std::array<float, 4>;
    const std::array<Arp, 8> arps = {Arp{69, 72, 76, 81}, Arp{69, 72, 76, 81}, Arp{65, 69, 72, 77},
                                     Arp{64, 68, 71, 76}, Arp{69, 72, 76, 81}, Arp{69, 72, 76, 81},
                                     Arp{62, 65, 69, 74}, Arp{64, 68, 71, 76}};
    const std::array<float, 8> roots = {45, 45, 41, 40, 45, 45, 38, 40};
    // Indexes into the bar's four arpeggio notes: over F (65 69 72 77) the bar opens 65 69 72 77
    // 72 69.
    const std::array<int, 16> arpOrder = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 3, 1, 2, 0, 2};
    const std::array<float, 4> accent = {1.f, 0.55f, 0.75f, 0.55f};
    const std::vector<std::vector<Note>> lead = {
        {{0, 16, 88}},
        {{0, 8, 89}, {8, 8, 88}},
        {{0, 8, 84}, {8, 8, 81}},
        {{0, 8, 80}, {8, 8, 83}},
        {{0, 12, 88}, {12, 4, 91}},
        {{0, 8, 89}, {8, 8, 88}},
        {{0, 8, 86}, {8, 8, 89}},
        {{0, 12, 88}, {12, 4, 80}},
    };

    Signal kick = Kick(rng), snare = Snare(rng), hat = Hat(rng, 0.015f);
    Signal riser = Riser(rng, step * 16.f);

    for (int bar = 0; bar < 16; ++bar) {
        const int b0 = bar * 16;
        const size_t c = static_cast<size_t>(bar % 8);
        loop.Add(kick, b0, 1.f);
        loop.Add(kick, b0 + 8, 0.9f);
        if (bar % 2) loop.Add(kick, b0 + 14, 0.6f);
        loop.Add(snare, b0 + 12, 0.6f);
        for (int s = 0; s < 16; ++s)
            loop.Add(hat, b0 + s, 0.08f + 0.08f * accent[static_cast<size_t>(s % 4)]);
        if (bar == 15) {
            // The last bar of the loop adds four falling toms on top of its snare, leading back to
            // the start.
            const std::array<float, 4> toms = {196.f, 165.f, 131.f, 110.f};
            for (int k = 0; k < 4; ++k)
                loop.Add(Tom(toms[static_cast<size_t>(k)]), b0 + 12 + k, 0.5f);
        }
        // Bars 3, 7, 11 and 15. The riser lasts one bar and peaks at 1.44 of its 1.6 s, just
        // before the next bar begins.
        if (bar % 4 == 3) loop.Add(riser, b0, 0.12f);
        for (int s = 0; s < 16; ++s) {
            // The accent acts twice, on the filter through `punch` and on the gain: 0.5, 0.275,
            // 0.375, 0.275 within a beat.
            Signal b = BassNote(roots[c], step * 0.8f, accent[static_cast<size_t>(s % 4)]);
            loop.Add(b, b0 + s, 0.5f * accent[static_cast<size_t>(s % 4)]);
        }
        for (int s = 0; s < 16; ++s) {
            float n = arps[c][static_cast<size_t>(arpOrder[static_cast<size_t>(s)])];
            loop.Add(Pluck(n, step * 1.5f), b0 + s, 0.12f);
        }
        if (bar >= 8) {
            for (const Note& n : lead[c]) {
                // The phrases are written an octave above what sounds: 88 is played as 76.
                loop.Add(LeadNote(n.midi - 12.f, step * static_cast<float>(n.len) * 0.95f),
                         b0 + n.at, 0.2f);
            }
        }
    }
    return loop.Finish(0.8f);
}

}  // namespace

namespace {
// Makes every clip of the bank ahead of use, off the main thread, for a backend
// that sounds; joined at exit before the bank goes. At exit it stops after the
// clip in hand: the rest are not needed any more, and a run that ends soon after
// start would otherwise wait for all of them.
struct BankWorker {
    std::thread thread;
    // Atomic because the exiting thread writes it while the worker reads it.
    std::atomic<bool> stop{false};
    ~BankWorker() {
        // Set before the join, which would otherwise wait for the whole bank. The thread is
        // joinable only if Get started it, and join on a std::thread that runs nothing throws.
        stop = true;
        if (thread.joinable()) thread.join();
    }
};
}  // namespace

const SoundBank& SoundBank::Get() {
    // Function statics are destroyed in reverse order of construction, so declaring the worker
    // after the bank gets it joined while the clips still exist.
    static const SoundBank bank;
    static BankWorker worker;
    static std::once_flag started;
    // Checked on each call, so a bank first asked for while nothing is audible can still start
    // rendering ahead later; the flag keeps that to one start.
    if (eng::AudioBackend::Current().audible())
        std::call_once(started, [] {
            if (eng::AudioBackend::Current().MakeAhead(bank.All())) return;
            worker.thread = std::thread([] {
                for (const ClipRef& c : bank.All()) {
                    if (worker.stop) return;
                    // Called for its side effect: asking for the samples makes the lazy clip
                    // render.
                    c->data();
                }
            });
        });
    return bank;
}

// Each effect length written here repeats the timing inside its maker, so an edit to one must be
// made in the other. Many makers hold it in a `len` constant; for those built from delayed parts
// it is the end of the last part, as in 0.14 + 0.085 = 0.225 for timeAlert.
SoundBank::SoundBank() {
    using Make = std::function<Signal()>;
    struct Variant {
        float seconds;
        Make make;
    };
    auto variants = [](const std::string& name, std::vector<Variant> vs, float peak) {
        std::vector<ClipRef> out;
        // `vs` is taken by value, so its makers can be moved out; the index becomes the ending of
        // the clip's name, as in ballImpactFloor2.
        for (size_t i = 0; i < vs.size(); ++i)
            out.push_back(
                OneShot(name + std::to_string(i), vs[i].seconds, std::move(vs[i].make), peak));
        return out;
    };
    ballImpactFloor_ = variants("ballImpactFloor",
                                {{0.32f, [] { return FloorBounce(0xF1000u, 105.f, 1.f); }},
                                 {0.32f, [] { return FloorBounce(0xF1001u, 118.f, 1.15f); }},
                                 {0.32f, [] { return FloorBounce(0xF1002u, 96.f, 0.9f); }}},
                                0.9f);
    // The length appears twice in each entry, as the announced length and as the argument to
    // NetSwish; the two must match.
    ballImpactNet_ = variants("ballImpactNet",
                              {{0.45f, [] { return NetSwish(0x4E7000u, 0.45f, 3200.f); }},
                               {0.55f, [] { return NetSwish(0x4E7001u, 0.55f, 2700.f); }}},
                              0.75f);
    ballImpactRing_ = variants("ballImpactRing",
                               {{0.9f, [] { return RimClank(0x41460u, 540.f); }},
                                {0.9f, [] { return RimClank(0x41461u, 610.f); }},
                                {0.9f, [] { return RimClank(0x41462u, 480.f); }}},
                               0.85f);
    ballImpactHoop_ = variants("ballImpactHoop",
                               {{0.55f, [] { return BoardThud(0x800A0u, 105.f); }},
                                {0.55f, [] { return BoardThud(0x800A1u, 122.f); }}},
                               0.9f);

    const std::array<float, 4> cheerPeak = {0.45f, 0.58f, 0.72f, 0.9f};
    for (int i = 0; i < 4; ++i)
        cheers_.push_back(OneShot(
            "cheers" + std::to_string(i), CheerSeconds(i), [i] { return Cheer(i); },
            cheerPeak[static_cast<size_t>(i)]));
    finding_ = {OneShot("finding0", 1.56f, SearchStart, 0.7f),
                OneShot("finding1", 0.8f, SearchFound, 0.75f),
                OneShot("finding2", 0.06f, SearchTick, 0.5f)};
    jump_ = {OneShot(
                 "jump0", 0.3f, [] { return PageTurn(0x1A4B0u, true); }, 0.5f),
             OneShot(
                 "jump1", 0.3f, [] { return PageTurn(0x1A4B1u, false); }, 0.5f)};

    button_ = OneShot("button", 0.07f, Click, 0.55f);
    countDown_ = OneShot("countDown", 0.24f, Beep, 0.7f);
    victory_ = OneShot("victory", 2.3f, Fanfare, 0.85f);
    defeat_ = OneShot("defeat", 2.9f, SadTrombone, 0.8f);
    fightBegin_ = OneShot("fightBegin", 2.2f, Gong, 0.85f);
    timeOut_ = OneShot("timeOut", 1.25f, Buzzer, 0.7f);
    hoopBonus_ = OneShot("hoopBonus", 1.4f, Sparkle, 0.75f);
    shootBall_ = OneShot("shootBall", 0.42f, ThrowWhoosh, 0.7f);
    miss_ = OneShot("miss", 0.5f, MissWomp, 0.55f);
    comboFire_ = OneShot("comboFire", 1.3f, FireWhoosh, 0.8f);
    getCoin_ = OneShot("getCoin", 0.525f, CoinDing, 0.7f);
    rest_ = OneShot("rest", 0.85f, SoftWhistle, 0.55f);
    slide_ = OneShot("slide", 0.95f, SlideWhistle, 0.6f);
    timeAlert_ = OneShot("timeAlert", 0.225f, AlertBeeps, 0.6f);

    bmgMain_ = LazyClip("bmgMain", MainTheme);
    bmgSearching_ = LazyClip("bmgSearching", SearchingTheme);
}

// The worker renders in this order: effects first, the two long loops last, so the music does not
// hold up the short sounds. A clip added to the bank but not listed here still plays, but is
// rendered on first use.
std::vector<ClipRef> SoundBank::All() const {
    std::vector<ClipRef> all;
    for (const auto* group : {&ballImpactFloor_, &ballImpactNet_, &ballImpactRing_,
                              &ballImpactHoop_, &cheers_, &finding_, &jump_})
        all.insert(all.end(), group->begin(), group->end());
    for (const auto& c :
         {button_, countDown_, victory_, defeat_, fightBegin_, timeOut_, hoopBonus_, shootBall_,
          miss_, comboFire_, getCoin_, rest_, slide_, timeAlert_, bmgMain_, bmgSearching_})
        all.push_back(c);
    return all;
}

}  // namespace swish
