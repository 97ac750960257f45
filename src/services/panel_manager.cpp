/*
 * Moves panels between open and closed by setting one animator bool, while a coroutine switches a
 * closing panel's object off later. Opening a panel closes the current one, and closing hands the
 * selection back to whatever was selected before. Sub-panels live in their own list, so opening
 * one leaves the current panel alone, and they close through the same coroutine. OnEnable has to
 * run before the other calls, because it computes the hash that names the bool.
 */
#include "services/panel_manager.h"

#include "platform/ui/widgets.h"
#include "services/sound_controller.h"

namespace swish {

namespace {
// A closing panel takes no more input; one opened (again) takes it as before.
void SetTakesInput(eng::Animator* anim, bool takes) {
    if (auto* layer = anim->GetComponent<eng::Layer>()) {
        if (takes)
            layer->Reopen();
        else
            layer->EndInput();
    }
}
}  // namespace

bool PanelManager::keyboardAndMouseInput = false;

void PanelManager::OnEnable() {
    m_OpenParameterId = eng::Animator::StringToHash(k_OpenTransitionName);
    if (initiallyOpen) OpenPanel(initiallyOpen.get());
}

void PanelManager::OpenPanel(eng::Animator* anim) {
    if (!anim || m_Open == anim) return;
    anim->gameObject()->SetActive(true);
    SetTakesInput(anim, true);
    // Read before CloseCurrent, which moves the selection back to the older m_PreviouslySelected;
    // read afterwards, the new panel would remember the wrong object.
    eng::GameObject* selected = eng::EventSystem::current
                                    ? eng::EventSystem::current->currentSelectedGameObject.get()
                                    : nullptr;
    anim->transform()->SetAsLastSibling();
    CloseCurrent();
    m_PreviouslySelected = selected;
    m_Open = anim;
    if (anim->hasController()) anim->SetBool(m_OpenParameterId, true);
    SetSelected(FindFirstEnabledSelectable(anim->gameObject()));
}

void PanelManager::CloseCurrent() {
    if (!m_Open) return;
    eng::Animator* anim = m_Open.get();
    if (anim->hasController()) anim->SetBool(m_OpenParameterId, false);
    SetTakesInput(anim, false);
    SetSelected(m_PreviouslySelected.get());
    eng::StartCoroutine(this, DisablePanelDelayed(anim));
    m_Open.reset();
}

void PanelManager::CloseCurrentImmediate() {
    if (!m_Open) return;
    m_Open->gameObject()->SetActive(false);
    m_Open.reset();
}

void PanelManager::OpenSubPanel(eng::Animator* anim) {
    if (!anim || anim->gameObject()->activeSelf()) return;
    anim->gameObject()->SetActive(true);
    SetTakesInput(anim, true);
    anim->transform()->SetAsLastSibling();
    if (anim->hasController()) anim->SetBool(m_OpenParameterId, true);
    subPanels_.push_back(anim);
}

void PanelManager::CloseSubPanel(eng::Animator* anim) {
    // Handles whose animator is gone are dropped along with this one, so dead entries do not pile
    // up even when the call ends at the next check.
    std::erase_if(subPanels_,
                  [anim](const eng::Handle<eng::Animator>& h) { return !h || h.get() == anim; });
    if (!anim || !anim->gameObject()->activeSelf()) return;
    if (anim->hasController()) anim->SetBool(m_OpenParameterId, false);
    SetTakesInput(anim, false);
    eng::StartCoroutine(this, DisablePanelDelayed(anim));
}

bool PanelManager::CloseTopSubPanel() {
    // Sub-panels closed some other way (switched off directly) are passed over.
    while (!subPanels_.empty()) {
        eng::Handle<eng::Animator> top = subPanels_.back();
        subPanels_.pop_back();
        if (top && top->gameObject()->activeSelf()) {
            ButtonClick();
            CloseSubPanel(top.get());
            return true;
        }
    }
    return false;
}

void PanelManager::ButtonClick() {
    if (GameSoundController::share) GameSoundController::share->PlayButton();
}

eng::GameObject* PanelManager::FindFirstEnabledSelectable(eng::GameObject* panel) {
    if (!panel) return nullptr;
    for (auto* s : panel->GetComponentsInChildren<eng::Selectable>(true))
        if (s->gameObject()->activeInHierarchy() && s->enabled() && s->IsInteractable())
            return s->gameObject();
    return nullptr;
}

void PanelManager::SetSelected(eng::GameObject* go) {
    if (!eng::EventSystem::current) return;
    eng::EventSystem::current->SetSelectedGameObject(go);
    if (!keyboardAndMouseInput) eng::EventSystem::current->SetSelectedGameObject(nullptr);
}

// Looks once per frame until the animator rests in the closed state or its bool is true again. A
// panel reopened in the middle of its close animation thus ends the loop with wantToClose false
// and stays active. The handle is tested again after each wait, since the panel may be destroyed
// meanwhile.
eng::Routine PanelManager::DisablePanelDelayed(eng::Handle<eng::Animator> anim) {
    if (!anim) co_return;
    // Without a controller there is no closed state to wait for.
    if (!anim->hasController()) {
        anim->gameObject()->SetActive(false);
        co_return;
    }
    bool closedStateReached = false;
    bool wantToClose = true;
    while (!closedStateReached && wantToClose) {
        if (!anim) co_return;
        if (!anim->IsInTransition()) closedStateReached = anim->IsInState(k_ClosedStateName);
        wantToClose = !anim->GetBool(m_OpenParameterId);
        co_await eng::WaitForEndOfFrame();
    }
    if (anim && wantToClose) anim->gameObject()->SetActive(false);
}

}  // namespace swish
