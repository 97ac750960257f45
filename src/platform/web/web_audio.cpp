// The sound device of the page: SDL's audio on Web Audio, with the voices mixed
// here (the page has no SDL2_mixer). Everything runs on the one thread the page
// has: Web Audio asks for the next block between frames. The browser keeps the
// audio context suspended until the player's first touch or key (SDL resumes it
// then), so a game started silent begins to sound at that touch.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio_sdl/mixer_audio.h"
#include "platform/core/log.h"

namespace eng {

namespace {

// Every voice at half its level, and a limiter over the sum that only turns down
// what would pass the ceiling (instant attack, about 80 ms release): a beep over
// the music, a gong and a cheer at once do not crackle.
constexpr float kHeadroom = 0.5f;
constexpr float kCeiling = 0.92f;
constexpr size_t kMaxVoices = 64;

class WebAudio final : public AudioBackend {
public:
    bool Open(std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *error = std::string("SDL audio: ") + SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 2048;
        want.callback = [](void* self, Uint8* out, int len) {
            static_cast<WebAudio*>(self)->Mix(out, len);
        };
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!device_) {
            *error = std::string("sound device: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        rate_ = have.freq;
        channels_ = have.channels;
        release_ = std::pow(0.001f, 1.f / (0.08f * static_cast<float>(rate_)));
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    ~WebAudio() override {
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int Play(const ClipRef& clip, float volume, bool loop) override {
        if (!clip) return 0;
        // A loop not made yet (the music) is made in a later frame, one a frame, so
        // that no frame pays for several pieces at once.
        if (loop && !clip->made()) {
            Voice v{next_++, clip, 0.0, std::clamp(volume, 0.f, 1.f), true, false, false};
            pending_.push_back(v);
            return v.id;
        }
        if (clip->data().empty()) return 0;
        if (voices_.size() >= kMaxVoices) {
            // The oldest one-shot gives way to the newest sound.
            auto old = std::find_if(voices_.begin(), voices_.end(),
                                    [](const Voice& v) { return !v.loop; });
            if (old == voices_.end()) return 0;
            voices_.erase(old);
        }
        voices_.push_back({next_++, clip, 0.0, std::clamp(volume, 0.f, 1.f), loop, false, false});
        return voices_.back().id;
    }
    void SetVolume(int voice, float volume) override {
        if (Voice* v = Find(voice)) v->volume = std::clamp(volume, 0.f, 1.f);
    }
    void Pause(int voice) override {
        if (Voice* v = Find(voice)) v->paused = true;
    }
    void Resume(int voice) override {
        if (Voice* v = Find(voice)) v->paused = false;
    }
    void Stop(int voice) override {
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [voice](const Voice& v) { return v.id == voice; }),
                      voices_.end());
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                      [voice](const Voice& v) { return v.id == voice; }),
                       pending_.end());
    }
    bool IsPlaying(int voice) const override {
        for (const auto& list : {&voices_, &pending_})
            for (const Voice& v : *list)
                if (v.id == voice) return true;
        return false;
    }
    void SetAllPaused(bool paused) override {
        for (auto* list : {&voices_, &pending_})
            for (Voice& v : *list) v.held = paused;
    }

    bool MakeAhead(const std::vector<ClipRef>& clips) override {
        ahead_.insert(ahead_.end(), clips.begin(), clips.end());
        return true;
    }

    /// Makes the next waiting loop and starts it, or else the next clip asked for
    /// ahead (once a frame: one piece of synthesis a frame).
    void Service() {
        if (pending_.empty()) {
            while (!ahead_.empty()) {
                ClipRef c = ahead_.front();
                ahead_.erase(ahead_.begin());
                if (c && !c->made()) {
                    c->data();
                    break;
                }
            }
            return;
        }
        Voice v = pending_.front();
        pending_.erase(pending_.begin());
        if (v.clip->data().empty()) return;
        voices_.push_back(v);
    }

private:
    struct Voice {
        int id;
        ClipRef clip;
        double pos;  // in the clip's samples
        float volume;
        bool loop, paused, held;
    };

    Voice* Find(int id) {
        for (auto* list : {&voices_, &pending_})
            for (Voice& v : *list)
                if (v.id == id) return &v;
        return nullptr;
    }

    void Mix(Uint8* out, int len) {
        auto* x = reinterpret_cast<float*>(out);
        const int frames = len / static_cast<int>(sizeof(float)) / channels_;
        mix_.assign(static_cast<size_t>(frames), 0.f);
        const double step = static_cast<double>(AudioClip::kRate) / rate_;
        for (Voice& v : voices_) {
            if (v.paused || v.held) continue;
            const std::vector<short>& s = v.clip->data();
            const double n = static_cast<double>(s.size());
            const float gain = v.volume * kHeadroom / 32768.f;
            for (int i = 0; i < frames; ++i) {
                if (v.pos >= n) {
                    if (!v.loop) break;
                    v.pos -= n;
                }
                size_t a = static_cast<size_t>(v.pos);
                size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
                float t = static_cast<float>(v.pos - static_cast<double>(a));
                mix_[static_cast<size_t>(i)] +=
                    (static_cast<float>(s[a]) * (1.f - t) + static_cast<float>(s[b]) * t) * gain;
                v.pos += step;
            }
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [](const Voice& v) {
                                         return !v.loop &&
                                                v.pos >= static_cast<double>(v.clip->data().size());
                                     }),
                      voices_.end());
        for (int i = 0; i < frames; ++i) {
            float v = mix_[static_cast<size_t>(i)] / kHeadroom;
            envelope_ = std::max(std::fabs(v), envelope_ * release_);
            float o = std::clamp(envelope_ > kCeiling ? v * (kCeiling / envelope_) : v, -1.f, 1.f);
            for (int c = 0; c < channels_; ++c) x[i * channels_ + c] = o;
        }
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 48000, channels_ = 2;
    float release_ = 0.9997f, envelope_ = 0.f;
    std::vector<Voice> voices_;
    std::vector<Voice> pending_;
    std::vector<ClipRef> ahead_;
    std::vector<float> mix_;
    int next_ = 1;
};

WebAudio* g_device = nullptr;

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerAudioInBackground() {
    auto a = std::make_unique<WebAudio>();
    std::string error;
    if (!a->Open(&error)) {
        Log::Warning("no sound: " + error);
        return nullptr;
    }
    g_device = a.get();
    return a;
}

void ServiceMixerAudio() {
    // The device is the installed backend until it is replaced; only then is it gone.
    if (g_device && &AudioBackend::Current() == g_device) g_device->Service();
}

}  // namespace eng
