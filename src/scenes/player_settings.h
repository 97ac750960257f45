#pragma once
// Scene values of the player's swipe shooter, from assets/player.json.

namespace swish {

struct PlayerConfig {
    /// Forward speed added per screen height of swipe beyond 30 %, units per second.
    float forceFactor = 1.f;
    /// How far the ball may be lifted by dragging, per unit of clamped swipe.
    float verticalMoveConstant = 0.5f;
    /// Pitch of the ball per screen height of vertical drag, degrees.
    float rotateVerticalDeg = 30.f;
};

/// Read once; a missing file keeps the defaults, a bad value keeps its default with a message.
const PlayerConfig& PlayerSettings();

}  // namespace swish
