/*
 * Routes the back key to eng::Layer and supplies the menu's own answer. MenuBack() tries the
 * nearest step back first, and its result says whether the key was used, which is false only
 * without a menu.
 */
#include "shell/back_key.h"

#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "services/dialogs.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"

namespace swish {

void HandleBackKey() {
    if (eng::Input::GetBackDown()) eng::Layer::Back();
}

void SetSceneBack(eng::GameObject* canvas, std::function<bool()> answer) {
    if (!canvas) return;
    auto* layer = canvas->GetComponent<eng::Layer>();
    // An existing layer is reused, so calling this again replaces the answer.
    if (!layer) layer = canvas->AddComponent<eng::Layer>();
    layer->onBack = std::move(answer);
}

bool MenuBack(PanelManager* menu, eng::Animator* mainPanel) {
    if (!menu) return false;
    if (menu->CloseTopSubPanel()) return true;
    if (mainPanel && menu->m_Open.get() != mainPanel) {
        menu->ButtonClick();
        menu->OpenPanel(mainPanel);
        return true;
    }
    eng::GameObject* canvas = eng::GameObject::FindWithTag("Canvas");
    // With no canvas to hold the question, the game exits without asking.
    if (!canvas) {
        GameSDKManager::ExitGame();
        return true;
    }
    ShowConfirmDialog(eng::Resources::Load(kConfirmDialogTemplate), canvas->transform(),
                      "Quit the game?", [](eng::GameObject* dialog) {
                          dialog->SetActive(false);
                          GameSDKManager::ExitGame();
                      });
    return true;
}

}  // namespace swish
