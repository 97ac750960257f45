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

}  // namespace eng
