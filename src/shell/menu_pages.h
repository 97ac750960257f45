#pragma once
// The start decision, the menu scene's entry behaviour and its pages: the
// single-player mode page and the settings panel.
#include <vector>

#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "state/types.h"

namespace swish {

class PanelManager;

/// Start scene: keeps the shared-state object for the run, then starts the
/// tutorial on a first start or goes to the menu.
class StartSceneCore : public eng::Component {
public:
    eng::Handle<eng::GameObject> _globalData;
    /// Set when the command line has already chosen where to go (--play, --autoplay MODE):
    /// the start decision then stands aside.
    static bool entryChosen;
    void Start() override;
};

class MenuSceneCore : public eng::Component {
public:
    eng::Handle<PanelManager> _menuManager;
    eng::Handle<eng::Animator> _mainMenu, _championshipsMenu, _missionsMenu, _classicSelectMenu;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    /// The leaderboard button.
    void gPlusRank();
};

class SinglePlayerPage : public eng::Component {
public:
    /// One text per SingleType from CHALLENGE to THREE_POINT (a missing one is skipped).
    std::vector<eng::Handle<eng::Text>> records;
    void OnEnable() override;
    /// A mode button: chooses the mode and its venue and goes through the loading screen.
    void GotoScene(int type);
    /// What a mode button does, for callers without the page (the command line).
    static void ChooseMode(int type);
};

class SettingPanel : public eng::Component {
public:
    eng::Handle<eng::Slider> _musicBar, _audioBar;
    /// The miss explainer's switches: in practice, and in games.
    eng::Handle<eng::Slider> _practiceTipsBar, _gameTipsBar;
    eng::Handle<eng::Slider> _vibrationBar;
    void OnEnable() override;
    void MusicSetting(float val);
    void AudioSetting(float val);
    void TipsSetting(bool practice, float val);
    void VibrationSetting(float val);
};

}  // namespace swish
