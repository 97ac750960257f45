#pragma once
// Sound: clips (sample data made by code), sources that play them, and a
// backend that mixes them. Headless runs use a silent backend that still keeps
// track of what is playing, so tests can ask.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace eng {

/// Mono 16-bit PCM at AudioClip::kRate samples per second.
struct AudioClip {
    static constexpr int kRate = 22050;
    std::string name;
    /// The samples of a clip made whole (a lazy clip keeps its own: read data()).
    std::vector<short> samples;
    AudioClip() = default;
    AudioClip(std::string n, std::vector<short> s) : name(std::move(n)), samples(std::move(s)) {}
    /// A clip whose samples are made on first use, by whichever thread asks first
    /// (a worker preparing clips ahead, or the player on the spot).
    /// `samples`, when not 0, is how many the clip will hold: its length is then
    /// known without making it (the silent backend never needs to).
    static std::shared_ptr<AudioClip> Lazy(std::string name,
                                           std::function<std::vector<short>()> make,
                                           size_t samples = 0);
    /// The samples, made now if they are not yet; safe from any thread.
    const std::vector<short>& data() const;
    /// Seconds; made first only when the length was not given.
    float length() const;
    /// Whether the samples exist yet (always for a clip made whole).
    bool made() const;

private:
    struct Deferred {
        std::once_flag made;
        std::function<std::vector<short>()> make;
        std::vector<short> samples;
        std::mutex lock;  // guards `done` for made(), which must not wait for the making
        bool done = false;
        size_t declared = 0;  // the length given ahead, 0 = unknown
    };
    std::shared_ptr<Deferred> deferred_;  // set for a lazy clip, at construction
};
using ClipRef = std::shared_ptr<const AudioClip>;

/// What actually makes the noise; one per process.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts a voice; returns its id (0 when nothing plays).
    virtual int Play(const ClipRef& clip, float volume, bool loop) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    /// False for a backend that makes no sound: clips need not be made ahead for it.
    virtual bool audible() const { return true; }
    /// Holds every voice sounding now (the app was interrupted) or lets exactly
    /// those go on; voices paused on their own stay paused.
    virtual void SetAllPaused(bool paused) = 0;
    /// Takes clips to make before they are played, for a backend that makes them itself
    /// (the web's, which has no threads: one a frame, between frames). False when the
    /// backend leaves that to the caller.
    virtual bool MakeAhead(const std::vector<ClipRef>& clips) { return false; }

    static AudioBackend& Current();
    /// Installs a backend (the program does this at start); null restores the silent one.
    static void Install(std::unique_ptr<AudioBackend> b);
};

/// The silent backend: voices end after their clip's length in real time.
class SilentAudio : public AudioBackend {
public:
    int Play(const ClipRef& clip, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    bool audible() const override { return false; }
    void SetAllPaused(bool paused) override;
    /// True between SetAllPaused(true) and SetAllPaused(false) (for tests).
    bool allPaused = false;
    /// Every clip name started, in order (for tests).
    std::vector<std::string> played;

private:
    struct Voice {
        int id;
        ClipRef clip;
        double endsAt;
        bool loop, paused;
        float volume;
    };
    std::vector<Voice> voices_;
    std::vector<int> held_;  // voices held by SetAllPaused
    int next_ = 1;
};

/// The whole game's sound at once: held while the app is interrupted.
class AudioListener {
public:
    static void SetPaused(bool paused);
    static bool paused();
};

/// A component that plays clips.
class AudioSource : public Component {
public:
    ClipRef clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume() const { return volume_; }
    void setVolume(float v);
    bool mute = false;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    /// Paused by Pause() and not resumed, played or stopped since.
    bool isPaused() const { return paused_; }
    /// Plays a clip once over whatever this source plays (overlapping one-shots).
    void PlayOneShot(const ClipRef& c, float volumeScale = 1.f);

    void Awake() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    float volume_ = 1.f;
    int voice_ = 0;
    bool paused_ = false;
    std::vector<int> oneShots_;
};

}  // namespace eng
