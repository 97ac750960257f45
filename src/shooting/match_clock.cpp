/*
 * Holds the shared clock handle and the start event shooters listen to.
 */
#include "shooting/match_clock.h"

namespace swish {

eng::Handle<MatchClock> MatchClock::current;
eng::Event<bool> MatchClock::EventGameStart;

}  // namespace swish
