#pragma once
// The tournament page of the menu: the switch between the opponent search and
// the bracket (CSPanelManager), the search that starts a tournament and takes
// its fee (CSMatchStart), the bracket with its outcome notice and prize
// (CSMathLayer) and its pairing boxes (CSMathPanel).
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"

namespace swish {

class PanelManager;
class TextDialogPanel;
struct CSMatchGroup;

/// Opens the search when no tournament is live, else the bracket.
class CSPanelManager : public eng::Component {
public:
    eng::Handle<PanelManager> _panelManager;
    eng::Handle<eng::Animator> _searchPanel;
    eng::Handle<eng::Animator> _matchPanel;

    void OnEnable() override;
};

/// The opponent search: starts a tournament, waits 3 real seconds and the draw,
/// then opens the bracket and takes the entry fee.
class CSMatchStart : public eng::Component {
public:
    eng::Handle<PanelManager> _panelManager;
    eng::Handle<eng::Animator> _matchPanel;

    void OnEnable() override;
    /// Leaving the search before it has completed, by any way out, abandons its tournament
    /// as the back button does.
    void OnDisable() override;
    /// The back button: abandons the tournament (no fee has been taken before the draw was seen).
    void Return();

private:
    bool searching_ = false;
    eng::Routine Timer();
    eng::Routine WaitMatch();
};

/// What a bracket slot not yet decided shows.
inline constexpr const char* kUndecidedSlot = "\u2014";

/// One pairing box of the bracket; entry 0 of each pair is player1's, entry 1 player2's.
class CSMathPanel : public eng::Component {
public:
    std::vector<eng::Handle<eng::Text>> _names;    // two
    std::vector<eng::Handle<eng::Image>> _heads;   // two
    std::vector<eng::Handle<eng::Image>> _medals;  // two
    /// The loser's face.
    eng::Color _grayColor{0.35f, 0.35f, 0.35f, 1.f};
    /// Lit behind the row of the live tournament's player, so that the player finds
    /// their own place in every round (two, like the names).
    std::vector<eng::Handle<eng::Image>> _playerRows;
    eng::Color _nameColor = eng::Color::White();
    eng::Color _playerNameColor{1.f, 0.84f, 0.25f, 1.f};

    /// Shows one pairing; `title` has no effect.
    void SetMatchPlayer(const CSMatchGroup& g, const std::string& title = "");
    /// Resets the box: names kUndecidedSlot, white faces, no medals, no player's row.
    void OnDisable() override;
    /// The row (0 or 1) lit as the player's, or -1.
    int PlayerRow() const;
};

/// The bracket: fills the boxes and applies the outcome of the stage.
class CSMathLayer : public eng::Component {
public:
    std::vector<eng::Handle<CSMathPanel>> _panels1;  // four quarter-final boxes
    std::vector<eng::Handle<CSMathPanel>> _panels2;  // two semi-final boxes
    std::vector<eng::Handle<CSMathPanel>> _panels3;  // the final box
    eng::Handle<eng::GameObject> _returnButton;
    /// Template of the outcome notice (holding a TextDialogPanel).
    eng::Prefab _dialogPrefab;
    int _index = 0;
    /// The stages' headings (quarter-finals, semi-finals, final); that of the last stage the
    /// player reached is drawn in `_currentStageColor`.
    std::vector<eng::Handle<eng::Text>> _stageTitles;
    eng::Color _stageColor{0.75f, 0.82f, 1.f, 1.f};
    eng::Color _currentStageColor{1.f, 0.84f, 0.25f, 1.f};
    /// Real seconds the bracket is seen on its own before the notice comes over it (its
    /// text is set at once), and of the notice's fade-in.
    float _dialogDelay = 2.f;
    float _dialogFade = 0.15f;

    void SetIndex(int index) { _index = index + 1; }
    void OnEnable() override;
    void OnDisable() override { StopAllCoroutines(); }
    /// The back button: leaves the tournament.
    void ReturnBtonCallback();

    /// The notice shown for the stage (kept for tests and tools).
    eng::Handle<TextDialogPanel> dialog;

private:
    eng::Routine MatchOver();
    eng::Routine ShowDialog();
};

}  // namespace swish
