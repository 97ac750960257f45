#pragma once
// The game's pictures, all painted by code: the court, the backboard, the crowd,
// the balls' looks (on the court and in the store), the icons and the particle
// looks, registered with the engine's table of named pictures.
#include <string>

#include "art/looks.h"
#include "platform/scene/render_data.h"

namespace swish {

/// Registers every picture of the game with the engine (once; later calls do nothing).
void RegisterArt();

/// Highlights of the game's surfaces (eng::Material::shine): leather shines more
/// than the court's painted wood, which shines more than anything else.
constexpr float kLeatherShine = 0.35f;
constexpr float kCourtShine = 0.25f;

/// A ball's material: `look` is "ball_seams" (tinted by `color`) or a "ball_<pattern>" picture.
eng::MaterialRef BallMaterial(const std::string& name, eng::Color color, const std::string& look);

}  // namespace swish
