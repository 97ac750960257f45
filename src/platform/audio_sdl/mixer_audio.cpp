#include "platform/audio_sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/library.h"
#include "platform/core/log.h"

namespace eng {

namespace {

// Channels opened at start; enough for a match's overlapping impacts, cheers and music.
constexpr int kStartChannels = 32;
// Past this many voices at once the oldest one-shot gives way to the newest sound.
constexpr int kMaxChannels = 128;

// SDL_mixer keeps one device and one channel table per process.
bool g_deviceOpen = false;

// Headroom and a limiter. SDL_mixer sums its channels and clips the sum at full scale,
// so a beep over the music, a gong and a cheer at once would crackle. Every voice is
// therefore mixed at half its level (6 dB of headroom), and the finished mix gets the
// level back through a limiter that turns down only what would pass the ceiling:
// instant attack, a release of about 80 ms. Runs on the audio thread.
constexpr float kHeadroom = 0.5f;
constexpr float kCeiling = 0.92f;
struct Limiter {
    float releasePerSample = 0.9997f;
    float envelope = 0.f;
    std::atomic<float> peak{0.f};  // largest output sample since the device opened (0..1)
} g_limiter;

void LimitMix(int, void* stream, int len, void*) {
    auto* x = static_cast<Sint16*>(stream);
    const int n = len / static_cast<int>(sizeof(Sint16));
    float env = g_limiter.envelope, peak = g_limiter.peak.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        float v = static_cast<float>(x[i]) / 32768.f / kHeadroom;
        env = std::max(std::fabs(v), env * g_limiter.releasePerSample);
        float out = env > kCeiling ? v * (kCeiling / env) : v;
        peak = std::max(peak, std::fabs(out));
        x[i] = static_cast<Sint16>(std::lround(std::clamp(out, -1.f, 1.f) * 32767.f));
    }
    g_limiter.envelope = env;
    g_limiter.peak.store(peak, std::memory_order_relaxed);
}

std::string SdlError(const char* what) {
    std::string e = SDL_GetError();
    return std::string(what) + (e.empty() ? "" : ": " + e);
}

// The mixer library is loaded once a sound device has opened, on the thread that
// opens it: without a device (a server, a container) the process never maps it
// and the decoders it brings (MIDI, tracker and compressed formats, with their
// own dependencies: some thirty libraries), and with one they load off the
// thread that starts the game.
// clang-format off
#define SWISH_MIXER_FUNCTIONS(X)                                                                     \
    X(AllocateChannels) X(CloseAudio) X(FreeChunk) X(HaltChannel) X(OpenAudioDevice) X(Pause) X(Paused) \
    X(PlayChannelTimed) X(Playing) X(QuerySpec) X(QuickLoad_RAW) X(RegisterEffect) X(Resume) X(Volume)
// clang-format on
struct MixerApi {
#define SWISH_MIX_FN(name) decltype(&Mix_##name) name = nullptr;
    SWISH_MIXER_FUNCTIONS(SWISH_MIX_FN)
#undef SWISH_MIX_FN
    // Kept for the life of the process: SDL's audio thread may run its callbacks until exit.
    RuntimeLibrary lib{{"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"},
                       "SDL2_mixer",
                       "sound needs SDL2_mixer, which is not installed"};

    MixerApi() {
#define SWISH_MIX_GET(name) lib.Get(name, "Mix_" #name);
        SWISH_MIXER_FUNCTIONS(SWISH_MIX_GET)
#undef SWISH_MIX_GET
    }
    bool ok() const {
        return lib.ok();
    }
    const std::string& missing() const {
        return lib.missing();
    }
};
#undef SWISH_MIXER_FUNCTIONS

const MixerApi& Mixer() {
    static const MixerApi api;
    return api;
}

class MixerAudio final : public AudioBackend {
public:
    MixerAudio(int rate, Uint16 format, int channels)
        : rate_(rate), format_(format), outChannels_(channels) {
        channels_.resize(static_cast<size_t>(Mixer().AllocateChannels(kStartChannels)));
        g_deviceOpen = true;
    }

    ~MixerAudio() override {
        Mixer().HaltChannel(-1);
        for (auto& [key, entry] : cache_) Mixer().FreeChunk(entry.chunk);
        cache_.clear();
        Mixer().CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceOpen = false;
    }

    int Play(const ClipRef& clip, float volume, bool loop) override {
        if (!clip || clip->data().empty()) return 0;
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk) return 0;
        int ch = FreeChannel();
        if (ch < 0) return 0;
        Mixer().Volume(ch, ToMix(volume));
        if (Mixer().PlayChannelTimed(ch, chunk, loop ? -1 : 0, -1) < 0) return 0;
        auto& slot = channels_[static_cast<size_t>(ch)];
        slot.voice = next_++;
        slot.clip = clip;
        slot.loop = loop;
        return slot.voice;
    }

    void SetVolume(int voice, float volume) override {
        if (int ch = Find(voice); ch >= 0) Mixer().Volume(ch, ToMix(volume));
    }
    void Pause(int voice) override {
        if (int ch = Find(voice); ch >= 0) Mixer().Pause(ch);
    }
    void Resume(int voice) override {
        if (int ch = Find(voice); ch >= 0) Mixer().Resume(ch);
    }
    void Stop(int voice) override {
        int ch = Find(voice);
        if (ch < 0) return;
        Mixer().HaltChannel(ch);
        channels_[static_cast<size_t>(ch)] = {};
    }
    bool IsPlaying(int voice) const override {
        int ch = Find(voice);
        return ch >= 0 && !Mixer().Paused(ch);
    }
    void SetAllPaused(bool paused) override {
        if (paused) {
            for (size_t ch = 0; ch < channels_.size(); ++ch) {
                int c = static_cast<int>(ch);
                if (channels_[ch].voice && Mixer().Playing(c) && !Mixer().Paused(c)) {
                    Mixer().Pause(c);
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
        std::vector<Uint8> pcm;  // the chunk's samples in the device format when they needed
                                 // converting (the chunk does not own them)
        Mix_Chunk* chunk = nullptr;
    };

    static int ToMix(float volume) {
        float v = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) * kHeadroom : 0.f;
        return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
    }

    // The channel of a voice still sounding (paused counts), or -1.
    int Find(int voice) const {
        if (voice <= 0) return -1;
        for (size_t i = 0; i < channels_.size(); ++i)
            if (channels_[i].voice == voice)
                return Mixer().Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
        return -1;
    }

    int FreeChannel() {
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (channels_[i].voice == 0 || !Mixer().Playing(static_cast<int>(i))) {
                channels_[i] = {};
                return static_cast<int>(i);
            }
        }
        int have = static_cast<int>(channels_.size());
        if (have < kMaxChannels) {
            int now = Mixer().AllocateChannels(std::min(have * 2, kMaxChannels));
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
            Mixer().HaltChannel(oldest);
            channels_[static_cast<size_t>(oldest)] = {};
        }
        return oldest;
    }

    Mix_Chunk* ChunkFor(const ClipRef& clip) {
        auto it = cache_.find(clip.get());
        if (it != cache_.end()) {
            if (!it->second.clip.expired()) return it->second.chunk;
            // Another clip now lives at a freed clip's address.
            Mixer().FreeChunk(it->second.chunk);
            cache_.erase(it);
        }
        // Conversions of clips that are gone are dropped; no channel can hold them, as every
        // playing channel keeps its clip alive.
        for (auto i = cache_.begin(); i != cache_.end();) {
            if (i->second.clip.expired()) {
                Mixer().FreeChunk(i->second.chunk);
                i = cache_.erase(i);
            } else {
                ++i;
            }
        }
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, AudioClip::kRate, format_,
                              static_cast<Uint8>(outChannels_), rate_) < 0)
            return nullptr;
        const size_t bytes = clip->data().size() * sizeof(short);
        Converted conv;
        conv.clip = clip;
        if (!cvt.needed) {
            // The mix runs in the clips' own format: the chunk plays the clip's samples
            // where they are (the clip outlives its chunk: see above).
            auto* raw = const_cast<Uint8*>(reinterpret_cast<const Uint8*>(clip->data().data()));
            conv.chunk = Mixer().QuickLoad_RAW(raw, static_cast<Uint32>(bytes));
            if (!conv.chunk) return nullptr;
            Mix_Chunk* chunk = conv.chunk;
            cache_.emplace(clip.get(), std::move(conv));
            return chunk;
        }
        conv.pcm.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(conv.pcm.data(), clip->data().data(), bytes);
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed) {
            cvt.buf = conv.pcm.data();
            if (SDL_ConvertAudio(&cvt) < 0) return nullptr;
            conv.pcm.resize(static_cast<size_t>(cvt.len_cvt));
        }
        conv.chunk = Mixer().QuickLoad_RAW(conv.pcm.data(), static_cast<Uint32>(conv.pcm.size()));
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
    // The mix runs at the clips' own rate, in mono, as they are made: no clip needs a
    // converted copy (four times its size at 44.1 kHz stereo), and SDL turns the mix
    // into what the hardware takes as it streams.
    // A device that opens comes first: the mixer library is loaded only for one.
    SDL_AudioSpec want{};
    want.freq = AudioClip::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioDeviceID probe =
        SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (!probe) {
        std::string why = SdlError("cannot open the sound device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    SDL_CloseAudioDevice(probe);
    if (!Mixer().ok()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(Mixer().missing());
    }
    if (Mixer().OpenAudioDevice(AudioClip::kRate, AUDIO_S16SYS, 1, 512, nullptr, 0) != 0) {
        std::string why = SdlError("cannot open the sound device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mixer().QuerySpec(&rate, &format, &channels)) {
        std::string why = SdlError("the sound device reports no format");
        Mixer().CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    g_limiter.envelope = 0.f;
    g_limiter.peak = 0.f;
    // The limiter works on 16-bit samples, the format asked for (a format change is not allowed).
    if (format == AUDIO_S16SYS) {
        g_limiter.releasePerSample = std::exp(-1.f / (0.08f * static_cast<float>(rate * channels)));
        Mixer().RegisterEffect(MIX_CHANNEL_POST, LimitMix, nullptr, nullptr);
    }
    return std::make_unique<MixerAudio>(rate, format, channels);
}

namespace {

// The sound device while it is being opened, and the game's voices across the
// change: each voice has an id of ours, standing for a voice of the silent
// backend (before the device, or for good without one), a voice of the device,
// or a loop on its way to the device (its samples being made, or ready and held).
class BackgroundMixerAudio final : public AudioBackend {
public:
    BackgroundMixerAudio() {
        // An SDL thread: SDL frees what it keeps per thread (its error text) when it ends.
        opener_ = SDL_CreateThread(
            [](void* self) {
                auto* me = static_cast<BackgroundMixerAudio*>(self);
                std::string err;
                me->openedDevice_ = MakeMixerAudio(&err);
                me->error_ = std::move(err);
                me->opened_.store(true, std::memory_order_release);
                return 0;
            },
            "sound device", this);
        if (!opener_) {
            error_ = SdlError("cannot start the sound device's thread");
            opened_ = true;
        }
    }

    ~BackgroundMixerAudio() override {
        Join();
        voices_.clear();  // waits for samples still being made
        making_.clear();
        device_.reset();
        openedDevice_.reset();
    }

    int Play(const ClipRef& clip, float volume, bool loop) override {
        Service();
        if (!clip) return 0;
        Voice v;
        v.clip = clip;
        v.volume = volume;
        v.loop = loop;
        if (!device_) {
            v.silent = silent_.Play(clip, volume, loop);
            if (!v.silent) return 0;
        } else if (loop && !clip->made()) {
            // A piece of music takes a while to make: on a worker, not in this frame.
            v.onItsWay = std::async(std::launch::async, [clip] { clip->data(); });
        } else {
            v.device = device_->Play(clip, volume, loop);
            if (!v.device) return 0;
        }
        Prune();
        int id = next_++;
        voices_.emplace(id, std::move(v));
        return id;
    }

    void SetVolume(int voice, float volume) override {
        Service();
        if (Voice* v = Find(voice)) {
            v->volume = volume;
            if (v->silent) silent_.SetVolume(v->silent, volume);
            if (v->device) device_->SetVolume(v->device, volume);
        }
    }
    void Pause(int voice) override {
        Service();
        if (Voice* v = Find(voice)) {
            v->paused = true;
            if (v->silent) silent_.Pause(v->silent);
            if (v->device) device_->Pause(v->device);
        }
    }
    void Resume(int voice) override {
        if (Voice* v = Find(voice)) {
            v->paused = false;
            if (v->silent) silent_.Resume(v->silent);
            if (v->device) device_->Resume(v->device);
        }
        Service();
    }
    void Stop(int voice) override {
        Service();
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        Voice& v = it->second;
        if (v.silent) silent_.Stop(v.silent);
        if (v.device) device_->Stop(v.device);
        // Samples being made are let finish on their own; nothing waits for them here.
        if (v.onItsWay.valid()) making_.push_back(std::move(v.onItsWay));
        voices_.erase(it);
    }
    bool IsPlaying(int voice) const override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return false;
        const Voice& v = it->second;
        if (v.device) return device_->IsPlaying(v.device);
        if (v.silent) return silent_.IsPlaying(v.silent);
        return v.onItsWay.valid() && !v.paused && !allPaused_;  // sounding as soon as it can
    }
    bool audible() const override { return device_ != nullptr; }
    void SetAllPaused(bool paused) override {
        allPaused_ = paused;
        silent_.SetAllPaused(paused);
        if (device_) device_->SetAllPaused(paused);
        Service();  // loops held on their way start when let go
    }

    void Service() {
        if (!settled_ && opened_.load(std::memory_order_acquire)) TakeDevice();
        if (!device_) return;
        for (auto& [id, v] : voices_) {
            if (!v.onItsWay.valid() || v.paused || allPaused_) continue;
            if (v.onItsWay.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
            v.onItsWay.get();
            v.device = device_->Play(v.clip, v.volume, v.loop);
        }
        std::erase_if(making_, [](std::future<void>& f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }

    bool settled(bool* sounding) const {
        if (sounding) *sounding = device_ != nullptr;
        return settled_;
    }

private:
    struct Voice {
        ClipRef clip;
        float volume = 1.f;
        bool loop = false;
        bool paused = false;         // paused by the game
        int silent = 0;              // the silent backend's voice, 0 when none
        int device = 0;              // the device's voice, 0 when none
        std::future<void> onItsWay;  // a loop for the device: valid until it starts there
    };

    void Join() {
        if (opener_) SDL_WaitThread(opener_, nullptr);
        opener_ = nullptr;
    }

    void TakeDevice() {
        Join();
        settled_ = true;
        device_ = std::move(openedDevice_);
        if (!device_) {
            Log::Warning("no sound: " + error_);
            return;
        }
        // Loops still going move to the device (made there first when they are not
        // yet); one-shots under way end on the silent side, as they began.
        for (auto& [id, v] : voices_) {
            if (!v.loop || !v.silent) continue;
            silent_.Stop(v.silent);
            v.silent = 0;
            if (v.clip->made()) {
                std::promise<void> done;
                done.set_value();
                v.onItsWay = done.get_future();
            } else {
                v.onItsWay = std::async(std::launch::async, [clip = v.clip] { clip->data(); });
            }
        }
    }

    Voice* Find(int voice) {
        auto it = voices_.find(voice);
        return it == voices_.end() ? nullptr : &it->second;
    }

    // Forgets voices that are over: not paused, held, playing nor on their way.
    void Prune() {
        if (allPaused_) return;
        std::erase_if(voices_, [this](const auto& kv) {
            const Voice& v = kv.second;
            if (v.paused || v.onItsWay.valid()) return false;
            return v.device ? !device_->IsPlaying(v.device) : !silent_.IsPlaying(v.silent);
        });
    }

    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> opened_{false};
    bool settled_ = false;
    std::unique_ptr<AudioBackend> device_;        // the device once taken up by this thread
    std::unique_ptr<AudioBackend> openedDevice_;  // the opener's result, set before `opened_`
    std::string error_;
    SilentAudio silent_;
    std::unordered_map<int, Voice> voices_;
    std::vector<std::future<void>> making_;  // samples of loops stopped on their way
    bool allPaused_ = false;
    int next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerAudioInBackground() {
    return std::make_unique<BackgroundMixerAudio>();
}

void ServiceMixerAudio() {
    if (auto* b = dynamic_cast<BackgroundMixerAudio*>(&AudioBackend::Current())) b->Service();
}

bool MixerAudioSettled(const AudioBackend& backend, bool* sounding) {
    auto* b = dynamic_cast<const BackgroundMixerAudio*>(&backend);
    return b && b->settled(sounding);
}

float MixerOutputPeak() {
    return g_limiter.peak.load(std::memory_order_relaxed);
}

}  // namespace eng
