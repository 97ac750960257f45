/*
 * Checks the music and effects controllers against a backend that plays nothing aloud but logs the
 * name of each clip it starts. Two views are combined: the log tells what was started and how
 * often, while the audio source tells volume, clip and whether it is running. The last test leaves
 * out the shared state and loads a real venue, so the switches have to come straight from the
 * stored preferences.
 */
#include "services/sound_controller.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "scenes/registry.h"
#include "scenes/start_scene.h"
#include "shooting/ball_core.h"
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
    eng::SilentAudio& audio() {
        return static_cast<eng::SilentAudio&>(eng::AudioBackend::Current());
    }
    int Played(const std::string& name) {
        // Counts exact clip names since the backend was installed in SetUp, so a clip started
        // twice counts twice.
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
    // Two calls but one start: asking for the track that is already loaded must not restart it
    // from the beginning.
    EXPECT_EQ(Played("bmgMain"), 1);
    m->PlayInGame();
    Frames(30);
    // Going down from 1 at one unit a second, half a second leaves about 0.5. The floor of 0.2 is
    // reached after 48 frames, so the next 30 frames are enough.
    EXPECT_GT(m->audioSource->volume(), 0.2f);  // still fading: about one unit per second
    Frames(30);
    EXPECT_FLOAT_EQ(m->audioSource->volume(), 0.2f);
    m->PlaySearching();
    EXPECT_EQ(Played("bmgSearching"), 1);
    EXPECT_TRUE(m->audioSource->isPlaying());
}

TEST_F(SoundTest, MusicOffLoadsThePausedTrackAndResumeStartsIt) {
    // Saved before the controller exists, so PlayInGame already finds the music switched off.
    GlobalData::share->SaveBMGPrefs(0);
    GameBMGController* m = MakeMusic();
    m->PlayInGame();
    // The track is loaded although nothing plays; that is what gives Resume something to start
    // once the switch is back on.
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
    // The volume is 0 here, yet the clips still have to reach the log: the switch mutes the source
    // and does not skip the calls.
    s->PlayCountDown();
    s->PlayCheers(3);
    s->PlayCheers(3);  // one-shots overlap
    s->PlayCheers(9);  // no such cheer: nothing
    EXPECT_EQ(Played("countDown"), 1);
    EXPECT_EQ(Played("cheers3"), 2);
    s->Resume();
    EXPECT_FLOAT_EQ(s->thisAudio->volume(), 1.f);
}

namespace {
// Derives from EngineTest and not from SoundTest, whose SetUp would create the shared state that
// this case must do without.
class PracticeSoundTest : public EngineTest {};
}  // namespace

// A venue entered straight from the command line has no shared state of the run; its
// music, its effects and its balls still follow the switches stored in the profile.
TEST_F(PracticeSoundTest, AVenueEnteredDirectlyHonoursTheStoredSwitches) {
    struct Case {
        int music, audio;
    } cases[] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    for (const Case& c : cases) {
        // Each case starts from an empty engine, a new sound log and new preferences. The switches
        // are written before the scene loads, because the controllers and balls read them as they
        // start.
        eng::Engine::Get().Reset();
        eng::AudioBackend::Install(nullptr);
        eng::PlayerPrefs::Use(eng::KeyValueStore::InMemory());
        eng::PlayerPrefs::SetInt("Music", c.music);
        eng::PlayerPrefs::SetInt("Audio", c.audio);
        RegisterGame();
        ASSERT_TRUE(eng::SceneManager::LoadScene("S2"));
        Frames(5);
        // A precondition of the test: if the shared state existed, the volumes could come from it
        // and not from the profile.
        ASSERT_FALSE(GlobalData::share);
        std::string msg = "music " + std::to_string(c.music) + ", sound " + std::to_string(c.audio);
        ASSERT_TRUE(GameBMGController::share && GameSoundController::share) << msg;
        EXPECT_EQ(GameBMGController::share->audioSource->isPlaying(), c.music == 1) << msg;
        EXPECT_FLOAT_EQ(GameSoundController::share->thisAudio->volume(),
                        static_cast<float>(c.audio))
            << msg;
        int balls = 0;
        for (eng::GameObject* go : eng::AllGameObjects())
            if (auto* b = go->GetComponent<BallCore>(); b && b->audioSource) {
                ++balls;
                EXPECT_FLOAT_EQ(b->audioSource->volume(), static_cast<float>(c.audio)) << msg;
            }
        // Without this a venue with no balls would pass, since the loop above would have checked
        // nothing.
        EXPECT_GT(balls, 0) << msg;
    }
}
