#pragma once
// Registers every scene builder and template of the game with the engine.

namespace swish {
void RegisterGame();
}
