#pragma once
// The start scene: creates the run-long shared-state object.
#include <string>
#include <vector>

namespace swish {

class GlobalData;

/// Per-venue tables as read from assets/global_tables.json.
struct VenueTables {
    std::vector<int> classicEntryFee, classicGameTime, touramentEntryFee, touramentGameTime;
};
/// Loads and checks the tables; on a bad file logs why and returns the built-in values.
VenueTables LoadVenueTables(std::string* error = nullptr);

/// Builds the persistent object carrying GlobalData and the other run-long components.
GlobalData* CreateSharedState();

void RegisterStartScene();

}  // namespace swish
