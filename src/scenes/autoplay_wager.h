#pragma once
// --autoplay wager:N: a bot goes from the menu through the wager's venue
// pages (venue N, 1..VenueCount()), the opponent search and the match as a person would,
// and prints one JSON line: venue, fee, both scores, overtimes, won, and the
// coins before and after. With too few coins it reports that the shop opened.

namespace swish {

/// Registers the modes "wager:1" .. "wager:N", one for each venue of venues.json.
void RegisterWagerAutoplay();

}  // namespace swish
