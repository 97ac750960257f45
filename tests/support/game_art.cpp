// Every test binary draws with the game's pictures, as the program does once the
// game is registered: tests that paint or draw a picture by name find it.
#include "art/pictures.h"

namespace {
[[maybe_unused]] const bool kArtRegistered = (swish::RegisterArt(), true);
}  // namespace
