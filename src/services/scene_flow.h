#pragma once
// Moving between scenes: the switcher that carries the next scene and the menu
// panel to reopen, the loading screen with its one-step-per-frame counter, and
// the small components that pick the single-player controller and switch on
// scene objects.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "state/types.h"

namespace eng {
class Text;
}

namespace swish {

/// Held by the scene manager; carries nothing.
struct SMGameEnvironment {};

class GameSceneManager : public eng::Component {
public:
    static eng::Handle<GameSceneManager> share;
    /// The scene the loading scene will load.
    std::string NextScene;
    int scaleWidth = 0, scaleHeight = 0;
    SMGameEnvironment _smEnvironment;

    GameSceneManager() { share = this; }
    void Start() override { setDesignContentScale(); }

    /// Goes through the loading scene to `sceneName`.
    void Loading(const std::string& sceneName);
    /// Loads the menu scene directly, reopening the panel `type`.
    void GotoMainMenuScene(MenuType type);
    void GotoScene(const std::string& sceneName);
    void GotoClassicModel() {}
    void GotoSingleModel() {}
    void GotoChampionshipsModel() {}
    /// Works out the design resolution for the screen's aspect (see the comment in the source).
    void setDesignContentScale();
    /// Where setDesignContentScale applies a resolution (the window, when there is one).
    static std::function<void(int, int)> applyResolution;
};

class MainMenuManager : public eng::Component {
public:
    static eng::Handle<MainMenuManager> share;
    MenuType currentMenu = MenuType::Main;
    MainMenuManager() { share = this; }
    void Start() override { currentMenu = MenuType::Main; }
};

/// The loading screen: loads GameSceneManager's next scene with activation
/// held back and counts 0..100 % one step per frame, never ahead of the load.
class LoadingScene : public eng::Component {
public:
    eng::Handle<eng::Text> processText;
    std::shared_ptr<eng::AsyncOperation> async;
    int _nowprocess = 0;

    void Start() override;
    void Update() override;

private:
    eng::Routine LoadRoutine();
};

/// Switches on the controller of the chosen single-player mode.
class ModelSelectController : public eng::Component {
public:
    eng::Handle<eng::GameObject> _challengeController, _arcadeController, _timeattackController,
        _notmissController, _freethrowController, _3PointController;
    void OnEnable() override;
};

/// Switches on its objects in order at start.
class SceneLoadingCore : public eng::Component {
public:
    std::vector<eng::Handle<eng::GameObject>> Objects;
    int load_index = 0;
    void Start() override;

private:
    eng::Routine SwitchOn();
};

}  // namespace swish
