#include "shell/pause_panel.h"

#include "rules/game_controller.h"
#include "services/interruption.h"
#include "services/scene_flow.h"
#include "state/global_data.h"

namespace swish {

void PausePanel::OnEnable() {
    if (GameController::share) GameController::share->OnlinePause();
}

void PausePanel::Resume() {
    ResumeAfterInterruption();
    if (GameController::share) GameController::share->OnlineResume();
}

void PausePanel::Quit() {
    ResumeAfterInterruption();
    if (GameSceneManager::share) GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
}

void PausePanel::QuitChampionShips() {
    if (GlobalData::share) GlobalData::share->RemoveCSMatchCore();
    Quit();
}

}  // namespace swish
