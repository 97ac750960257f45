#pragma once
// The versus screens of a game scene, shared by the wager match and the
// tournament: both names, scores and energy bars (the competitor on the left,
// the player on the right), the clock with its fill, the countdown, both
// points popups, the bonus tips, the waiting overlay and the pause panel; and
// the competitor's shooter template.
//
// A versus game scene calls BuildVersusScreens() once the shared game scene
// is built (BuildGameScene), then adds its own panels (the wager's score and
// result panels, the tournament's set slots) and registers a controller
// template whose factory calls WireVersusController on the new controller.
#include <vector>

#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "shooting/shoot_point.h"

namespace swish {

class EnergyBar;
class MultiModelController;
class PanelManager;
class PlusScoreText;

/// Scene values of versus matches, from assets/versus.json.
struct VersusConfig {
    /// The spots both shooters walk through, in order.
    std::vector<ShootPoint> shootPoints{{0.f, 3.f},    {-35.f, 3.6f}, {35.f, 4.2f},
                                        {-55.f, 4.8f}, {55.f, 5.4f},  {0.f, 6.f}};
    int energyIncreaseAmp = 40;
    int energyDecreaseAmp = 10;
    /// The competitor's delay before each throw and its largest sideways turn.
    float competitorDelay = 0.8f;
    float competitorOffset = 5.f;
    /// The same two, venue by venue (1 first); a venue past the end of a list
    /// (or an empty list) takes the single value above. A harder venue gets a
    /// steadier, quicker competitor.
    std::vector<float> competitorDelayByVenue, competitorOffsetByVenue;
    /// The hoop's draw weights in percent for score, ball and time bonuses (time
    /// gets what the other two leave). Only a score bonus is worth points in versus.
    int scoreBonusPercent = 100;
    int ballBonusPercent = 0;
    /// Seconds the wager's score panel shows before the result panel.
    float scorePanelDelay = 3.f;
    /// Seconds the tournament's bracket is seen on its own before its notice comes over it,
    /// and of the notice's fade-in.
    float bracketNoticeDelay = 2.f;
    float bracketNoticeFade = 0.15f;
};
const VersusConfig& VersusSettings();

/// The screens of the versus scene being played.
struct VersusScreens {
    eng::Handle<eng::Transform> canvas;
    eng::Handle<PanelManager> menuManager;
    /// The in-match screen (opened by Play).
    eng::Handle<eng::Animator> mainMenu;
    eng::Handle<eng::Animator> waitingPanel;
    eng::Handle<eng::Animator> pausePanel;
    eng::Handle<eng::Text> countDown, timeText;
    eng::Handle<eng::Image> timeImage;
    eng::Handle<eng::Text> playerName, competitorName, playerScore, competitorScore;
    eng::Handle<EnergyBar> playerEnergy, competitorEnergy;
    eng::Handle<PlusScoreText> playerPopup, competitorPopup;
    eng::Handle<eng::GameObject> bonusActiveTip, bonusGetTip;
    /// Shown on the pause panel only while a tournament is under way.
    eng::Handle<eng::GameObject> quitTournamentButton;
};

/// Builds the shared versus screens under the game scene's canvas.
const VersusScreens& BuildVersusScreens();
const VersusScreens& CurrentVersusScreens();
/// Gives a versus controller the screens, spots and tunables of the scene.
void WireVersusController(MultiModelController* c, const VersusScreens& s = CurrentVersusScreens());

/// Registers "Prefabs/Competitor" (the competitor's shooter, a ShootAI).
void RegisterCompetitorTemplate();

}  // namespace swish
