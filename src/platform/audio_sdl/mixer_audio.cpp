#include "platform/audio_sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

// Channels opened at start; enough for a match's overlapping impacts, cheers and music.
constexpr int kStartChannels = 32;
// Past this many voices at once the oldest one-shot gives way to the newest sound.
constexpr int kMaxChannels = 128;

// SDL_mixer keeps one device and one channel table per process.
bool g_deviceOpen = false;

std::string SdlError(const char* what) {
    std::string e = SDL_GetError();
    return std::string(what) + (e.empty() ? "" : ": " + e);
}

class MixerAudio final : public AudioBackend {
public:
    MixerAudio(int rate, Uint16 format, int channels)
        : rate_(rate), format_(format), outChannels_(channels) {
        channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kStartChannels)));
        g_deviceOpen = true;
    }

    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        for (auto& [key, entry] : cache_) Mix_FreeChunk(entry.chunk);
        cache_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceOpen = false;
    }

    int Play(const ClipRef& clip, float volume, bool loop) override {
        if (!clip || clip->samples.empty()) return 0;
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk) return 0;
        int ch = FreeChannel();
        if (ch < 0) return 0;
        Mix_Volume(ch, ToMix(volume));
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return 0;
        auto& slot = channels_[static_cast<size_t>(ch)];
        slot.voice = next_++;
        slot.clip = clip;
        slot.loop = loop;
        return slot.voice;
    }

    void SetVolume(int voice, float volume) override {
        if (int ch = Find(voice); ch >= 0) Mix_Volume(ch, ToMix(volume));
    }
    void Pause(int voice) override {
        if (int ch = Find(voice); ch >= 0) Mix_Pause(ch);
    }
    void Resume(int voice) override {
        if (int ch = Find(voice); ch >= 0) Mix_Resume(ch);
    }
    void Stop(int voice) override {
        int ch = Find(voice);
        if (ch < 0) return;
        Mix_HaltChannel(ch);
        channels_[static_cast<size_t>(ch)] = {};
    }
    bool IsPlaying(int voice) const override {
        int ch = Find(voice);
        return ch >= 0 && !Mix_Paused(ch);
    }
    void SetAllPaused(bool paused) override {
        if (paused) {
            for (size_t ch = 0; ch < channels_.size(); ++ch) {
                int c = static_cast<int>(ch);
                if (channels_[ch].voice && Mix_Playing(c) && !Mix_Paused(c)) {
                    Mix_Pause(c);
                    held_.push_back(channels_[ch].voice);
                }
            }
        } else {
            for (int voice : held_) Resume(voice);
            held_.clear();
        }
    }

private:
    std::vector<int> held_;  // voices held by SetAllPaused
    struct Channel {
        int voice = 0;  // 0: free
        ClipRef clip;   // keeps the samples alive while they play
        bool loop = false;
    };
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::vector<Uint8>
            pcm;  // the chunk's samples in the device format (the chunk does not own them)
        Mix_Chunk* chunk = nullptr;
    };

    static int ToMix(float volume) {
        float v = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
        return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
    }

    // The channel of a voice still sounding (paused counts), or -1.
    int Find(int voice) const {
        if (voice <= 0) return -1;
        for (size_t i = 0; i < channels_.size(); ++i)
            if (channels_[i].voice == voice)
                return Mix_Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
        return -1;
    }

    int FreeChannel() {
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (channels_[i].voice == 0 || !Mix_Playing(static_cast<int>(i))) {
                channels_[i] = {};
                return static_cast<int>(i);
            }
        }
        int have = static_cast<int>(channels_.size());
        if (have < kMaxChannels) {
            int now = Mix_AllocateChannels(std::min(have * 2, kMaxChannels));
            channels_.resize(static_cast<size_t>(std::max(now, have)));
            if (now > have) return have;
        }
        // Every channel busy: the oldest one-shot makes way (music and other loops are kept).
        int oldest = -1;
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (channels_[i].loop) continue;
            if (oldest < 0 || channels_[i].voice < channels_[static_cast<size_t>(oldest)].voice)
                oldest = static_cast<int>(i);
        }
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channels_[static_cast<size_t>(oldest)] = {};
        }
        return oldest;
    }

    Mix_Chunk* ChunkFor(const ClipRef& clip) {
        auto it = cache_.find(clip.get());
        if (it != cache_.end()) {
            if (!it->second.clip.expired()) return it->second.chunk;
            // Another clip now lives at a freed clip's address.
            Mix_FreeChunk(it->second.chunk);
            cache_.erase(it);
        }
        // Conversions of clips that are gone are dropped; no channel can hold them, as every
        // playing channel keeps its clip alive.
        for (auto i = cache_.begin(); i != cache_.end();) {
            if (i->second.clip.expired()) {
                Mix_FreeChunk(i->second.chunk);
                i = cache_.erase(i);
            } else {
                ++i;
            }
        }
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, AudioClip::kRate, format_,
                              static_cast<Uint8>(outChannels_), rate_) < 0)
            return nullptr;
        const size_t bytes = clip->samples.size() * sizeof(short);
        Converted conv;
        conv.clip = clip;
        conv.pcm.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(conv.pcm.data(), clip->samples.data(), bytes);
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed) {
            cvt.buf = conv.pcm.data();
            if (SDL_ConvertAudio(&cvt) < 0) return nullptr;
            conv.pcm.resize(static_cast<size_t>(cvt.len_cvt));
        }
        conv.chunk = Mix_QuickLoad_RAW(conv.pcm.data(), static_cast<Uint32>(conv.pcm.size()));
        if (!conv.chunk) return nullptr;
        Mix_Chunk* chunk = conv.chunk;
        // Moving the vector keeps its buffer, so the chunk's pointer stays valid.
        cache_.emplace(clip.get(), std::move(conv));
        return chunk;
    }

    int rate_;
    Uint16 format_;
    int outChannels_;
    std::vector<Channel> channels_;
    std::unordered_map<const AudioClip*, Converted> cache_;
    int next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudio(std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<AudioBackend> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (g_deviceOpen) return fail("the sound device is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SdlError("cannot start SDL audio"));
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        std::string why = SdlError("cannot open the sound device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) {
        std::string why = SdlError("the sound device reports no format");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    return std::make_unique<MixerAudio>(rate, format, channels);
}

}  // namespace eng
