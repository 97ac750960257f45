#pragma once
// The sound device: an eng::AudioBackend on SDL2_mixer. Clips (mono 16-bit PCM made
// by code) are mixed as they are, at their own rate in mono, and SDL streams the mix
// to the hardware's format; every voice plays on a mixer channel of its own, so
// one-shots overlap freely and music is a looping voice.
#include <memory>
#include <string>

#include "platform/audio/audio.h"

namespace eng {

/// Opens the default sound device. Null, with the reason in `error`, when no device works
/// (no sound hardware, a CI machine) or one is already open; the program then keeps the
/// silent backend.
std::unique_ptr<AudioBackend> MakeMixerAudio(std::string* error);

/// The same device, opened on a worker thread so that the first frames need not wait for
/// it (a sound server that is slow to answer, or missing, can take a tenth of a second).
/// Returns at once. Until the device is open the game plays as on the silent backend; the
/// loops still going then (the music) move to the device, and what starts later plays on
/// it. A loop whose samples are not made yet is made on a worker and starts when ready,
/// so no frame waits for a piece of music to be synthesised. When no device can be
/// opened the backend stays silent and says why once (a warning in the log).
std::unique_ptr<AudioBackend> OpenMixerAudioInBackground();

/// Lets the backend installed by OpenMixerAudioInBackground take up its device and start
/// the loops whose samples became ready; the main loop calls it once a frame (any call
/// of the backend does it too). Does nothing for any other backend.
void ServiceMixerAudio();

/// Whether the background backend has finished trying to open its device (for tests);
/// `sounding` tells whether it got one.
bool MixerAudioSettled(const AudioBackend& backend, bool* sounding = nullptr);

/// The largest sample (0..1 of full scale) the device has been sent since it opened. Voices
/// are mixed with headroom and the mix goes through a limiter, so this stays below 1.
float MixerOutputPeak();

}  // namespace eng
