/*
 * Runs an eight-entrant knock-out as a state machine. Start clears the bracket and makes the first
 * DoGroup call, which draws the quarter-final; later calls build the next stage from the scores of
 * the current one. DoAI fills in the computer pairings and RecordMatch the player's, so both have
 * to run before DoGroup moves on. The lists share raw PlayerInfo pointers, and the player is
 * recognised by pointer, not by id or name.
 */
#include "versus/cs_match_core.h"

#include <algorithm>
#include <string>

#include "platform/core/random.h"
#include "state/global_data.h"

namespace swish {

void GlobalData::AddCSMatchCore() {
    gameObject()->AddComponent<CSMatchCore>();
}

void GlobalData::RemoveCSMatchCore() {
    if (auto* c = GetComponent<CSMatchCore>()) eng::GameObject::Destroy(c);
}

eng::Handle<CSMatchCore> CSMatchCore::share;

CSMatchCore* CSMatchCore::Live() {
    // After RemoveCSMatchCore the handle can still reach a component that is waiting to be
    // destroyed, hence the second test.
    CSMatchCore* c = share.get();
    return c && !c->destroyPending() ? c : nullptr;
}

void CSMatchCore::Start() {
    _matchSuccess = false;
    _status = CSStatus::NONE;
    _players.clear();
    _computers.clear();
    _quarterfinalGroups.clear();
    _semifinalGroups.clear();
    _finalGroups.clear();
    _player = GlobalData::share ? GlobalData::share->Player() : nullptr;
    if (!_player) {
        _ownPlayer =
            std::make_unique<PlayerInfo>(PlayerInfo{"1111", GlobalData::kUnnamedPlayer, 100});
        _player = _ownPlayer.get();
    }
    _isPromoted = false;
    _isChallengeSuccess = false;
    // The status is NONE here, so this call makes the quarter-final draw.
    DoGroup();
}

void CSMatchCore::DoGroup() {
    switch (_status) {
        case CSStatus::NONE:
            QuarterfinalDraw();
            break;
        case CSStatus::QUARTERFINAL:
            Promote(_quarterfinalGroups, _semifinalGroups, CSStatus::SEMIFINAL);
            break;
        case CSStatus::SEMIFINAL:
            Promote(_semifinalGroups, _finalGroups, CSStatus::FINAL);
            break;
        case CSStatus::FINAL:
            EndTournament();
            break;
        case CSStatus::END:
            break;
    }
}

void CSMatchCore::AddPlayerToGroup(std::vector<CSMatchGroup>& groups, PlayerInfo* p) {
    for (CSMatchGroup& g : groups)
        if (g.player1 && !g.player2) {
            g.player2 = p;
            return;
        }
    // Entrants A, B, C give {A, B} and {C, null}; a fourth would fill the empty place before
    // another pairing is opened.
    groups.push_back(CSMatchGroup{p, nullptr, 0, 0});
}

void CSMatchCore::QuarterfinalDraw() {
    _status = CSStatus::QUARTERFINAL;
    _players.push_back(_player);
    // Seven computer players and the player make eight, so four full pairings halve evenly down to
    // one final.
    for (int i = 0; i < 7; ++i) {
        auto p = std::make_unique<PlayerInfo>();
        p->id = std::to_string(eng::Random::Range(2222, 9999));
        p->name = "Player" + std::to_string(eng::Random::Range(111, 999));
        p->force = 100;
        // The raw pointer is taken before the move empties p; the record itself stays put on the
        // heap when _computers grows.
        _players.push_back(p.get());
        _computers.push_back(std::move(p));
    }
    // Entrants are drawn at random, each once, and paired in the order drawn.
    std::vector<bool> placed(_players.size(), false);
    size_t count = 0;
    while (count < _players.size()) {
        int i = eng::Random::Range(0, static_cast<int>(_players.size()));
        // An entrant drawn before is skipped without counting, so the loop ends only when everyone
        // has a place.
        if (placed[static_cast<size_t>(i)]) continue;
        placed[static_cast<size_t>(i)] = true;
        AddPlayerToGroup(_quarterfinalGroups, _players[static_cast<size_t>(i)]);
        ++count;
    }
    // CSMatchStart::WaitMatch waits for this flag before it takes the fee and opens the bracket.
    _matchSuccess = true;
    _isPromoted = true;
}

void CSMatchCore::Promote(const std::vector<CSMatchGroup>& from, std::vector<CSMatchGroup>& to,
                          CSStatus status) {
    _status = status;
    // Order is kept, so the winners of pairings 0 and 1 meet next. With 2:1 and 0:2, player1 of
    // the first faces player2 of the second. A pairing left at 0:0 would send player2 on.
    for (const CSMatchGroup& g : from) AddPlayerToGroup(to, g.Winner());
    _isPromoted =
        std::any_of(to.begin(), to.end(), [this](const CSMatchGroup& g) { return g.Has(_player); });
}

void CSMatchCore::EndTournament() {
    if (!_finalGroups.empty()) {
        const CSMatchGroup& g = _finalGroups.front();
        // As player2 with a score of 1:2, the player wins the tournament because 2 > 1.
        _isChallengeSuccess = g.player1 == _player ? g.score1 > g.score2 : g.score2 > g.score1;
    }
    _status = CSStatus::END;
    // The bracket page tests Promoted() first, so this must be false for it to show the final
    // result.
    _isPromoted = false;
}

std::vector<CSMatchGroup>* CSMatchCore::CurrentGroups() {
    switch (_status) {
        case CSStatus::QUARTERFINAL:
            return &_quarterfinalGroups;
        case CSStatus::SEMIFINAL:
            return &_semifinalGroups;
        case CSStatus::FINAL:
            return &_finalGroups;
        default:
            return nullptr;
    }
}

CSMatchGroup* CSMatchCore::MyselfGroup() {
    std::vector<CSMatchGroup>* groups = CurrentGroups();
    if (!groups) return nullptr;
    for (CSMatchGroup& g : *groups)
        if (g.Has(_player)) return &g;
    return nullptr;
}

PlayerInfo* CSMatchCore::Competitor() {
    CSMatchGroup* g = MyselfGroup();
    if (!g) return nullptr;
    return g->player1 == _player ? g->player2 : g->player1;
}

void CSMatchCore::PlayPairing(CSMatchGroup& g) {
    while (!g.Decided()) {
        // Range leaves out its upper bound, so this is 1 or 2 with equal chance. The loop stops at
        // the second set won, giving 2:0, 2:1, 1:2 or 0:2.
        if (eng::Random::Range(1, 3) == 1)
            ++g.score1;
        else
            ++g.score2;
    }
}

void CSMatchCore::DoAI() {
    CSMatchGroup* mine = MyselfGroup();
    if (!mine) return;
    std::vector<CSMatchGroup>* groups = nullptr;
    if (_status == CSStatus::QUARTERFINAL)
        groups = &_quarterfinalGroups;
    else if (_status == CSStatus::SEMIFINAL)
        groups = &_semifinalGroups;
    // The final has no pairing besides the player's, so there is nothing to draw.
    if (!groups) return;
    for (CSMatchGroup& g : *groups)
        if (&g != mine) PlayPairing(g);  // a decided pairing is left as it stands
}

void CSMatchCore::RecordMatch(int playerSets, int competitorSets) {
    CSMatchGroup* g = MyselfGroup();
    if (!g) return;
    // Scores follow the places in the pairing: a 2:1 win for the player as player2 is stored as
    // score1 = 1, score2 = 2.
    if (g->player1 == _player) {
        g->score1 = playerSets;
        g->score2 = competitorSets;
    } else {
        g->score2 = playerSets;
        g->score1 = competitorSets;
    }
}

bool CSMatchCore::Forfeit(int playerSetsWon) {
    CSMatchGroup* g = MyselfGroup();
    if (!g || g->Decided()) return false;
    // The clamp keeps a forfeit a loss: even a count of 2 is recorded as 1 against 2.
    RecordMatch(std::clamp(playerSetsWon, 0, 1), 2);
    DoGroup();
    return true;
}

bool CSMatchCore::TakeEntryFee(int venue) {
    // The first call fixes the venue; later calls leave _venue as it is.
    if (_feeTaken) return false;
    _feeTaken = true;
    _venue = venue;
    return true;
}

bool CSMatchCore::TakePrize() {
    // Asking before the end is refused without using up the one payment.
    if (_prizePaid || _status != CSStatus::END) return false;
    _prizePaid = true;
    return true;
}

}  // namespace swish
