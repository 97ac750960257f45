#pragma once
// The tournament's part of a game scene: the versus screens plus the set
// slots, the flying cup, the set intro and the game-over layer, and the
// controller template that plays one tournament match.
namespace swish {

class ControllerCreator;

/// Builds the tournament screens into the game scene being built and hands the
/// controller template to the scene's creator.
void BuildTournamentScene(ControllerCreator* creator);

/// Registers "Prefabs/TouramentController" and the --autoplay tournament:N modes.
void RegisterTournament();

}  // namespace swish
