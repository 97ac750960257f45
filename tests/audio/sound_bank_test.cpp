// The game's clips: complete, clean, deterministic, seamless where they loop, and
// each one sounding like what it names (checked on its spectrum and loudness).
#include "services/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/time.h"

using eng::ClipRef;
using swish::SoundBank;

namespace {

constexpr double kFullScale = 32767.0;
const double kRate = eng::AudioClip::kRate;

double Peak(const eng::AudioClip& c) {
    int p = 0;
    for (short v : c.data()) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

double Rms(const eng::AudioClip& c) {
    double sum = 0;
    for (short v : c.data()) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(c.data().size()));
}

// Power spectrum of the first `n` samples (n a power of two), Hann-windowed.
std::vector<double> Spectrum(const eng::AudioClip& c, size_t n) {
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n && i < c.data().size(); ++i) {
        double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                        static_cast<double>(n - 1));
        a[i] = c.data()[i] / kFullScale * w;
    }
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> wl = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t j = 0; j < len / 2; ++j, w *= wl) {
                auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
            }
        }
    }
    std::vector<double> p(n / 2);
    for (size_t k = 0; k < n / 2; ++k) p[k] = std::norm(a[k]);
    return p;
}

double BinHz(size_t k, size_t n) {
    return static_cast<double>(k) * kRate / static_cast<double>(n);
}

double Centroid(const eng::AudioClip& c) {
    const size_t n = 8192;
    auto p = Spectrum(c, n);
    double num = 0, den = 0;
    for (size_t k = 1; k < p.size(); ++k) {
        num += BinHz(k, n) * p[k];
        den += p[k];
    }
    return num / den;
}

// Frequencies of the strongest spectral peaks, strongest first.
std::vector<double> StrongestPeaks(const eng::AudioClip& c, size_t count) {
    const size_t n = 8192;
    auto p = Spectrum(c, n);
    std::vector<std::pair<double, size_t>> peaks;
    for (size_t k = 2; k + 1 < p.size(); ++k)
        if (p[k] > p[k - 1] && p[k] >= p[k + 1]) peaks.push_back({p[k], k});
    std::sort(peaks.rbegin(), peaks.rend());
    std::vector<double> hz;
    for (auto& [power, k] : peaks) {
        double f = BinHz(k, n);
        // Skip the shoulders of a peak already taken.
        if (std::any_of(hz.begin(), hz.end(), [f](double h) { return std::abs(h - f) < 40.0; }))
            continue;
        hz.push_back(f);
        if (hz.size() == count) break;
    }
    return hz;
}

bool IsMusic(const ClipRef& c) {
    return c->name.rfind("bmg", 0) == 0;
}

}  // namespace

TEST(SoundBank, EveryClipIsNamedAfterItsAccessorAndHasSound) {
    const SoundBank& bank = SoundBank::Get();
    struct Group {
        std::string name;
        const std::vector<ClipRef>& clips;
        size_t min, max;
    };
    const std::vector<Group> groups = {
        {"ballImpactFloor", bank.ballImpactFloor(), 2, 3},
        {"ballImpactNet", bank.ballImpactNet(), 1, 3},
        {"ballImpactRing", bank.ballImpactRing(), 1, 3},
        {"ballImpactHoop", bank.ballImpactHoop(), 1, 3},
        {"cheers", bank.cheers(), 4, 4},
        {"finding", bank.finding(), 3, 3},
        {"jump", bank.jump(), 2, 2},
    };
    for (const auto& g : groups) {
        EXPECT_GE(g.clips.size(), g.min) << g.name;
        EXPECT_LE(g.clips.size(), g.max) << g.name;
        for (size_t i = 0; i < g.clips.size(); ++i) {
            ASSERT_TRUE(g.clips[i]) << g.name << i;
            EXPECT_EQ(g.clips[i]->name, g.name + std::to_string(i));
        }
    }
    const std::vector<std::pair<std::string, ClipRef>> singles = {
        {"button", bank.button()},
        {"countDown", bank.countDown()},
        {"victory", bank.victory()},
        {"defeat", bank.defeat()},
        {"fightBegin", bank.fightBegin()},
        {"timeOut", bank.timeOut()},
        {"hoopBonus", bank.hoopBonus()},
        {"shootBall", bank.shootBall()},
        {"miss", bank.miss()},
        {"comboFire", bank.comboFire()},
        {"getCoin", bank.getCoin()},
        {"rest", bank.rest()},
        {"slide", bank.slide()},
        {"timeAlert", bank.timeAlert()},
        {"bmgMain", bank.bmgMain()},
        {"bmgSearching", bank.bmgSearching()},
    };
    for (const auto& [name, clip] : singles) {
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
    }

    std::set<std::string> names;
    for (const ClipRef& c : bank.All()) {
        ASSERT_TRUE(c);
        EXPECT_TRUE(names.insert(c->name).second) << "two clips named " << c->name;
        EXPECT_FALSE(c->data().empty()) << c->name;
        // Audible, yet clear of full scale: nothing was clipped flat against the rails.
        double peak = Peak(*c);
        EXPECT_GT(peak, 0.3 * kFullScale) << c->name;
        EXPECT_LT(peak, 0.95 * kFullScale) << c->name;
    }
    EXPECT_EQ(names.size(), bank.All().size());
    size_t expected = singles.size();
    for (const auto& g : groups) expected += g.clips.size();
    EXPECT_EQ(bank.All().size(), expected);
}

// With a backend that sounds, the run's bank makes every clip ahead, off the game's
// thread, and what a later request hands out are those very clips, ready to play:
// nothing is made a second time, or in the frame that first plays it.
TEST(SoundBank, ASoundingRunMakesEveryClipAheadAndHandsOutThoseClips) {
    struct Sounding : eng::SilentAudio {
        bool audible() const override { return true; }
    };
    eng::AudioBackend::Install(std::make_unique<Sounding>());
    const std::vector<ClipRef> first = SoundBank::Get().All();
    auto allMade = [&] {
        return std::all_of(first.begin(), first.end(), [](const ClipRef& c) { return c->made(); });
    };
    for (int i = 0; i < 3000 && !allMade(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    eng::AudioBackend::Install(nullptr);
    for (const ClipRef& c : first) EXPECT_TRUE(c->made()) << c->name << " was not made ahead";
    const std::vector<ClipRef> later = SoundBank::Get().All();
    ASSERT_EQ(later.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(later[i], first[i]) << first[i]->name;
}

TEST(SoundBank, BuildsTheSameSamplesWithoutTouchingTheGameRandomSequence) {
    eng::Random::InitState(42);
    std::vector<uint32_t> undisturbed;
    for (int i = 0; i < 8; ++i) undisturbed.push_back(eng::Random::NextU32());

    eng::Random::InitState(42);
    std::vector<uint32_t> drawn = {eng::Random::NextU32()};
    SoundBank fresh;  // built between two draws of the game's sequence
    for (int i = 0; i < 7; ++i) drawn.push_back(eng::Random::NextU32());
    EXPECT_EQ(drawn, undisturbed);

    auto a = SoundBank::Get().All(), b = fresh.All();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NE(a[i].get(), b[i].get());
        EXPECT_EQ(a[i]->name, b[i]->name);
        EXPECT_TRUE(a[i]->data() == b[i]->data()) << a[i]->name << " differs between two builds";
    }
}

TEST(SoundBank, OneShotsStartAndEndInSilenceAndMusicLoopsSeamlessly) {
    const double quiet = 0.01 * kFullScale;
    for (const ClipRef& c : SoundBank::Get().All()) {
        const auto& s = c->data();
        if (!IsMusic(c)) {
            EXPECT_LT(std::abs(s.front()), quiet) << c->name << " starts with a click";
            EXPECT_LT(std::abs(s.back()), quiet) << c->name << " ends with a click";
            continue;
        }
        // A loop point is seamless when the jump from the last sample back to the first is
        // no bigger than the ordinary steps between neighbouring samples inside the loop.
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
        int p90 = steps[steps.size() * 9 / 10];
        EXPECT_LE(std::abs(s.back() - s.front()), p90) << c->name << " clicks at its loop point";
    }
}

TEST(SoundBank, MusicLoopsLastLongEnoughNotToNag) {
    const SoundBank& bank = SoundBank::Get();
    EXPECT_GE(bank.bmgMain()->length(), 16.f);
    EXPECT_LE(bank.bmgMain()->length(), 30.f);
    EXPECT_GE(bank.bmgSearching()->length(), 8.f);
    EXPECT_LE(bank.bmgSearching()->length(), 30.f);
}

// The brightness of each impact places it: a floor bounce and a backboard thud are low
// thumps, the rim rings in the middle, the net is a high hiss.
TEST(SoundBank, ImpactsSitWhereTheirMaterialsSound) {
    const SoundBank& bank = SoundBank::Get();
    struct Case {
        const std::vector<ClipRef>& clips;
        double minHz, maxHz;
    };
    const std::vector<Case> cases = {
        {bank.ballImpactFloor(), 60, 300},
        {bank.ballImpactHoop(), 60, 400},
        {bank.ballImpactRing(), 600, 2500},
        {bank.ballImpactNet(), 2000, 6000},
    };
    for (const auto& k : cases) {
        for (const ClipRef& c : k.clips) {
            double centroid = Centroid(*c);
            EXPECT_GT(centroid, k.minHz) << c->name;
            EXPECT_LT(centroid, k.maxHz) << c->name;
        }
    }
    // Thumps are short: most of the energy is gone within a fifth of a second.
    for (const ClipRef& c : bank.ballImpactFloor()) {
        size_t cut = static_cast<size_t>(0.2 * kRate);
        double early = 0, late = 0;
        for (size_t i = 0; i < c->data().size(); ++i)
            (i < cut ? early : late) += static_cast<double>(c->data()[i]) * c->data()[i];
        EXPECT_GT(early, 20 * late) << c->name;
    }
}

// A metal rim is inharmonic: its strongest partials are not whole multiples of the lowest.
TEST(SoundBank, RimClankHasInharmonicPartials) {
    for (const ClipRef& c : SoundBank::Get().ballImpactRing()) {
        auto peaks = StrongestPeaks(*c, 4);
        ASSERT_EQ(peaks.size(), 4u) << c->name;
        double lowest = *std::min_element(peaks.begin(), peaks.end());
        int offHarmonic = 0;
        for (double f : peaks) {
            double ratio = f / lowest;
            if (std::abs(ratio - std::round(ratio)) > 0.12) ++offHarmonic;
        }
        EXPECT_GE(offHarmonic, 2) << c->name;
    }
}

TEST(SoundBank, CheersGrowLouderWithTheStreak) {
    const auto& cheers = SoundBank::Get().cheers();
    for (size_t i = 1; i < cheers.size(); ++i) {
        EXPECT_GT(Rms(*cheers[i]), Rms(*cheers[i - 1])) << cheers[i]->name;
        EXPECT_GT(cheers[i]->length(), cheers[i - 1]->length()) << cheers[i]->name;
    }
}

TEST(SoundBank, ClipsAreMadeWhenFirstPlayedAndMusicNeverForTheSilentBackend) {
    eng::AudioBackend::Install(nullptr);  // the silent backend
    SoundBank bank;
    for (const ClipRef& c : bank.All())
        EXPECT_FALSE(c->made()) << c->name << " was made before any use";
    eng::SilentAudio silent;
    silent.Play(bank.bmgMain(), 1.f, true);  // a loop: its length is never needed
    EXPECT_FALSE(bank.bmgMain()->made());
    // A one-shot's length is known ahead: the silent backend plays it for that
    // long without making it.
    eng::Time::unscaledTime = 100.0;
    int voice = silent.Play(bank.button(), 1.f, false);
    EXPECT_FALSE(bank.button()->made());
    EXPECT_TRUE(silent.IsPlaying(voice));
    eng::Time::unscaledTime = 100.0 + bank.button()->length() + 0.001;
    EXPECT_FALSE(silent.IsPlaying(voice));
    eng::Time::unscaledTime = 0.0;
    for (const ClipRef& c : bank.All())
        EXPECT_FALSE(c->made()) << c->name << " was made for the silent backend";
    // Made on the spot or ahead, a clip holds the same samples as the run's bank.
    EXPECT_TRUE(bank.button()->data() == SoundBank::Get().button()->data());
}

// The length each one-shot is declared with is the length its maker gives it.
TEST(SoundBank, EveryClipIsAsLongAsItsDeclaredLength) {
    SoundBank bank;
    for (const ClipRef& c : bank.All()) {
        float declared = c->length();
        EXPECT_EQ(static_cast<size_t>(std::lround(declared * kRate)), c->data().size()) << c->name;
    }
}
