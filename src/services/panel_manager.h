#pragma once
// Shows one panel at a time in its area, plays the panels' open and close
// animations, switches a closed panel off only once its close animation has
// ended, and lays sub-panels (dialogs, the shop) over the current panel.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/animator.h"

namespace swish {

class PanelManager : public eng::Component {
public:
    static constexpr const char* k_OpenTransitionName = "Open";
    static constexpr const char* k_ClosedStateName = "Closed";
    /// Whether the UI is driven by keyboard and mouse (keeps a selection) or by touch
    /// (selections are cleared at once, as nothing shows them).
    static bool keyboardAndMouseInput;

    /// The panel opened when the manager is enabled (may be empty).
    eng::Handle<eng::Animator> initiallyOpen;
    int m_OpenParameterId = 0;
    eng::Handle<eng::Animator> m_Open;
    eng::Handle<eng::GameObject> m_PreviouslySelected;

    void OnEnable() override;

    void OpenPanel(eng::Animator* anim);
    void CloseCurrent();
    void CloseCurrentImmediate();
    void OpenSubPanel(eng::Animator* anim);
    void CloseSubPanel(eng::Animator* anim);
    /// Closes the sub-panel opened last that is still open; false when none is.
    bool CloseTopSubPanel();
    void ButtonClick();
    static eng::GameObject* FindFirstEnabledSelectable(eng::GameObject* panel);
    static void SetSelected(eng::GameObject* go);

private:
    /// Sub-panels in the order they were opened (the back key closes the last).
    std::vector<eng::Handle<eng::Animator>> subPanels_;
    eng::Routine DisablePanelDelayed(eng::Handle<eng::Animator> anim);
};

}  // namespace swish
