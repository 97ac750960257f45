/*
 * Builds the venue list from JSON, filling gaps with built-in entries. ParseVenues() takes JSON
 * from its caller and reports an error, while Venues() loads the file itself and keeps the result;
 * both go through ReadVenues(), so the same limits and fallbacks apply. The count and the tutorial
 * choice derive from the kept list.
 */
#include "state/venues.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/config_reader.h"

namespace swish {

namespace {
std::string BuiltInName(size_t index) {
    return "Venue " + std::to_string(index + 1);
}

std::vector<VenueEntry> BuiltInVenues() {
    std::vector<VenueEntry> v(kMaxVenues);
    for (size_t i = 0; i < v.size(); ++i) v[i].name = BuiltInName(i);
    return v;
}

void ReadVenues(eng::ConfigReader& r, std::vector<VenueEntry>& out) {
    size_t n = r.List("venues", 1, eng::ConfigReader::kAnyCount, eng::ConfigReader::Required);
    if (n > static_cast<size_t>(kMaxVenues)) {
        r.Fail("venues", "a list of 1 to " + std::to_string(kMaxVenues) +
                             " venues (the others are left out)");
        n = kMaxVenues;
    }
    // An empty list is replaced as a whole, so callers get at least one venue.
    if (n == 0) {
        out = BuiltInVenues();
        return;
    }
    out.assign(n, VenueEntry{});
    for (size_t i = 0; i < n; ++i) {
        eng::ConfigReader e = r.Entry("venues", i);
        VenueEntry& v = out[i];
        // Numbering follows the list position: a nameless second entry becomes "Venue 2".
        if (!e.Text("name", v.name)) v.name = BuiltInName(i);
        eng::Color c;
        // Each optional is assigned only after a successful read, so a colour that could not be
        // read stays unset.
        if (e.Colour("floorColor", c)) v.floorColor = c;
        if (e.Colour("paintColor", c)) v.paintColor = c;
        if (e.Colour("wallColor", c)) v.wallColor = c;
        if (e.Colour("background", c)) v.background = c;
        r.Absorb(e);
    }
}
}  // namespace

std::vector<VenueEntry> ParseVenues(const nlohmann::json& j, std::string* error) {
    eng::ConfigReader r(j, "venues.json");
    std::vector<VenueEntry> out;
    ReadVenues(r, out);
    if (error) *error = r.Error();
    return out;
}

const std::vector<VenueEntry>& Venues() {
    // The static local is initialised on the first call, and later calls return the same vector.
    static const std::vector<VenueEntry> all = [] {
        eng::ConfigReader r = eng::ConfigReader::Load("venues.json");
        std::vector<VenueEntry> v;
        if (!r.Readable()) return BuiltInVenues();
        ReadVenues(r, v);
        r.LogErrors("using the built-in value");
        return v;
    }();
    return all;
}

int VenueCount() {
    return static_cast<int>(Venues().size());
}

int TutorialVenue() {
    // The result is a one-based venue number: five venues give 3, two give 2.
    return std::min(3, VenueCount());
}

}  // namespace swish
