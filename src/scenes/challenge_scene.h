#pragma once
// The challenge and mission screens of a single-player game scene, and the
// challenge controller's scene values (assets/challenge.json).
#include <vector>

namespace eng {
class Transform;
}

namespace swish {

class ChallengeController;
class PanelManager;
class SingleModelController;

/// Scene values of the challenge ladder.
struct ChallengeConfig {
    std::vector<int> levelScores{60, 130, 210, 300, 400, 500, 620, 740, 870, 1000};
    int gameTime = 45;
    int reliveCost = 2;
    /// What each level beyond the table adds.
    int stepBeyondTable = 250;
};
const ChallengeConfig& ChallengeSettings();

/// Builds the challenge screen and the three mission screens into `canvas`.
void BuildChallengeScreens(eng::Transform* canvas);
/// Gives a single-player controller the mission screens built last.
void WireMissionScreens(SingleModelController* c);
/// Gives the challenge controller its scene values and its screen.
void SetUpChallenge(ChallengeController* c);

}  // namespace swish
