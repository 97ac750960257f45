#pragma once
// The balance simulator of the shot lab: many bot games of one mode, in parallel
// processes, summarised as distributions.
#include <string>

namespace swish::lab {

struct BalanceOptions {
    std::string mode;         // an --autoplay mode of the game
    int games = 100;
    double skill = 0.5;       // the bot's aim, 0..1
    int jobs = 2;             // games played at once
    unsigned long long seed = 1;  // game i plays with seed + i
    std::string histogram;    // PNG of coins per game; empty = none
    std::string binary;       // the game; empty = "swish" beside the lab
};

/// Plays the games and prints one JSON line; 0 when at least one game reported.
int RunBalance(const BalanceOptions& o);

}  // namespace swish::lab
