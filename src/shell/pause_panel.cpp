/*
 * Holds a versus match while its panel is up and leads the player out of it. Enabling the panel
 * pauses the shared game controller, and Resume ends the interruption before telling that
 * controller to go on. Quit branches on InTournamentMatch: other matches go straight to the main
 * menu, while a live tournament match needs a confirmed forfeit first. Both ways out end the
 * interruption before the scene changes.
 */
#include "shell/pause_panel.h"

#include "platform/core/scene.h"
#include "platform/ui/widgets.h"
#include "rules/game_controller.h"
#include "services/dialogs.h"
#include "services/interruption.h"
#include "services/scene_flow.h"
#include "state/global_data.h"
#include "versus/championships_controller.h"
#include "versus/cs_match_core.h"

namespace swish {

void PausePanel::OnEnable() {
    if (GameController::share) GameController::share->OnlinePause();
}

void PausePanel::Resume() {
    ResumeAfterInterruption();
    if (GameController::share) GameController::share->OnlineResume();
}

// The cast gives null for an empty controller handle as well as for another controller type, so
// true means that mode, core and controller all agree.
bool PausePanel::InTournamentMatch() {
    return GlobalData::share && GlobalData::share->_playModel == ControllerMode::Tourament &&
           CSMatchCore::Live() &&
           dynamic_cast<ChampionshipsController*>(GameController::share.get());
}

void PausePanel::Quit() {
    if (!InTournamentMatch()) {
        ResumeAfterInterruption();
        if (GameSceneManager::share) GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
        return;
    }
    // Quitting a tournament match gives it up: otherwise every lost set could be
    // retried for free by quitting and playing the match again. The question covers the
    // panel at once; a "No" leaves Quit match offered again.
    eng::Button::GivePressBack();
    ShowConfirmDialog(eng::Resources::Load(kConfirmDialogTemplate), transform(),
                      "Quit and lose this match?", [](eng::GameObject* dialog) {
                          dialog->SetActive(false);
                          // The answer comes later than the question, so controller and core are
                          // looked up again here; if either has gone, the dialog closes and
                          // nothing is forfeited.
                          auto* c =
                              dynamic_cast<ChampionshipsController*>(GameController::share.get());
                          CSMatchCore* core = CSMatchCore::Live();
                          if (!c || !core) return;
                          // The forfeit takes the sets won so far and comes before the scene
                          // change, so the result exists when the tournament page opens.
                          core->Forfeit(c->_playerWinTimes);
                          ResumeAfterInterruption();
                          if (GameSceneManager::share)
                              GameSceneManager::share->GotoMainMenuScene(MenuType::CSMath);
                      });
}

void PausePanel::QuitChampionShips() {
    // This comes before Quit because Quit asks its question only while a tournament core is live.
    if (GlobalData::share) GlobalData::share->RemoveCSMatchCore();
    Quit();
}

}  // namespace swish
