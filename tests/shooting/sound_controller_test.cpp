/*
 * Checks background music and sound effects by reading the silent backend's log of played clip
 * names together with the volume, clip and playing state of each audio source. Each test builds
 * its controller on a new game object, and stored switches are set through the shared GlobalData,
 * which the fixture's setup has to create first. Fades advance only as frames are run.
 */
#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "scenes/start_scene.h"
#include "shooting/sound_controller.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {
class SoundTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::AudioBackend::Install(nullptr);  // a fresh silent backend that logs what plays
        CreateSharedState();
    }
    eng::SilentAudio& audio() { return static_cast<eng::SilentAudio&>(eng::AudioBackend::Current()); }
    // Counts exact name matches since the test's setup, so the totals are cumulative across calls.
    int Played(const std::string& name) {
        return static_cast<int>(std::count(audio().played.begin(), audio().played.end(), name));
    }
    GameBMGController* MakeMusic() {
        auto* go = eng::GameObject::Create("Music");
        go->AddComponent<eng::AudioSource>();
        auto* m = go->AddComponent<GameBMGController>();
        m->UseBankClips();
        return m;
    }
    GameSoundController* MakeEffects() {
        auto* go = eng::GameObject::Create("Sound");
        go->AddComponent<eng::AudioSource>();
        auto* s = go->AddComponent<GameSoundController>();
        s->UseBankClips();
        return s;
    }
};
}  // namespace

TEST_F(SoundTest, MusicFadesAndKeepsTheSameTrackPlaying) {
    GameBMGController* m = MakeMusic();
    EXPECT_FLOAT_EQ(m->audioSource->volume(), 0.2f);
    m->PlayOutGame();
    Frames(70);  // about 1.2 s: 0.2 -> 1 takes 0.8 s
    EXPECT_FLOAT_EQ(m->audioSource->volume(), 1.f);
    m->PlayOutGame();  // already the main track: only the fade
    EXPECT_EQ(Played("bmgMain"), 1);
    m->PlayInGame();
    Frames(30);
    EXPECT_GT(m->audioSource->volume(), 0.2f);  // still fading: about one unit per second
    // Half a second takes the volume from 1 to about 0.5; these frames make it a full second, past
    // the 0.8 s the fade needs, so it must rest exactly on 0.2.
    Frames(30);
    EXPECT_FLOAT_EQ(m->audioSource->volume(), 0.2f);
    m->PlaySearching();
    EXPECT_EQ(Played("bmgSearching"), 1);
    EXPECT_TRUE(m->audioSource->isPlaying());
}

TEST_F(SoundTest, MusicOffLoadsThePausedTrackAndResumeStartsIt) {
    // Saved before the controller exists, so PlayInGame already finds music switched off: it
    // assigns the clip but does not start it.
    GlobalData::share->SaveBMGPrefs(0);
    GameBMGController* m = MakeMusic();
    m->PlayInGame();
    EXPECT_EQ(m->audioSource->clip, m->bmgClips[0]);
    EXPECT_FALSE(m->audioSource->isPlaying());
    GlobalData::share->SaveBMGPrefs(1);
    m->Resume();
    EXPECT_TRUE(m->audioSource->isPlaying());
    m->Pause();
    EXPECT_FALSE(m->audioSource->isPlaying());
}

TEST_F(SoundTest, EffectsPlayByNameAndTheSoundSwitchOnlyMutes) {
    GlobalData::share->SaveAudioPrefs(0);
    GameSoundController* s = MakeEffects();
    Frames(1);  // start applies the stored switch
    EXPECT_FLOAT_EQ(s->thisAudio->volume(), 0.f);
    s->PlayCountDown();
    s->PlayCheers(3);
    s->PlayCheers(3);  // one-shots overlap
    s->PlayCheers(9);  // no such cheer: nothing
    // Clips started at volume 0 still reach the log, which shows that the switch doesn't suppress
    // playback.
    EXPECT_EQ(Played("countDown"), 1);
    EXPECT_EQ(Played("cheers3"), 2);
    // The stored switch is still 0 here, yet Resume brings the volume back to 1.
    s->Resume();
    EXPECT_FLOAT_EQ(s->thisAudio->volume(), 1.f);
}
