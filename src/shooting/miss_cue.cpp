#include "shooting/miss_cue.h"

#include "services/sound_controller.h"
#include "shooting/player_shooter.h"

namespace swish {

void MissCue::OnEnable() {
    if (_popup) _popup->SetActive(false);
    Listen(ShootBase::EventOnFail, [this](ShootBase* s) {
        // Only the player's own misses: the competitor's are its own business.
        if (!s || s != ShootTest::instance.get()) return;
        ++cued;
        if (GameSoundController::share) GameSoundController::share->PlayMiss();
        if (_popup) {
            // Again from the start when the last one is still on screen.
            _popup->SetActive(false);
            _popup->SetActive(true);
        }
    });
}

}  // namespace swish
