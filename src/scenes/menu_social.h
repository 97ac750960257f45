#pragma once
// The main panel's social and free-aim entries: the Facebook dialog (with the
// friends ranking it opens), the Google dialog, and the free-aim practice.
#include "platform/core/handle.h"
#include "platform/core/scene.h"

namespace eng {
class Transform;
}

namespace swish {

class PanelManager;

/// Adds the Facebook, Google and free-aim entries to the main panel, and the two dialogs and
/// the ranking panel to the canvas.
void BuildMenuSocial(eng::Transform* canvas, eng::Transform* mainPanel,
                     eng::Handle<PanelManager> panelManager);

/// The ranking's row template: medal with the rank, picture, name and score.
eng::Prefab RankItemPrefab();

}  // namespace swish
