#pragma once
// Entering a single-player mode from the command line (--play MODE) and the
// bot that plays one (--autoplay MODE): it swipes through the ordinary input
// path, declines the offer, and at the result screen prints one JSON line
// with what the game showed and stored, then ends the run.
#include <string>

namespace swish {

/// Sets the shared state as the single-player page does and goes through the loading screen.
bool EnterSingleMode(const std::string& mode);
/// The JSON line of the single-player game being played or just ended (score,
/// goals, coins paid, record, game time); empty outside a single-player game.
std::string SingleGameSummary();
/// Registers --play and --autoplay for the five modes.
void RegisterPlayModes();

}  // namespace swish
