#pragma once
// What a recording (--record) carries besides its input lines, so that --replay
// plays it as it was played: the run's settings and the profile's rows at the
// start, each on a comment line (a recording stays a plain script).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/store.h"

namespace eng {

struct RecordedRun {
    unsigned long long seed = 0;
    int width = 540, height = 960;
    /// The game's own choice of entry (its flags and their values: "autoplay" -> "challenge").
    std::map<std::string, std::string> entry;
    std::string scene;  // --scene NAME, or empty
    /// Played without a window: ads then close by themselves, as the replay's must too.
    bool headless = true;
    std::string build;
    std::vector<StoreRow> rows;  // the profile when the run started
};

/// The recording's comment lines after its first: the settings, then one line per row.
std::vector<std::string> RecordingLines(const RecordedRun& run);

/// Reads those lines back from a recording's text; nothing, with a one-line reason, when
/// the text has no settings line or a line of its own kind that does not read.
std::optional<RecordedRun> ReadRecordedRun(const std::string& text, std::string* why);

}  // namespace eng
