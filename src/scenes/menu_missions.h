#pragma once
// The missions entry of the menu's main panel and its mission list page.
#include "platform/core/handle.h"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

namespace swish {

class PanelManager;

/// Builds the mission list page under `canvas` and its entry on `mainPanel` (slot Missions);
/// the page's back button returns to `mainMenu`. Returns the page, reopened when a match
/// started from it ends.
eng::Animator* BuildMenuMissions(eng::Transform* canvas, eng::Animator* mainMenu,
                                 eng::Handle<PanelManager> mgr);

}  // namespace swish
