/*
 * Registers the game's art, templates, autoplay and scenes under the names by which they are later
 * requested. Each venue n gets a scene "S" + n with two callbacks, one that paints ahead and one
 * that builds. The builder makes the venue, then the screens of the chosen mode, then the economy
 * part.
 */
#include "scenes/registry.h"

#include <string>

#include "art/pictures.h"
#include "platform/core/scene.h"
#include "platform/services/automation.h"
#include "rules/controller_creator.h"
#include "scenes/autoplay.h"
#include "scenes/autoplay_challenge.h"
#include "scenes/autoplay_wager.h"
#include "scenes/economy_scene.h"
#include "scenes/free_aim_scene.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/practice.h"
#include "scenes/single_scene.h"
#include "scenes/start_scene.h"
#include "scenes/tournament_scene.h"
#include "scenes/tutorial_scene.h"
#include "scenes/venue.h"
#include "scenes/versus_scene.h"
#include "scenes/wager_scene.h"
#include "services/scene_flow.h"
#include "shell/native_desktop.h"
#include "state/global_data.h"
#include "state/venues.h"

namespace swish {

void RegisterGame() {
    RegisterArt();
    InstallNativeSide(eng::AppControl::native == "desktop");
    RegisterStartScene();
    RegisterLoadingScene();
    RegisterMenuScene();
    RegisterFreeAimScene();
    RegisterShooterTemplates();
    RegisterCompetitorTemplate();
    RegisterSingleTemplates();
    RegisterPlayModes();
    RegisterChallengeAutoplay();
    RegisterTutorialTemplates();
    RegisterTutorialAutoplay();
    RegisterWagerAutoplay();
    RegisterTournament();
    RegisterEconomyTemplates();
    eng::Resources::Register("Prefabs/Ball", [] { return BuildBall(); });
    // Venues count from 1, so three venues would give S1, S2 and S3. The number is captured by
    // value because the callback outlives the loop.
    for (int n = 1; n <= VenueCount(); ++n)
        eng::SceneManager::SetPreload("S" + std::to_string(n), [n] { PaintGameSceneAhead(n); });
    for (int n = 1; n <= VenueCount(); ++n)
        eng::SceneManager::Register("S" + std::to_string(n), [n] {
            BuildGameScene(n);
            // Created in every mode, but only the tutorial, tournament and wager builders are
            // handed it.
            auto* creator =
                eng::GameObject::Create("ControllerCreator")->AddComponent<ControllerCreator>();
            creator->_singleController = eng::Resources::Load("Prefabs/SingleController");
            // Read when the scene is built and not at registration, so each entry follows the mode
            // chosen by then. Missing global data counts as None and leads to practice.
            ControllerMode mode =
                GlobalData::share ? GlobalData::share->_playModel : ControllerMode::None;
            if (mode == ControllerMode::Single)
                BuildSingleScreens();
            else if (mode == ControllerMode::NewGuide)
                BuildTutorialScene(creator);
            else if (mode == ControllerMode::Tourament)
                BuildTournamentScene(creator);
            else if (mode == ControllerMode::Classic)
                BuildWagerScene(creator);
            // Entered without a match (e.g. from the command line): free practice.
            else if (mode == ControllerMode::None)
                BuildPractice();
            // Runs last and for every mode; without a canvas it is given a null parent.
            BuildVenueEconomy(CurrentGameScene().canvas ? CurrentGameScene().canvas->transform()
                                                        : nullptr);
        });
}

}  // namespace swish
