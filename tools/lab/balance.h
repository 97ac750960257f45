#pragma once
// The balance simulator of the shot lab: many bot games of one mode, in parallel
// processes, summarised as distributions.
#include <string>
#include <vector>

namespace swish::lab {

struct BalanceOptions {
    std::string mode;  // an --autoplay mode of the game
    int games = 100;
    double skill = 0.5;           // the bot's aim, 0..1
    std::vector<double> skills;   // several skills, one row each (overrides skill)
    int coins = 0, cash = 0;      // each game's starting balances
    int maxShots = 300;           // the bot's cap of aimed throws (--bot-max-shots)
    bool table = false;           // a Markdown table instead of one JSON line a skill
    int jobs = 2;                 // games played at once
    unsigned long long seed = 1;  // game i plays with seed + i
    std::string histogram;        // PNG of coins per game; empty = none
    std::string binary;           // the game; empty = "swish" beside the lab
};

/// Plays the games and prints one JSON line a skill (or one table); 0 when every skill had
/// games to summarise, 1 when a mode could not be played (and why, on stderr).
int RunBalance(const BalanceOptions& o);

}  // namespace swish::lab
