#pragma once
// The tutorial's part of a game scene: its HUD, the guide panel with the
// finger and the ball icons, the reward dialog, the controller template
// "Prefabs/NewGuideController", and the bot that plays it (--autoplay tutorial).
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "shooting/shoot_point.h"

namespace swish {

class ControllerCreator;

/// Scene values of the tutorial, from assets/tutorial.json.
struct TutorialConfig {
    /// The spot every tutorial ball is thrown from.
    ShootPoint fixPoint{0.f, 4.2f};
    /// The completion bonus.
    int coinBonus = 200;
    int cashBonus = 10;
    /// Seconds to type one guide text.
    float typeSeconds = 1.f;
    /// One rise of the demonstrating finger, seconds.
    float fingerSeconds = 2.f;
    int energyIncreaseAmp = 40;
};
/// Reads the values; each bad one is reported in `error` (one line each) and keeps its default.
TutorialConfig ParseTutorialConfig(const nlohmann::json& j, std::string* error = nullptr);
/// The values of assets/tutorial.json, read once.
const TutorialConfig& TutorialSettings();

/// Builds the tutorial's screens into the current game scene's canvas and gives
/// `creator` (when set) the controller template. For the venue builders when the
/// play mode is the tutorial.
void BuildTutorialScene(ControllerCreator* creator);
/// Registers "Prefabs/NewGuideController" and the dialog templates.
void RegisterTutorialTemplates();
/// Registers --autoplay tutorial: the bot plays the tutorial to its reward, goes
/// home and ends the run once the menu is shown, printing one JSON line.
void RegisterTutorialAutoplay();
/// Chooses the tutorial as the start scene does on a first start and loads its venue.
bool EnterTutorial();

}  // namespace swish
