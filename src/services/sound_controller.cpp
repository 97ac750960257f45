/*
 * Plays the game's one-shot effects and its looping music, each through an audio source found on
 * the component's own object. Clips are copied from the sound bank by UseBankClips(), and a play
 * call made before that finds nothing to play and does nothing. The effects player is muted
 * through its volume, while the music player is paused and fades between a quiet and a full level.
 * Both consult the stored switches: effects once in Start(), music each time a track is started.
 */
#include "services/sound_controller.h"

#include "platform/core/time.h"
#include "platform/store/store.h"
#include "services/sound_bank.h"
#include "state/global_data.h"

namespace swish {

// Both handles are set by the constructors, so the component built last is the one callers reach.
eng::Handle<GameSoundController> GameSoundController::share;
eng::Handle<GameBMGController> GameBMGController::share;

// ---- effects ------------------------------------------------------------------

void GameSoundController::UseBankClips() {
    // The first Get() of a run synthesises the whole bank, so this call can take noticeably longer
    // than later ones.
    const SoundBank& b = SoundBank::Get();
    ballImpactFloor = b.ballImpactFloor();
    ballImpactNet = b.ballImpactNet();
    ballImpactRing = b.ballImpactRing();
    ballImpactHoop = b.ballImpactHoop();
    cheers = b.cheers();
    finding = b.finding();
    jump = b.jump();
    button = b.button();
    countDown = b.countDown();
    victory = b.victory();
    defeat = b.defeat();
    fightBegin = b.fightBegin();
    timeOut = b.timeOut();
    hoopBonus = b.hoopBonus();
    shootBall = b.shootBall();
    miss = b.miss();
    comboFire = b.comboFire();
    getCoin = b.getCoin();
    rest = b.rest();
    slide = b.slide();
    timeAlert = b.timeAlert();
}

bool MusicSwitchOn() {
    if (GlobalData::share) return GlobalData::share->IsBMGOn();
    // In this fallback only a stored 1 counts as on.
    return eng::PlayerPrefs::GetInt("Music", 1) == 1;
}

bool SoundSwitchOn() {
    if (GlobalData::share) return GlobalData::share->IsAudioOn();
    return eng::PlayerPrefs::GetInt("Audio", 1) == 1;
}

void GameSoundController::Start() {
    if (SoundSwitchOn())
        Resume();
    else
        Pause();
}

eng::ClipRef GameSoundController::At(const std::vector<eng::ClipRef>& v, int i) {
    // Callers may pass an index beyond the list: with four cheers, index 4 yields null, which
    // PlayOnce() ignores.
    if (i < 0 || static_cast<size_t>(i) >= v.size()) return nullptr;
    return v[static_cast<size_t>(i)];
}

void GameSoundController::PlayOnce(const eng::ClipRef& clip) {
    if (thisAudio && clip) thisAudio->PlayOneShot(clip);
}

void GameSoundController::Pause() {
    if (thisAudio) thisAudio->setVolume(0.f);
}

void GameSoundController::Resume() {
    if (thisAudio) thisAudio->setVolume(1.f);
}

void GameSoundController::Stop() {
    if (!thisAudio || !thisAudio->isPlaying()) return;
    thisAudio->Stop();
    thisAudio->clip = nullptr;
    thisAudio->loop = false;
}

// ---- music --------------------------------------------------------------------

void GameBMGController::UseBankClips() {
    const SoundBank& b = SoundBank::Get();
    // The order is fixed, because the Play methods pick tracks by position.
    bmgClips = {b.bmgMain(), b.bmgSearching()};
}

void GameBMGController::Awake() {
    audioSource = GetComponent<eng::AudioSource>();
    // Music begins at the match level, so a first PlayOutGame() climbs from 0.2 to 1 in about 0.8
    // seconds.
    if (audioSource) audioSource->setVolume(0.2f);
}

void GameBMGController::PlayInGame() {
    SmoothVolume(0.2f);
    PlayTrack(0);
}

void GameBMGController::PlayOutGame() {
    SmoothVolume(1.f);
    PlayTrack(0);
}

void GameBMGController::PlaySearching() {
    SmoothVolume(1.f);
    PlayTrack(1);
}

void GameBMGController::PlayTrack(int index) {
    if (!audioSource || index < 0 || static_cast<size_t>(index) >= bmgClips.size()) return;
    const eng::ClipRef& wanted = bmgClips[static_cast<size_t>(index)];
    // The same track keeps playing without a restart.
    if (audioSource->isPlaying() && audioSource->clip == wanted) return;
    audioSource->Stop();
    audioSource->clip = wanted;
    audioSource->loop = true;
    audioSource->Play();
    // Starting and then pausing leaves the wanted track loaded, so a later Resume() has something
    // to continue when the switch goes on.
    if (!MusicSwitchOn()) audioSource->Pause();
}

void GameBMGController::SmoothVolume(float to) {
    eng::StartCoroutine(this, Fade(to));
}

eng::Routine GameBMGController::Fade(float to) {
    if (!audioSource) co_return;
    // The direction is settled once, before the loop. A step that would pass the target lands
    // exactly on it: from 0.21 down to 0.2 with a step of 0.02, the volume becomes 0.2, not 0.19.
    bool down = audioSource->volume() > to;
    for (;;) {
        // One step waits one frame's duration of game time, then moves by that much.
        float step = eng::Time::deltaTime;
        co_await eng::WaitForSeconds(step);
        // The source may have gone during the wait, so it is checked again.
        if (!audioSource) co_return;
        float v = audioSource->volume() + (down ? -step : step);
        if ((down && v <= to) || (!down && v >= to)) {
            audioSource->setVolume(to);
            co_return;
        }
        audioSource->setVolume(v);
    }
}

void GameBMGController::Pause() {
    if (audioSource) audioSource->Pause();
}

void GameBMGController::Resume() {
    if (!audioSource || audioSource->isPlaying()) return;
    // A paused track continues where it was; a stopped one starts again.
    if (audioSource->isPaused())
        audioSource->UnPause();
    else
        audioSource->Play();
}

void GameBMGController::Stop() {
    if (audioSource) audioSource->Stop();
}

}  // namespace swish
