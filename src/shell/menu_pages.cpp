/*
 * Decides where the game goes at start, opens the requested panel of the menu and carries the
 * player's choices into the shared state. The start step leads either to the tutorial venue or to
 * the main menu. A mode button stores mode and venue in the global data first and then loads that
 * venue's scene. The settings page shows the stored switches when it is enabled and writes them
 * back from its slider handlers.
 */
#include "shell/menu_pages.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "rules/task.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "services/sound_controller.h"
#include "shell/back_key.h"
#include "shooting/miss_tip.h"
#include "shooting/player_shooter.h"
#include "state/global_data.h"
#include "state/venues.h"

namespace swish {

bool StartSceneCore::entryChosen = false;

void StartSceneCore::Start() {
    // Done before the early return, so the shared state outlives this scene even when the command
    // line has already picked the destination.
    if (_globalData) eng::GameObject::DontDestroyOnLoad(_globalData.get());
    if (entryChosen || !GameSceneManager::share) return;
    // A key that was never stored reads as 1 and takes the tutorial path below; any other value
    // goes to the menu.
    if (eng::PlayerPrefs::GetInt("New_Guide", 1) != 1) {
        GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
        return;
    }
    if (GlobalData::share) GlobalData::share->_playModel = ControllerMode::NewGuide;
    GameSceneManager::share->Loading("S" + std::to_string(TutorialVenue()));
}

void MenuSceneCore::OnEnable() {
    if (GameBMGController::share) GameBMGController::share->PlayOutGame();
    GameSDKManager::ShowBanner(true);
}

void MenuSceneCore::Start() {
    if (!_menuManager) return;
    MenuType m = MainMenuManager::share ? MainMenuManager::share->currentMenu : MenuType::Main;
    // The main menu is the fallback, also for a requested page whose panel is not assigned.
    eng::Animator* panel = _mainMenu.get();
    if (m == MenuType::Missions && _missionsMenu)
        panel = _missionsMenu.get();
    else if (m == MenuType::CSMath && _championshipsMenu)
        panel = _championshipsMenu.get();
    else if (m == MenuType::ClassicSelect && _classicSelectMenu)
        panel = _classicSelectMenu.get();
    _menuManager->OpenPanel(panel);
    // The back action is stored outside this component, so it captures a handle: once the
    // component is gone the handle tests false and the action returns false.
    eng::Handle<MenuSceneCore> self = this;
    SetSceneBack(eng::GameObject::FindWithTag("Canvas"), [self] {
        return self && MenuBack(self->_menuManager.get(), self->_mainMenu.get());
    });
}

void MenuSceneCore::Update() {
    HandleBackKey();
}

void MenuSceneCore::gPlusRank() {
    GameSDKManager::GoogleLB();
}

void SinglePlayerPage::OnEnable() {
    if (!GlobalData::share) return;
    // The index doubles as the SingleType value, so the order of the texts matters.
    for (size_t i = 0; i < records.size() && i < 6; ++i)
        if (records[i])
            records[i]->text =
                std::to_string(GlobalData::share->GetSingleRecord(static_cast<SingleType>(i)));
}

void SinglePlayerPage::GotoScene(int type) {
    ChooseMode(type);
}

void SinglePlayerPage::ChooseMode(int type) {
    std::string ev = "gamemode" + std::to_string(type);
    eng::Analytics::Event(ev);
    eng::Log::Info(ev);
    if (TaskManager::share) TaskManager::share->_currentTask = nullptr;
    GlobalData* gd = GlobalData::share.get();
    if (!gd || !GameSceneManager::share) return;
    gd->_playModel = ControllerMode::Single;
    gd->_singleType = static_cast<SingleType>(type);
    // Modes count from 0 and venues from 1, and modes past the last venue share it: with four
    // venues, type 1 gives venue 2 and type 5 gives venue 4. At least one venue must exist, or the
    // bounds of the clamp cross.
    gd->SetGameSceneID(std::clamp(type, 0, VenueCount() - 1) + 1);
    GameSceneManager::share->Loading("S" + std::to_string(gd->GameSceneID()));
}

void SettingPanel::OnEnable() {
    if (!GlobalData::share) return;
    // Set without notifying, so showing the stored state does not run the handlers that save it.
    if (_musicBar) _musicBar->SetValueWithoutNotify(GlobalData::share->IsBMGOn() ? 1.f : 0.f);
    if (_audioBar) _audioBar->SetValueWithoutNotify(GlobalData::share->IsAudioOn() ? 1.f : 0.f);
    if (_practiceTipsBar)
        _practiceTipsBar->SetValueWithoutNotify(MissTip::Enabled(true) ? 1.f : 0.f);
    if (_gameTipsBar) _gameTipsBar->SetValueWithoutNotify(MissTip::Enabled(false) ? 1.f : 0.f);
    if (_vibrationBar) _vibrationBar->SetValueWithoutNotify(ShootTest::VibrationOn() ? 1.f : 0.f);
}

void SettingPanel::VibrationSetting(float val) {
    eng::PlayerPrefs::SetInt(ShootTest::kVibrationKey, val >= 0.5f ? 1 : 0);
}

void SettingPanel::TipsSetting(bool practice, float val) {
    eng::PlayerPrefs::SetInt(practice ? MissTip::kPracticeKey : MissTip::kGamesKey,
                             val >= 0.5f ? 1 : 0);
}

void SettingPanel::MusicSetting(float val) {
    if (!GlobalData::share) return;
    int v = static_cast<int>(val);
    int stored = GlobalData::share->IsBMGOn() ? 1 : 0;
    if (v == stored) return;
    // Saved before the controller is looked up, so the choice is kept even when no music
    // controller exists.
    GlobalData::share->SaveBMGPrefs(v);
    if (!GameBMGController::share) return;
    if (v == 1)
        GameBMGController::share->Resume();
    else
        GameBMGController::share->Pause();
}

void SettingPanel::AudioSetting(float val) {
    if (!GlobalData::share) return;
    int v = static_cast<int>(val);
    int stored = GlobalData::share->IsAudioOn() ? 1 : 0;
    if (v == stored) return;
    GlobalData::share->SaveAudioPrefs(v);
    if (!GameSoundController::share) return;
    if (v == 1)
        GameSoundController::share->Resume();
    else
        GameSoundController::share->Pause();
}

}  // namespace swish
