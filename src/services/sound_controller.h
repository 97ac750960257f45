#pragma once
// The two sound players of the game: the looping background music with its
// volume fades, and every one-shot effect by name on one audio source. Clips
// are scene values; UseBankClips() fills them from the synthesised bank.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/routine.h"

namespace swish {

class GameSoundController : public eng::Component {
public:
    static eng::Handle<GameSoundController> share;

    /// The effects source, looked up at creation.
    eng::Handle<eng::AudioSource> thisAudio;
    // Ball impacts, played by the shooters on each ball's own source.
    std::vector<eng::ClipRef> ballImpactFloor;
    std::vector<eng::ClipRef> ballImpactNet;
    std::vector<eng::ClipRef> ballImpactRing;
    std::vector<eng::ClipRef> ballImpactHoop;
    /// Crowd cheers by goal streak (at least four).
    std::vector<eng::ClipRef> cheers;
    std::vector<eng::ClipRef> finding;
    std::vector<eng::ClipRef> jump;
    eng::ClipRef button, countDown, victory, defeat, fightBegin, timeOut, hoopBonus, shootBall,
        miss, comboFire, getCoin, rest, slide, timeAlert;

    GameSoundController() { share = this; }
    /// Assigns every clip from the game's sound bank.
    void UseBankClips();

    void Awake() override { thisAudio = GetComponent<eng::AudioSource>(); }
    /// Applies the stored sound switch.
    void Start() override;

    void PlayButton() { PlayOnce(button); }
    void PlayCountDown() { PlayOnce(countDown); }
    void PlayBegin() { PlayOnce(fightBegin); }
    void PlayEnd() { PlayOnce(timeOut); }
    void PlayTimeAlert() { PlayOnce(timeAlert); }
    void PlayShootBall() { PlayOnce(shootBall); }
    /// The player's shot missed.
    void PlayMiss() { PlayOnce(miss); }
    void PlayCheers(int i) { PlayOnce(At(cheers, i)); }
    void PlayComboFire() { PlayOnce(comboFire); }
    void HoopBonusShow() { PlayOnce(hoopBonus); }
    void PlayVictory() { PlayOnce(victory); }
    void PlayDefeat() { PlayOnce(defeat); }
    void PlayRest() { PlayOnce(rest); }
    void PlayFinding(int i) { PlayOnce(At(finding, i)); }
    void PlayJump(int index) { PlayOnce(At(jump, index)); }
    void PlayGetCoins() { PlayOnce(getCoin); }
    void PlaySlide() { PlayOnce(slide); }

    /// Mute: source volume 0. Resume: source volume 1.
    void Pause();
    void Resume();
    /// If the source is playing: stop it, clear its clip and its loop flag.
    void Stop();

private:
    void PlayOnce(const eng::ClipRef& clip);
    static eng::ClipRef At(const std::vector<eng::ClipRef>& v, int i);
};

class GameBMGController : public eng::Component {
public:
    static eng::Handle<GameBMGController> share;

    /// 0: the main track (menus and matches); 1: the opponent-search track.
    std::vector<eng::ClipRef> bmgClips;
    /// The music source, looked up at creation.
    eng::Handle<eng::AudioSource> audioSource;

    GameBMGController() { share = this; }
    /// Assigns both tracks from the game's sound bank.
    void UseBankClips();
    void Awake() override;

    /// Quieter level for matches; main track.
    void PlayInGame();
    /// Full level; main track.
    void PlayOutGame();
    /// Full level; searching track.
    void PlaySearching();
    /// Fades the volume to `to` at about one unit per second of game time.
    void SmoothVolume(float to);
    void Pause();
    /// Starts the current clip if the source is not playing.
    void Resume();
    void Stop();

private:
    void PlayTrack(int index);
    eng::Routine Fade(float to);
};

/// The stored music and sound switches ("Music", "Audio"; on when missing), read through
/// GlobalData when the run has it and from the profile directly when it has not (a venue
/// entered straight from the command line).
bool MusicSwitchOn();
bool SoundSwitchOn();

}  // namespace swish
