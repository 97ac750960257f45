#pragma once
// The particle looks the game paints (eng::ParticleSystem::look), each a cell of
// the particle atlas (see RegisterArt).

namespace swish {

namespace Look {
enum : int { Soft, Spark, Star, Coin, Confetti };
}  // namespace Look

}  // namespace swish
