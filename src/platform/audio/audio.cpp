/*
 * Passes sound from components to the one installed backend: an AudioSource starts a clip, keeps
 * the voice number it gets back and uses it for later volume, pause and stop calls. Voice number 0
 * means no voice throughout. The silent backend plays nothing and works out what is still playing
 * by comparing Time::unscaledTime with each voice's end. Lazy clips make their samples at the
 * first call to data().
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/core/time.h"

namespace eng {

namespace {
// Built on first use, so a backend exists before any Install call. Install swaps null for a silent
// one, which lets Current dereference without a check.
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> b = std::make_unique<SilentAudio>();
    return b;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Lazy(std::string name,
                                           std::function<std::vector<short>()> make,
                                           size_t samples) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    // Held by shared pointer, so copies of the clip share one making and one set of samples.
    c->deferred_ = std::make_shared<Deferred>();
    c->deferred_->make = std::move(make);
    c->deferred_->declared = samples;
    return c;
}

float AudioClip::length() const {
    // A declared count wins over the real one: 44100 samples give 2 seconds without making
    // anything. With no count, data() makes the clip here.
    size_t n = deferred_ && deferred_->declared ? deferred_->declared : data().size();
    return static_cast<float>(n) / kRate;
}

bool AudioClip::made() const {
    if (!deferred_) return true;
    std::lock_guard<std::mutex> lock(deferred_->lock);
    return deferred_->done;
}

const std::vector<short>& AudioClip::data() const {
    if (!deferred_) return samples;
    Deferred& d = *deferred_;
    // Threads that arrive during the making wait here until it is done. make() runs before the
    // lock is taken, so made() can answer false meanwhile. Clearing the function frees whatever it
    // captured.
    std::call_once(d.made, [&d] {
        std::vector<short> s = d.make();
        std::lock_guard<std::mutex> lock(d.lock);
        d.samples = std::move(s);
        d.make = nullptr;
        d.done = true;
    });
    // Read without the lock, because the samples do not change once call_once has returned.
    return d.samples;
}

AudioBackend& AudioBackend::Current() {
    return *Slot();
}
void AudioBackend::Install(std::unique_ptr<AudioBackend> b) {
    Slot() = b ? std::move(b) : std::make_unique<SilentAudio>();
}

int SilentAudio::Play(const ClipRef& clip, float volume, bool loop) {
    if (!clip) return 0;
    played.push_back(clip->name);
    std::erase_if(voices_,
                  [](const Voice& x) { return !x.loop && Time::unscaledTime >= x.endsAt; });
    // A loop never ends by itself, so its samples are not needed to know when:
    // a lazy music clip is never made for the silent backend, nor a one-shot
    // whose length was given.
    voices_.push_back(
        {next_, clip, loop ? 0.0 : Time::unscaledTime + clip->length(), loop, false, volume});
    // Numbers start at 1, which keeps 0 free for "nothing plays".
    return next_++;
}
void SilentAudio::SetVolume(int voice, float v) {
    for (auto& x : voices_)
        if (x.id == voice) x.volume = v;
}
void SilentAudio::Pause(int voice) {
    for (auto& x : voices_)
        if (x.id == voice) x.paused = true;
}
void SilentAudio::Resume(int voice) {
    for (auto& x : voices_)
        if (x.id == voice) x.paused = false;
}
void SilentAudio::SetAllPaused(bool paused) {
    allPaused = paused;
    if (paused) {
        // Only voices that were still running are noted. With voice 1 running and voice 2 paused
        // by its source, held_ becomes {1}, and letting go resumes 1 alone.
        for (auto& x : voices_)
            if (!x.paused) {
                x.paused = true;
                held_.push_back(x.id);
            }
    } else {
        for (int id : held_) Resume(id);
        held_.clear();
    }
}

namespace {
bool g_listenerPaused = false;
}

void AudioListener::SetPaused(bool paused) {
    // Repeated calls with the same state do not reach the backend.
    if (paused == g_listenerPaused) return;
    g_listenerPaused = paused;
    AudioBackend::Current().SetAllPaused(paused);
}

bool AudioListener::paused() {
    return g_listenerPaused;
}

void SilentAudio::Stop(int voice) {
    std::erase_if(voices_, [voice](const Voice& x) { return x.id == voice; });
}
bool SilentAudio::IsPlaying(int voice) const {
    for (auto& x : voices_)
        if (x.id == voice) return !x.paused && (x.loop || Time::unscaledTime < x.endsAt);
    return false;
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::setVolume(float v) {
    // The clamped volume is kept even while muted; the voice itself is then given 0.
    volume_ = std::clamp(v, 0.f, 1.f);
    if (voice_) AudioBackend::Current().SetVolume(voice_, mute ? 0.f : volume_);
}

void AudioSource::Play() {
    // Playing again restarts the clip instead of layering it, and also cuts this source's
    // one-shots.
    Stop();
    paused_ = false;
    if (!clip) return;
    voice_ = AudioBackend::Current().Play(clip, mute ? 0.f : volume_, loop);
}
void AudioSource::Pause() {
    if (!voice_) return;
    AudioBackend::Current().Pause(voice_);
    paused_ = true;
}
void AudioSource::UnPause() {
    if (voice_) AudioBackend::Current().Resume(voice_);
    paused_ = false;
}
void AudioSource::Stop() {
    paused_ = false;
    if (voice_) AudioBackend::Current().Stop(voice_);
    voice_ = 0;
    for (int v : oneShots_) AudioBackend::Current().Stop(v);
    oneShots_.clear();
}
bool AudioSource::isPlaying() const {
    return voice_ && AudioBackend::Current().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const ClipRef& c, float scale) {
    if (!c) return;
    auto& b = AudioBackend::Current();
    // Drops voices that no longer play, so the list does not grow with each shot.
    std::erase_if(oneShots_, [&](int v) { return !b.IsPlaying(v); });
    // The scale multiplies the source's volume, so 0.5 at scale 0.5 plays at 0.25. A later
    // setVolume changes only the main voice.
    int v = b.Play(c, mute ? 0.f : volume_ * scale, false);
    if (v) oneShots_.push_back(v);
}

}  // namespace eng
