/*
 * Runs a tournament match as a chain in which each step starts the next. Start() prepares both
 * sides and enters NextRound(), which advances the set number and opens the intro panel.
 * OnGameOver() records the finished set and sends the cup off; the end of that flight leads
 * through ActionComplete() to RoundOver(), which either returns to NextRound() or opens the final
 * layer. The set number, the recorded scores and the win counters link these steps, so a score
 * must be stored before the winner's slot is looked up.
 */
#include "versus/championships_controller.h"

#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "services/panel_manager.h"
#include "services/sound_controller.h"
#include "state/global_data.h"
#include "versus/cs_match_core.h"

namespace swish {

void ChampionshipsController::SetRound(int round) {
    _round = round;
    if (_roundText) _roundText->text = "SET " + std::to_string(round);
}

void ChampionshipsController::Start() {
    GameController::Start();
    _gameModel = GameModel::TIME;
    CreateShooters();
    if (GlobalData::share) _gameTime = GlobalData::share->GetCurrentTouramentGameTime();
    // The names come from the live tournament core; without one, or without a side in it, the
    // labels keep the text they have.
    if (CSMatchCore* core = CSMatchCore::Live()) {
        if (_player.nameText && core->Player()) _player.nameText->text = core->Player()->name;
        if (_competitor.nameText && core->Competitor())
            _competitor.nameText->text = core->Competitor()->name;
    }
    NextRound();
}

void ChampionshipsController::NextRound() {
    // _round starts at 0, so the first call from Start() makes it set 1. Code that indexes by set
    // subtracts one again.
    SetRound(Round() + 1);
    InitData();
    if (_menuManager) _menuManager->OpenPanel(_roundPanel.get());
}

void ChampionshipsController::OnGoal(GoalType type, GamePlayer& player) {
    MultiModelController::OnGoal(type, player);
}

// Chooses the side from the recorded score, not from the live players, so OnGameOver() must have
// range-checked the round and stored its result first. Returns null when that side has fewer slots
// than sets played, which both callers handle.
eng::Image* ChampionshipsController::WinnerSlot() const {
    size_t k = static_cast<size_t>(Round() - 1);
    const ScoreSet& s = _scoreSets[k];
    const auto& slots = s._playerScore > s._competitorScore ? _playerCups : _competitorCups;
    return k < slots.size() ? slots[k].get() : nullptr;
}

void ChampionshipsController::OnGameOver() {
    size_t k = static_cast<size_t>(Round() - 1);
    // With round 0 the subtraction wraps to a huge unsigned value, so this one test rejects both a
    // set that has not begun and a fourth one.
    if (k >= _scoreSets.size()) return;
    _scoreSets[k] = ScoreSet(_player.Score(), _competitor.Score());
    // An equal score counts for the competitor, and WinnerSlot() compares the same way. Change
    // both together, or the cup would land on the side that did not get the win.
    if (_player.Score() > _competitor.Score())
        ++_playerWinTimes;
    else
        ++_competitorWinTimes;
    CupAction(WinnerSlot());
}

void ChampionshipsController::CupAction(eng::Image* target) {
    eng::Image* cup = _actionCup.get();
    auto* cupRt = cup ? cup->GetComponent<eng::RectTransform>() : nullptr;
    auto* targetRt = target ? target->GetComponent<eng::RectTransform>() : nullptr;
    // Without a cup or a slot the flight is skipped, but the match still has to move on, so the
    // completion step runs directly.
    if (!cupRt || !targetRt) {
        ActionComplete();
        return;
    }
    // The previous flight left the cup at a slot and at the slot's scale, so position, scale and
    // rotation start afresh for each set.
    cupRt->anchoredPosition = {0, 0};
    cup->transform()->setLocalScale(eng::Vec3(0.f));
    cup->transform()->setLocalEulerAngles(eng::Vec3(0.f));
    cup->gameObject()->SetActive(true);
    // The slot's place in the cup's parent: the cup sits at its parent's centre.
    eng::Vec4 parent = eng::Vec4(0, 0, eng::Canvas::Size().x, eng::Canvas::Size().y);
    if (auto* p = cup->transform()->parent())
        if (auto* prt = p->gameObject()->GetComponent<eng::RectTransform>())
            parent = prt->CanvasRect();
    eng::Vec4 slot = targetRt->CanvasRect();
    // Subtracts centre from centre. A slot at x 100 with width 50 has its centre at 125; in a
    // parent at x 0 with width 400 the centre is 200, so the cup travels to x -75.
    eng::Vec2 to = eng::Vec2(slot.x + slot.z / 2, slot.y + slot.w / 2) -
                   eng::Vec2(parent.x + parent.z / 2, parent.y + parent.w / 2);
    if (_cupEffect)
        if (auto* ert = _cupEffect->GetComponent<eng::RectTransform>()) ert->anchoredPosition = to;
    cup->color.a = 0.1f;
    eng::Vec2 size = cupRt->sizeDelta, tsize = targetRt->sizeDelta;
    // Shrinks the cup to the slot's size: a 200 wide cup and a 50 wide slot give 0.25. A cup
    // without a positive size keeps scale 1 on that axis, which avoids dividing by zero.
    eng::Vec3 endScale(size.x > 0 ? tsize.x / size.x : 1.f, size.y > 0 ? tsize.y / size.y : 1.f,
                       1.f);
    using eng::Ease;
    using eng::Tweens;
    eng::Transform* t = cup->transform();
    eng::Sequence s = Tweens::NewSequence();
    // Joined tweens run beside the appended one before them, so the stages last 0.3, 0.7, 0.3,
    // 0.15 and 0.15 seconds, 1.6 in total: pop up, hold at the centre, fly, tilt and straighten.
    s.Append(Tweens::Scale(t, 0.8f, 0.3f).SetEase(Ease::OutBack))
        .Join(Tweens::Fade(cup, 1.f, 0.3f).SetEase(Ease::InQuad))
        .Append(Tweens::AnchorPos(cupRt, {0, 0}, 0.7f).SetEase(Ease::OutQuad))
        .Join(Tweens::Scale(t, 1.f, 0.7f).SetEase(Ease::OutQuad))
        .Append(Tweens::AnchorPos(cupRt, to, 0.3f).SetEase(Ease::InQuad))
        .Join(Tweens::Scale(t, endScale, 0.3f).SetEase(Ease::InQuad))
        .Append(Tweens::LocalRotate(t, eng::Vec3(0, 0, -30), 0.15f).SetEase(Ease::Linear))
        .Append(Tweens::LocalRotate(t, eng::Vec3(0, 0, 0), 0.15f).SetEase(Ease::Linear))
        .SetLink(this)
        .OnComplete([this] { ActionComplete(); });
}

void ChampionshipsController::ActionComplete() {
    if (_actionCup) _actionCup->gameObject()->SetActive(false);
    if (_cupEffect) _cupEffect->Play();
    // The slot's picture changes as the flying cup is hidden, so the cup appears to settle there.
    if (eng::Image* slot = WinnerSlot()) slot->sprite = _winCup;
    eng::StartCoroutine(this, RoundOver());
}

eng::Routine ChampionshipsController::RoundOver() {
    co_await eng::WaitForSeconds(1.f);
    // Every recorded set adds one win to one side, so after three sets somebody has two and
    // NextRound() is not reached for a fourth.
    if (_playerWinTimes >= 2 || _competitorWinTimes >= 2) {
        eng::Log::Info("tournament match over");
        GameController::EventGameStart.Raise(false);
        if (_playerWinTimes >= 2) {
            if (GameSoundController::share) GameSoundController::share->PlayVictory();
            _isPlayerWin = true;
        } else if (GameSoundController::share) {
            GameSoundController::share->PlayDefeat();
        }
        if (_menuManager) _menuManager->OpenPanel(_overPanel.get());
    } else {
        eng::Log::Info("next set");
        if (GameSoundController::share) GameSoundController::share->PlayRest();
        NextRound();
    }
}

}  // namespace swish
