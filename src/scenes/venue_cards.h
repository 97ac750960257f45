#pragma once
// The venue cards and the paged row they sit in, shared by the wager's and
// the tournament's venue pages: the card template "Prefabs/VenueCard" (a
// ScenePage with both faces) and the row (a PageView with page dots and arrows).
#include <string>

#include "platform/ui/page_view.h"

namespace swish {

/// Registers "Prefabs/VenueCard".
void RegisterVenueCardTemplate();
/// The venue's name from assets/venues.json ("Venue N" when it has none).
std::string VenueName(int index);

/// Builds a paged row of venue cards on `page` (cards are added later by a page manager).
eng::PageView* BuildVenueRow(eng::Transform* page, const std::string& name);

}  // namespace swish
