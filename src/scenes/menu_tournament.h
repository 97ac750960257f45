#pragma once
// The menu's tournament: the main panel's entry, the venue cards of the
// tournament, and the tournament page ("CS_Match") with the opponent search
// and the bracket.
namespace eng {
class Animator;
class Transform;
}  // namespace eng

namespace swish {

class PanelManager;

/// Builds the tournament's pages under the menu canvas and its entry on the main panel.
void BuildMenuTournament(eng::Transform* canvas, eng::Animator* mainPanel,
                         PanelManager* panelManager);

}  // namespace swish
