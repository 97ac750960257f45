#pragma once
// The sound device: an eng::AudioBackend on SDL2_mixer. Clips (mono 16-bit PCM made
// by code) are converted once to the device's format; every voice plays on a mixer
// channel of its own, so one-shots overlap freely and music is a looping voice.
#include <memory>
#include <string>

#include "platform/audio/audio.h"

namespace eng {

/// Opens the default sound device. Null, with the reason in `error`, when no device works
/// (no sound hardware, a CI machine) or one is already open; the program then keeps the
/// silent backend.
std::unique_ptr<AudioBackend> MakeMixerAudio(std::string* error);

/// The largest sample (0..1 of full scale) the device has been sent since it opened. Voices
/// are mixed with headroom and the mix goes through a limiter, so this stays below 1.
float MixerOutputPeak();

}  // namespace eng
