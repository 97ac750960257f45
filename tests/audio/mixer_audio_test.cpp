// The SDL2_mixer backend on SDL's dummy driver, which consumes sound in real time
// without hardware, so this runs on CI machines too. Skipped with a message when even
// that device cannot be opened.
#include "platform/audio_sdl/mixer_audio.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/object.h"
#include "services/sound_bank.h"
#include "support/engine_fixture.h"

using namespace eng;

// The system's D-Bus client, reached through SDL's sound start-up, keeps a buffer it never frees.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

ClipRef ToneClip(const std::string& name, float seconds, float hz = 440.f) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.resize(static_cast<size_t>(seconds * AudioClip::kRate));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = static_cast<short>(
            8000 * std::sin(2 * 3.14159265 * hz * static_cast<double>(i) / AudioClip::kRate));
    return c;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Polls until `done` holds or `seconds` of real time pass.
template <class F>
bool WaitFor(F done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The level SDL_mixer holds for the one channel that sounds now, read from the library the
// backend loaded; -1 when no channel, or more than one, sounds.
int SoundingChannelLevel() {
    void* lib = nullptr;
    for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"})
        if ((lib = ::dlopen(name, RTLD_NOW | RTLD_NOLOAD))) break;
    if (!lib) return -1;
    auto allocate = reinterpret_cast<int (*)(int)>(::dlsym(lib, "Mix_AllocateChannels"));
    auto playing = reinterpret_cast<int (*)(int)>(::dlsym(lib, "Mix_Playing"));
    auto volume = reinterpret_cast<int (*)(int, int)>(::dlsym(lib, "Mix_Volume"));
    int level = -1, sounding = 0;
    if (allocate && playing && volume)
        for (int ch = 0, n = allocate(-1); ch < n; ++ch)
            if (playing(ch)) {
                level = volume(ch, -1);  // -1 asks without changing it
                ++sounding;
            }
    ::dlclose(lib);
    return sounding == 1 ? level : -1;
}

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        audio_ = MakeMixerAudio(&err);
        if (!audio_) GTEST_SKIP() << "no sound device, even a dummy one: " << err;
    }
    void TearDown() override { audio_.reset(); }

    // Never sound on a developer's speakers: every test here uses the dummy device.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<AudioBackend> audio_;
};

}  // namespace

TEST_F(MixerAudioTest, VoicesOverlapPauseResumeAndStopIndependently) {
    ClipRef a = ToneClip("a", 3.f), b = ToneClip("b", 3.f, 660.f);
    int va = audio_->Play(a, 1.f, false);
    int vb = audio_->Play(b, 0.5f, false);
    // The same clip twice plays twice, on voices of its own.
    int va2 = audio_->Play(a, 0.2f, false);
    ASSERT_NE(va, 0);
    ASSERT_NE(vb, 0);
    ASSERT_NE(va2, 0);
    EXPECT_NE(va, vb);
    EXPECT_NE(va, va2);
    EXPECT_TRUE(audio_->IsPlaying(va));
    EXPECT_TRUE(audio_->IsPlaying(vb));
    EXPECT_TRUE(audio_->IsPlaying(va2));

    audio_->Pause(va);
    EXPECT_FALSE(audio_->IsPlaying(va));
    EXPECT_TRUE(audio_->IsPlaying(vb));
    audio_->SetVolume(va, 0.3f);
    audio_->Resume(va);
    EXPECT_TRUE(audio_->IsPlaying(va));

    audio_->Stop(vb);
    EXPECT_FALSE(audio_->IsPlaying(vb));
    EXPECT_TRUE(audio_->IsPlaying(va));
    EXPECT_TRUE(audio_->IsPlaying(va2));
    // A stopped voice stays stopped: resuming it does not bring it back.
    audio_->Resume(vb);
    EXPECT_FALSE(audio_->IsPlaying(vb));
    audio_->Stop(va);
    audio_->Stop(va2);
    EXPECT_FALSE(audio_->IsPlaying(va));
    EXPECT_FALSE(audio_->IsPlaying(va2));
}

// An interruption holds everything that sounds and lets exactly that go on:
// a voice the game had paused itself stays paused.
TEST_F(MixerAudioTest, HoldingAllVoicesKeepsTheOnesPausedBefore) {
    ClipRef a = ToneClip("a", 3.f), b = ToneClip("b", 3.f, 660.f);
    int music = audio_->Play(a, 1.f, true);
    int paused = audio_->Play(b, 1.f, false);
    audio_->Pause(paused);
    audio_->SetAllPaused(true);
    EXPECT_FALSE(audio_->IsPlaying(music));
    EXPECT_FALSE(audio_->IsPlaying(paused));
    audio_->SetAllPaused(false);
    EXPECT_TRUE(audio_->IsPlaying(music));
    EXPECT_FALSE(audio_->IsPlaying(paused));
    audio_->Stop(music);
    audio_->Stop(paused);
}

TEST_F(MixerAudioTest, OneShotsEndByThemselvesWhileLoopsGoOn) {
    ClipRef shortClip = ToneClip("blip", 0.05f);
    int once = audio_->Play(shortClip, 1.f, false);
    int looped = audio_->Play(shortClip, 1.f, true);
    ASSERT_NE(once, 0);
    ASSERT_NE(looped, 0);
    EXPECT_TRUE(WaitFor([&] { return !audio_->IsPlaying(once); }, 5.0))
        << "a 50 ms one-shot never ended";
    EXPECT_TRUE(audio_->IsPlaying(looped));
    // The ended voice's id stays dead even after its channel plays something else.
    int next = audio_->Play(ToneClip("next", 2.f), 1.f, false);
    EXPECT_NE(next, once);
    EXPECT_FALSE(audio_->IsPlaying(once));
    audio_->Stop(once);  // harmless
    EXPECT_TRUE(audio_->IsPlaying(next));
    audio_->Stop(looped);
    EXPECT_FALSE(audio_->IsPlaying(looped));
}

// A burst of one-shots beyond every channel: each still sounds, the oldest one-shots make
// way, and the music loop started first is never the one cut.
TEST_F(MixerAudioTest, ManyOverlappingOneShotsKeepTheMusic) {
    int music = audio_->Play(ToneClip("music", 1.f, 220.f), 0.2f, true);
    ASSERT_NE(music, 0);
    ClipRef hit = ToneClip("hit", 3.f);
    std::vector<int> voices;
    for (int i = 0; i < 200; ++i) voices.push_back(audio_->Play(hit, 0.1f, false));
    for (int v : voices) EXPECT_NE(v, 0);
    EXPECT_TRUE(audio_->IsPlaying(music));
    EXPECT_TRUE(audio_->IsPlaying(voices.back()));
    EXPECT_FALSE(audio_->IsPlaying(voices.front()));
    int sounding = 0;
    for (int v : voices) sounding += audio_->IsPlaying(v);
    EXPECT_GE(sounding, 32);
}

TEST_F(MixerAudioTest, BadRequestsDoNothing) {
    EXPECT_EQ(audio_->Play(nullptr, 1.f, false), 0);
    EXPECT_EQ(audio_->Play(std::make_shared<AudioClip>(), 1.f, true), 0);
    for (int v : {0, -3, 12345}) {
        audio_->SetVolume(v, 0.5f);
        audio_->Pause(v);
        audio_->Resume(v);
        audio_->Stop(v);
        EXPECT_FALSE(audio_->IsPlaying(v));
    }
}

// A volume is the share of a voice's full level, whatever reaches the backend: a value
// past either end is held at that end, and one that is no number at all is silence.
TEST_F(MixerAudioTest, VolumesAreSharesOfTheFullLevelHeldToZeroToOne) {
    int v = audio_->Play(ToneClip("t", 3.f), 1.f, false);
    ASSERT_NE(v, 0);
    const int full = SoundingChannelLevel();
    ASSERT_GT(full, 0) << "the mixer's level cannot be read";
    const struct {
        float volume;
        double share;
    } cases[] = {{0.5f, 0.5}, {7.f, 1.0},           {0.25f, 0.25}, {-1.f, 0.0},
                 {1.f, 1.0},  {std::nanf(""), 0.0}, {0.75f, 0.75}, {-INFINITY, 0.0}};
    for (const auto& c : cases) {
        audio_->SetVolume(v, c.volume);
        EXPECT_EQ(SoundingChannelLevel(), std::lround(full * c.share)) << "volume " << c.volume;
    }
    EXPECT_TRUE(audio_->IsPlaying(v));
    audio_->Stop(v);
    // A voice started with an odd volume is held the same way.
    for (const auto& c : cases) {
        int w = audio_->Play(ToneClip("t", 3.f), c.volume, false);
        ASSERT_NE(w, 0);
        EXPECT_EQ(SoundingChannelLevel(), std::lround(full * c.share)) << "volume " << c.volume;
        audio_->Stop(w);
    }
}

// The backend keeps what it plays alive: dropping the last reference to a clip while it
// sounds neither stops it nor frees the samples under the mixer (AddressSanitizer watches).
TEST_F(MixerAudioTest, AClipDroppedWhilePlayingKeepsSounding) {
    ClipRef first = ToneClip("first", 1.f);
    int v = audio_->Play(first, 1.f, false);
    ASSERT_NE(v, 0);
    first.reset();
    for (int i = 0; i < 5; ++i)
        audio_->Play(ToneClip("other" + std::to_string(i), 0.3f), 1.f, false);
    EXPECT_TRUE(audio_->IsPlaying(v));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(audio_->IsPlaying(v));
    audio_->Stop(v);
}

TEST_F(MixerAudioTest, OnlyOneDeviceAtATime) {
    std::string err;
    EXPECT_EQ(MakeMixerAudio(&err), nullptr);
    EXPECT_FALSE(err.empty());
    audio_.reset();
    audio_ = MakeMixerAudio(&err);
    EXPECT_NE(audio_, nullptr) << err;
}

TEST(MixerAudioDevice, NoWorkingDeviceGivesNullAndAReason) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-sound-driver");
    std::string err;
    EXPECT_EQ(MakeMixerAudio(&err), nullptr);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(MakeMixerAudio(nullptr), nullptr);  // no place for the reason: still no crash
}

// The game's path: an AudioSource on an object, over the installed mixer backend, playing
// the music loop and a one-shot of the sound bank.
class MixerAudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string err;
        auto audio = MakeMixerAudio(&err);
        if (!audio) GTEST_SKIP() << "no sound device, even a dummy one: " << err;
        AudioBackend::Install(std::move(audio));
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioBackend::Install(nullptr);
    }
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(MixerAudioSourceTest, SourcePlaysTheBankThroughTheDevice) {
    const auto& bank = swish::SoundBank::Get();
    auto* go = GameObject::Create("Music");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = bank.bmgMain();
    src->loop = true;
    src->setVolume(0.2f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->PlayOneShot(bank.button());
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

// A beep over the music with a gong and a cheer: the sum of full-level voices goes far past
// full scale, yet what reaches the device stays under it, and a voice alone keeps its level.
TEST_F(MixerAudioTest, OverlappingLoudVoicesDoNotClip) {
    auto loud = [](const std::string& name, float hz) {
        ClipRef c = ToneClip(name, 1.f, hz);
        for (short& v : const_cast<std::vector<short>&>(c->samples))
            v = static_cast<short>(v * 4);  // ~0.98 peak
        return c;
    };
    int alone = audio_->Play(loud("alone", 330.f), 1.f, false);
    ASSERT_NE(alone, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    float single = MixerOutputPeak();
    EXPECT_GT(single, 0.85f);  // the limiter leaves a lone loud voice nearly as it is
    audio_->Stop(alone);
    ASSERT_NE(audio_->Play(loud("music", 220.f), 1.f, true), 0);
    for (float hz : {440.f, 587.f, 740.f}) ASSERT_NE(audio_->Play(loud("fx", hz), 1.f, false), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_LT(MixerOutputPeak(), 0.95f);
}

// The device opened on a worker while the game goes on. Installed as the game installs
// it, and serviced once a frame as the game's loop does.
class BackgroundDeviceTest : public ::testing::Test {
protected:
    void TearDown() override { AudioBackend::Install(nullptr); }
    // Opens the device in the background and services it until it has settled.
    bool OpenAndSettle(bool* sounding) {
        AudioBackend::Install(OpenMixerAudioInBackground());
        return WaitFor(
            [&] {
                ServiceMixerAudio();
                return MixerAudioSettled(AudioBackend::Current(), sounding);
            },
            10.0);
    }
    // A music loop whose samples are made when first asked for, noting on which thread.
    ClipRef LazyLoop(std::atomic<bool>* release = nullptr) {
        return AudioClip::Lazy("music", [this, release] {
            maker_ = std::this_thread::get_id();
            while (release && !*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return ToneClip("tone", 1.f, 220.f)->samples;
        });
    }
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    std::thread::id maker_;
};

TEST_F(BackgroundDeviceTest, MusicStartedBeforeTheDeviceGoesOnThereMadeOffTheMainThread) {
    ClipRef music = LazyLoop();
    AudioBackend::Install(OpenMixerAudioInBackground());
    AudioBackend& audio = AudioBackend::Current();
    // The game's first frame starts the music at once, device or not.
    int voice = audio.Play(music, 1.f, true);
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(audio.IsPlaying(voice));
    bool sounding = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            ServiceMixerAudio();
            return MixerAudioSettled(audio, &sounding);
        },
        10.0));
    if (!sounding) GTEST_SKIP() << "no sound device, even a dummy one";
    EXPECT_TRUE(audio.audible());
    // The same voice sounds on the device once its samples are made, by another thread.
    EXPECT_TRUE(WaitFor(
        [&] {
            ServiceMixerAudio();
            return MixerOutputPeak() > 0.05f;
        },
        10.0))
        << "the music never reached the device";
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_NE(maker_, std::this_thread::get_id());
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST_F(BackgroundDeviceTest, AHeldLoopOnItsWayStartsOnlyWhenLetGo) {
    bool sounding = false;
    ASSERT_TRUE(OpenAndSettle(&sounding));
    if (!sounding) GTEST_SKIP() << "no sound device, even a dummy one";
    AudioBackend& audio = AudioBackend::Current();
    std::atomic<bool> release{false};
    ClipRef music = LazyLoop(&release);
    int voice = audio.Play(music, 1.f, true);  // returns while the samples are still being made
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.SetAllPaused(true);  // an interruption
    EXPECT_FALSE(audio.IsPlaying(voice));
    release = true;
    ASSERT_TRUE(WaitFor([&] { return music->made(); }, 10.0));
    ServiceMixerAudio();
    EXPECT_FALSE(audio.IsPlaying(voice)) << "held voices stay held";
    audio.SetAllPaused(false);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Pause(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
    audio.Resume(voice);
    EXPECT_TRUE(audio.IsPlaying(voice));
}

TEST_F(BackgroundDeviceTest, WithoutADeviceTheGamePlaysSilentlyAndSaysWhyOnce) {
    ScopedEnv none("SDL_AUDIODRIVER", "no-such-sound-driver");
    bool sounding = true;
    ASSERT_TRUE(OpenAndSettle(&sounding));
    EXPECT_FALSE(sounding);
    AudioBackend& audio = AudioBackend::Current();
    EXPECT_FALSE(audio.audible());
    EXPECT_NE(Log::last().find("no sound"), std::string::npos) << Log::last();
    ClipRef music = LazyLoop();
    int voice = audio.Play(music, 1.f, true);
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_FALSE(music->made()) << "a silent loop needs no samples";
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
}
