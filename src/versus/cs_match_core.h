#pragma once
// The tournament bracket, carried on the shared-state object for the length of
// a tournament so that it survives the scene loads between its matches: eight
// entrants (the player and seven computer players), a knock-out of three
// stages, and the player's standing. It lives in memory only.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "state/global_data.h"
#include "state/types.h"

namespace swish {

/// One pairing of a stage: two entrants and the sets each has won (0 : 0 until played).
struct CSMatchGroup {
    PlayerInfo* player1 = nullptr;
    PlayerInfo* player2 = nullptr;
    int score1 = 0;
    int score2 = 0;

    /// Decided: one side has won its two sets.
    bool Decided() const { return score1 >= 2 || score2 >= 2; }
    /// The winner of a played pairing (player2 unless player1 has more sets).
    PlayerInfo* Winner() const { return score1 > score2 ? player1 : player2; }
    bool Has(const PlayerInfo* p) const { return p && (player1 == p || player2 == p); }
};

class CSMatchCore : public eng::Component {
public:
    /// The live tournament; see Live().
    static eng::Handle<CSMatchCore> share;
    CSMatchCore() { share = this; }

    /// The live tournament, or null: one whose removal has been asked for counts as absent.
    static CSMatchCore* Live();

    /// Starts the tournament: the draw of the quarter-final.
    void Start() override;

    /// Advances the tournament by one stage: NONE -> quarter-final draw, then the
    /// semi-final and final pairings from the winners, then the end.
    void DoGroup();
    /// The player's pairing at the current stage, or null (NONE, END, knocked out).
    CSMatchGroup* MyselfGroup();
    /// Draws the results of the other pairings of the current stage. Pairings
    /// already decided keep their result, so a hand-over run again changes nothing.
    void DoAI();

    const std::vector<CSMatchGroup>& QuarterfinalGroups() const { return _quarterfinalGroups; }
    const std::vector<CSMatchGroup>& SemifinalGroups() const { return _semifinalGroups; }
    const std::vector<CSMatchGroup>& FinalGroups() const { return _finalGroups; }
    CSStatus Status() const { return _status; }
    bool MatchSuccess() const { return _matchSuccess; }
    bool Promoted() const { return _isPromoted; }
    bool ChallengeSuccess() const { return _isChallengeSuccess; }
    PlayerInfo* Player() const { return _player; }
    /// The other entrant of the player's pairing at the current stage, or null.
    PlayerInfo* Competitor();
    /// The eight entrants: the player first, then the seven computer players.
    const std::vector<PlayerInfo*>& Players() const { return _players; }

    /// Records the player's match in the player's pairing: the sets won by the
    /// player and by the competitor.
    void RecordMatch(int playerSets, int competitorSets);
    /// The player gives up the match of the current stage: it counts as lost (the sets
    /// the player has won so far against two) and the tournament moves on, as after a
    /// lost match. False when the player has no match to give up at this stage.
    bool Forfeit(int playerSetsWon);

    /// The entry fee is taken once per tournament, for the venue (1..VenueCount()) it was paid
    /// for; true the first time only.
    bool TakeEntryFee(int venue);
    /// The venue whose fee was paid (1..VenueCount()), or 0 before that. The tournament is played
    /// and paid there, whichever venue card is touched later.
    int Venue() const { return _venue; }
    /// The final's prize is paid once per tournament; true the first time only.
    bool TakePrize();

    /// Plays one computer pairing to its end: fair sets until one side has two.
    static void PlayPairing(CSMatchGroup& g);
    /// The pairing rule: the entrant completes the first half-filled pairing, or opens a new one.
    static void AddPlayerToGroup(std::vector<CSMatchGroup>& groups, PlayerInfo* p);

private:
    void QuarterfinalDraw();
    void Promote(const std::vector<CSMatchGroup>& from, std::vector<CSMatchGroup>& to,
                 CSStatus status);
    void EndTournament();
    std::vector<CSMatchGroup>* CurrentGroups();

    std::vector<PlayerInfo*> _players;
    // The computer players are owned here; the player's own record belongs to GlobalData.
    std::vector<std::unique_ptr<PlayerInfo>> _computers;
    std::vector<CSMatchGroup> _quarterfinalGroups;
    std::vector<CSMatchGroup> _semifinalGroups;
    std::vector<CSMatchGroup> _finalGroups;
    CSStatus _status = CSStatus::NONE;
    bool _matchSuccess = false;
    bool _isPromoted = false;
    bool _isChallengeSuccess = false;
    PlayerInfo* _player = nullptr;
    std::unique_ptr<PlayerInfo> _ownPlayer;  // stands in when there is no GlobalData (tests)
    bool _feeTaken = false;
    int _venue = 0;
    bool _prizePaid = false;
};

}  // namespace swish
