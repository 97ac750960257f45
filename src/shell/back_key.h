#pragma once
// What the device's back key does on the screens of the game. One rule: it goes to
// the topmost screen that answers it, and only to that one (an ad that can be closed,
// a dialog, a sub-panel, a turned card, a page's own back button; see eng::Layer).
// Under every screen lies the scene's own answer: on the menu it returns from a page
// to the main panel and, on the main panel, asks before quitting; in a game it pauses.
#include <functional>

#include "platform/ui/animator.h"

namespace swish {

class PanelManager;

/// Reads the back key this frame and hands it to the topmost screen that answers it.
void HandleBackKey();

/// A scene's reader of the back key (one per scene).
class BackKeyReader : public eng::Component {
public:
    void Update() override { HandleBackKey(); }
};

/// Makes `canvas`'s own answer to the back key `answer` (the scene's answer under
/// every screen on it).
void SetSceneBack(eng::GameObject* canvas, std::function<bool()> answer);

/// The menu's answer under its pages: a sub-panel without a way out of its own closes;
/// on any panel but `mainPanel` the main panel opens; on the main panel it asks "Quit
/// the game?" and sends exitGame on yes.
bool MenuBack(PanelManager* menu, eng::Animator* mainPanel);

}  // namespace swish
