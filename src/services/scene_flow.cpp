#include "services/scene_flow.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/ui/widgets.h"
#include "services/game_sdk_manager.h"
#include "services/sound_controller.h"
#include "state/global_data.h"

namespace swish {

eng::Handle<GameSceneManager> GameSceneManager::share;
eng::Handle<MainMenuManager> MainMenuManager::share;
// By default the design resolution is where the window draws its 3D scene.
std::function<void(int, int)> GameSceneManager::applyResolution = [](int w, int h) {
    eng::Screen::sceneWidth = w;
    eng::Screen::sceneHeight = h;
};

void GameSceneManager::Loading(const std::string& sceneName) {
    NextScene = sceneName;
    eng::SceneManager::LoadScene("LoadingScene");
}

void GameSceneManager::GotoMainMenuScene(MenuType type) {
    if (MainMenuManager::share) MainMenuManager::share->currentMenu = type;
    if (!eng::SceneManager::Exists("MenuScene")) {
        // A stand-alone game (--play) has no menu to return to: going home ends the run.
        eng::Log::Info("no menu scene in this build; going home ends the game");
        eng::AppControl::RequestQuit(0);
        return;
    }
    eng::SceneManager::LoadScene("MenuScene");
}

void GameSceneManager::GotoScene(const std::string& sceneName) {
    eng::SceneManager::LoadScene(sceneName);
}

// The design resolution keeps the 640 x 960 design in the screen's aspect:
// wider screens keep the height 960, taller ones the width 640. It is applied
// only when the design is narrower than the screen, and each application flips
// the width's parity, so that the platform sees a change on every resume.
void GameSceneManager::setDesignContentScale() {
    if (scaleWidth == 0 && scaleHeight == 0) {
        int w = eng::Screen::width, h = eng::Screen::height;
        if (w <= 0 || h <= 0) return;
        float r = static_cast<float>(w) / static_cast<float>(h);
        const float design = 640.f / 960.f;
        int dw = 640, dh = 960;
        if (r > design) {
            dh = 960;
            dw = static_cast<int>(std::floor(r * 960.f));
        } else if (r < design) {
            dw = 640;
            dh = static_cast<int>(std::floor(640.f / r));
        }
        if (static_cast<float>(dw) / static_cast<float>(w) < 1.f) {
            scaleWidth = dw;
            scaleHeight = dh;
        } else {
            return;
        }
    }
    if (scaleWidth == 0 || scaleHeight == 0) return;
    scaleWidth = scaleWidth % 2 == 0 ? scaleWidth + 1 : scaleWidth - 1;
    if (applyResolution) applyResolution(scaleWidth, scaleHeight);
}

// ---- loading screen -----------------------------------------------------------

void LoadingScene::Start() {
    GameSDKManager::ShowBanner(false);
    if (GameBMGController::share) GameBMGController::share->PlayInGame();
    _nowprocess = 0;
    if (processText) processText->text = "0%";
    eng::StartCoroutine(this, LoadRoutine());
}

eng::Routine LoadingScene::LoadRoutine() {
    std::string next = GameSceneManager::share ? GameSceneManager::share->NextScene : std::string();
    async = eng::SceneManager::LoadSceneAsync(next);
    if (!async) co_return;
    async->allowSceneActivation = false;
    // The awaiter is named: GCC 12 destroys a temporary in a co_await operand twice,
    // which would release the operation held by the condition one time too many.
    eng::WaitUntil loaded([op = async] { return op->isDone(); });
    co_await loaded;
}

void LoadingScene::Update() {
    if (!async) return;
    int target = async->progress() >= 0.9f ? 100 : static_cast<int>(async->progress() * 100.f);
    if (_nowprocess < target) ++_nowprocess;
    if (processText) processText->text = std::to_string(_nowprocess) + "%";
    if (_nowprocess == 100) async->allowSceneActivation = true;
}

// ---- small scene components ------------------------------------------------------

void ModelSelectController::OnEnable() {
    if (!GlobalData::share) return;
    eng::Handle<eng::GameObject>* pick = nullptr;
    switch (GlobalData::share->_singleType) {
        case SingleType::CHALLENGE:
            pick = &_challengeController;
            break;
        case SingleType::ARCADE:
            pick = &_arcadeController;
            break;
        case SingleType::TIME_ATTACK:
            pick = &_timeattackController;
            break;
        case SingleType::NOT_MISS:
            pick = &_notmissController;
            break;
        case SingleType::FREE_THROW:
            pick = &_freethrowController;
            break;
        case SingleType::THREE_POINT:
            pick = &_3PointController;
            break;
        default:
            break;
    }
    if (pick && *pick) (*pick)->SetActive(true);
}

void SceneLoadingCore::Start() {
    eng::StartCoroutine(this, SwitchOn());
}

eng::Routine SceneLoadingCore::SwitchOn() {
    for (auto& o : Objects) {
        if (o) o->SetActive(true);
        ++load_index;
    }
    co_await eng::NextFrame();
}

}  // namespace swish
