#include "shell/back_key.h"

#include "platform/core/scene.h"
#include "platform/ui/widgets.h"
#include "services/dialogs.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"

namespace swish {

bool CloseTopDialog() {
    // The last in drawing order is the one on top.
    TextDialogPanel* notice = nullptr;
    ConfirmDialog* question = nullptr;
    for (eng::GameObject* go : eng::UiDrawOrder()) {
        if (auto* n = go->GetComponent<TextDialogPanel>(); n && n->isActiveAndEnabled()) {
            notice = n;
            question = nullptr;
        } else if (auto* q = go->GetComponent<ConfirmDialog>(); q && q->isActiveAndEnabled()) {
            question = q;
            notice = nullptr;
        }
    }
    if (notice) notice->CloseDialog();
    else if (question) question->CancelCallBack();
    return notice || question;
}

void MenuBack(PanelManager* menu, eng::Animator* mainPanel) {
    if (CloseTopDialog() || !menu) return;
    if (menu->CloseTopSubPanel()) return;
    if (mainPanel && menu->m_Open.get() != mainPanel) {
        menu->ButtonClick();
        menu->OpenPanel(mainPanel);
        return;
    }
    eng::GameObject* canvas = eng::GameObject::FindWithTag("Canvas");
    if (!canvas) {
        GameSDKManager::ExitGame();
        return;
    }
    ShowConfirmDialog(eng::Resources::Load(kConfirmDialogTemplate), canvas->transform(), "Quit the game?",
                      [](eng::GameObject* dialog) {
                          dialog->SetActive(false);
                          GameSDKManager::ExitGame();
                      });
}

}  // namespace swish
