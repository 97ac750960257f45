#pragma once
// The venues the game is played in, as assets/venues.json lists them: how many
// there are (the scenes "S1".."Sn", the cards of the wager and tournament rows,
// the entries each venue table needs) and each one's name and dressing.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/widgets.h"

namespace swish {

/// The most venues the game has pictures for (one card colour each).
constexpr int kMaxVenues = 5;

struct VenueEntry {
    std::string name;
    /// Colours the venue gives its court, painted keys, walls and sky; unset ones
    /// keep the venue file's.
    std::optional<eng::Color> floorColor, paintColor, wallColor, background;
};

/// Reads a parsed venues file: 1 to kMaxVenues entries. A venue without a name is
/// called "Venue N"; a bad colour keeps the built-in one; beyond kMaxVenues the
/// list is cut. Without a usable list there are kMaxVenues venues of built-in
/// looks. `error` gets the first message ("" when all is well).
std::vector<VenueEntry> ParseVenues(const nlohmann::json& j, std::string* error = nullptr);
/// assets/venues.json, read once per process.
const std::vector<VenueEntry>& Venues();
/// The number of venues, 1..kMaxVenues.
int VenueCount();
/// The venue the tutorial is played in: the third, or the last of fewer.
int TutorialVenue();

}  // namespace swish
