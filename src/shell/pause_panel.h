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
    /// Back to the main menu; a tournament under way stays.
    void Quit();
    /// Drops the tournament, then back to the main menu.
    void QuitChampionShips();
};

}  // namespace swish
