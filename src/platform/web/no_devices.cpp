// The window and sound device of a build that has neither (the web build's node
// programs): every run there is headless, and a screenshot has nothing to draw with.
#include "platform/app/frontend.h"
#include "platform/audio_sdl/mixer_audio.h"

namespace eng {

std::unique_ptr<Frontend> MakeWindowFrontend(const FrontendOptions&, std::string* error) {
    if (error) *error = "this build has no window or renderer";
    return nullptr;
}

std::unique_ptr<AudioBackend> OpenMixerAudioInBackground() {
    return nullptr;
}

void ServiceMixerAudio() {}

}  // namespace eng
