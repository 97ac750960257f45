#pragma once
// What the device's back key does on the screens of the game: it closes the
// topmost open dialog first; on the menu it returns from any page or panel to
// the main panel and, on the main panel, asks before quitting; in a
// single-player game it opens the pause screen and closes it again.
#include "platform/ui/animator.h"

namespace swish {

class PanelManager;

/// Closes the topmost open notice or question (a question as its cancel button would);
/// false when none is open.
bool CloseTopDialog();

/// The back key on the menu. With a dialog open: closes it. With a sub-panel over the
/// current panel (the shop, say): closes it. On any panel but `mainPanel`: opens the main
/// panel. On the main panel: asks "Quit the game?" and sends exitGame on yes.
void MenuBack(PanelManager* menu, eng::Animator* mainPanel);

}  // namespace swish
