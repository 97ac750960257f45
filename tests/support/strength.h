#pragma once
// Swipes by the strength of the throw they make. The player's force factor (a
// scene value) turns each screen height of swipe beyond 30 % into forward speed;
// a test that wants a throw a little too strong names the speed it adds, so its
// outcome stays the same whatever the factor is tuned to.
#include "scenes/player_settings.h"

/// The swipe length, in screen heights, whose throw is `speedAdded` units per
/// second faster than the spot's planned speed (0: the planned speed itself).
inline float SwipeAdding(float speedAdded) {
    return 0.3f + speedAdded / swish::PlayerSettings().forceFactor;
}
