#pragma once
// The wager match in the menu: its entry on the main panel, its venue pages
// ("ClassicSelectPanel", reopened by MenuType::ClassicSelect) and its match
// panel ("Classic_Match") with the opponent search and the stakes.
#include "platform/core/object.h"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

namespace swish {

class PanelManager;

void BuildMenuWager(eng::Transform* canvas, eng::Animator* mainPanel, PanelManager* panelManager);

}  // namespace swish
