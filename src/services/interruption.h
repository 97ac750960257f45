#pragma once
// What the game does when the player is called away (the window loses focus or
// is minimised): a running game pauses as its pause button would, and all sound
// is held; nothing resumes until the player chooses to. Elsewhere (menus, a
// finished game) the sound is only held until the app is back.
#include <functional>

#include "platform/core/object.h"

namespace swish {

class InterruptionGuard : public eng::Component {
public:
    /// Pauses the scene's game if one is running; true when the game is now paused
    /// (its resume must then let the sound go on, see ResumeAfterInterruption).
    std::function<bool()> pauseGame;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnFocus(bool focused);
    bool heldByGame_ = false;
};

/// Called by a game's resume (and by leaving it): the held sound goes on.
void ResumeAfterInterruption();

}  // namespace swish
