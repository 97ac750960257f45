#pragma once
// Entering a single-player mode from the command line (--play MODE) and the
// bot that plays one (--autoplay MODE): it swipes through the ordinary input
// path, declines the offer, and at the result screen prints one JSON line
// with what the game showed and stored, then ends the run.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace swish {

/// Sets the shared state as the single-player page does and goes through the loading screen.
bool EnterSingleMode(const std::string& mode);
/// The JSON line of the single-player game being played or just ended (score,
/// goals, coins paid, record, game time); empty outside a single-player game.
std::string SingleGameSummary();
/// Starts recording when the player's X2 lights and goes out, in whatever match is played.
void WatchEnergy();
/// Adds the run's figures a balance report needs to a summary: game time so far
/// (`play_seconds`) and the player's X2 periods (`x2`).
void AddPlayFigures(nlohmann::ordered_json& j);
/// Adds the player's throws and goals since WatchEnergy() to a summary (`shots`, `goals`).
void AddThrowCounts(nlohmann::ordered_json& j);
/// Registers --play and --autoplay for the five modes.
void RegisterPlayModes();

}  // namespace swish
