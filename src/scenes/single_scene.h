#pragma once
// The single-player part of a game scene: the HUD, the offer, pause and result
// panels, the hoop's bonus visuals and effects, and the template that carries
// one controller per mode with its selector.
#include <string>

#include "rules/single_model_controller.h"

namespace swish {

/// Scene values of the single-player modes, from assets/single_modes.json.
struct SingleModeConfig {
    int arcadeBalls = 5, freeThrowBalls = 5, notMissBalls = 3;
    int gameTime = 60;
    ShootPoint fixPoint{0.f, 4.6f};
    std::vector<ShootPoint> threePoints{
        {-60.f, 6.75f}, {-30.f, 6.75f}, {0.f, 6.75f}, {30.f, 6.75f}, {60.f, 6.75f}};
    int extraTime = 15, extraBall = 3, extraCost = 10;
    float offerStayTime = 8.f;
    int energyIncreaseAmp = 40, energyDecreaseAmp = 10;
    /// Three Point's own energy amplitudes (-1: those of the other modes).
    int threePointEnergyIncreaseAmp = -1, threePointEnergyDecreaseAmp = -1;
    /// The free-throw spot moving back (goals per step; 0 = it never moves).
    int freeThrowStepGoals = 0;
    float freeThrowStepMetres = 0.f, freeThrowStepMaxZ = 6.8f;
};
const SingleModeConfig& SingleModeSettings();

/// Builds the single-player screens into the current game scene's canvas and
/// registers "Prefabs/SingleController".
void BuildSingleScreens();
void RegisterSingleTemplates();

/// Mode names of the command line (arcade, freethrow, notmiss, timeattack, threepoint).
SingleType SingleTypeFromName(const std::string& name);
const char* SingleModeName(SingleType t);

}  // namespace swish
