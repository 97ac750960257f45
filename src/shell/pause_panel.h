#pragma once
// The pause panel of versus matches (wager match and tournament). Pausing a
// versus match stops only the player's throwing: the clock and the competitor
// go on, as they would against a person.
#include "platform/core/object.h"

namespace swish {

class PausePanel : public eng::Component {
public:
    /// Stops the player's throwing.
    void OnEnable() override;
    /// Lets the player throw again.
    void Resume();
    /// Leaves the match. A wager match goes back to the main menu. A tournament match
    /// asks first ("Quit and lose this match?"): on yes it is forfeited, lost as if played
    /// out, and the menu's tournament page shows the bracket with the result.
    void Quit();
    /// Drops the tournament, then back to the main menu.
    void QuitChampionShips();
    /// Whether the match being played is a tournament match (and its tournament is live).
    static bool InTournamentMatch();
};

}  // namespace swish
