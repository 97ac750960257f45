#include "services/interruption.h"

#include "platform/audio/audio.h"
#include "platform/input/focus.h"

namespace swish {

void InterruptionGuard::OnEnable() {
    Listen(eng::AppFocus::EventFocusChanged, [this](bool focused) { OnFocus(focused); });
}

void InterruptionGuard::OnDisable() {
    // Leaving the scene never leaves the next one silent.
    if (!heldByGame_) eng::AudioListener::SetPaused(false);
}

void InterruptionGuard::OnFocus(bool focused) {
    if (!focused) {
        eng::AudioListener::SetPaused(true);
        heldByGame_ = pauseGame && pauseGame();
        return;
    }
    // Back: a paused game waits for the player; anything else just sounds again.
    if (!heldByGame_) eng::AudioListener::SetPaused(false);
}

void ResumeAfterInterruption() {
    eng::AudioListener::SetPaused(false);
}

}  // namespace swish
