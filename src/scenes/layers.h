#pragma once
// The game's collision layers (eng::GameObject::setLayer); a ray cast's mask
// selects them by bit.

namespace swish {

namespace Layers {
constexpr int Default = 0;
/// Never hit by the aiming ray (the hoop's triggers, the shooter's own parts).
constexpr int IgnoreRaycast = 2;
constexpr int Ball = 8;
}  // namespace Layers

}  // namespace swish
