/*
 * Plays the timed wager match, pays the pot and then animates the result. ClassicModelController
 * decides the winner in OnGameOver(), credits the coins and opens the score panel.
 * ClassicOverPanel reads the scores and the winner from the current controller when it is enabled,
 * then counts the pot across in RefreshGold() without touching the player's balance. Both sides
 * get the amount from CurrentPrize(), so the payment and the display use the same lookup.
 */
#include "versus/classic_model_controller.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/scene/particles.h"
#include "platform/store/store.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "services/sound_controller.h"
#include "shooting/effects.h"
#include "state/global_data.h"

namespace swish {

namespace {
// Scene numbers start at one and prize indexes at zero, so scene 3 reads prize 2. Without global
// data the pot is 0.
int CurrentPrize() {
    GlobalData* gd = GlobalData::share.get();
    return gd ? gd->GetClassicPrize(gd->GameSceneID() - 1) : 0;
}
}  // namespace

// ---- the match ----------------------------------------------------------------------

void ClassicModelController::Start() {
    GameController::Start();
    _gameModel = GameModel::TIME;
    CreateShooters();
    // The venue's match length is set before InitData() and Play() run.
    if (GlobalData::share) _gameTime = GlobalData::share->GetCurrentClassicGameTime();
    InitData();
    Play();
}

void ClassicModelController::OnGameOver() {
    // The comparison is strict: at 15 to 15 the player has not won and no pot is paid.
    _isPlayerWin = _player.Score() > _competitor.Score();
    // prizePaid_ limits the payment to one per controller, even if this method runs again.
    if (_isPlayerWin && !prizePaid_ && GlobalData::share) {
        // The pot is the player's as soon as the match is decided: written before
        // any screen shows it, in one transaction.
        eng::PrefsTransaction tx;
        GlobalData::share->AddUserMoney(MoneyType::Coin, CurrentPrize());
        prizePaid_ = true;
    }
    // Comes after the payment on purpose: a scene without a score panel still credits the winner.
    if (!_scorePanel) return;
    if (auto* sp = _scorePanel->GetComponent<ScorePanel>())
        sp->SetScore(_player.Score(), _competitor.Score());
    if (_menuManager) _menuManager->OpenPanel(_scorePanel.get());
}

// ---- the result panel ------------------------------------------------------------------

void ClassicOverPanel::SetPlayerFee(int v) {
    // Stored as given; RefreshGold() clamps the value before passing it in.
    _playerFee = v;
    if (_player._feeText) _player._feeText->text = FormatMoney(v);
}

void ClassicOverPanel::SetCompetitorFee(int v) {
    _competitorFee = v;
    if (_competitor._feeText) _competitor._feeText->text = FormatMoney(v);
}

void ClassicOverPanel::SetPrizeCount(int v) {
    // The last step may take more than is left; the clamp brings the counter to the exact 0 that
    // RefreshGold() tests for.
    _prizeCount = std::max(v, 0);
    if (_prizeText) _prizeText->text = FormatMoney(_prizeCount);
}

void ClassicOverPanel::BackToMainMenu() {
    if (GameSceneManager::share) GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
}

// Goes back to venue selection instead of restarting the scene, so another match passes through
// the fee step again.
void ClassicOverPanel::Replay() {
    if (GameSceneManager::share)
        GameSceneManager::share->GotoMainMenuScene(MenuType::ClassicSelect);
}

void ClassicOverPanel::OnEnable() {
    // Under any other kind of controller the cast gives null and the panel keeps its present
    // contents.
    auto* c = dynamic_cast<ClassicModelController*>(GameController::share.get());
    if (!c) return;
    if (_player._scoreText) _player._scoreText->text = std::to_string(c->_player.Score());
    if (_competitor._scoreText)
        _competitor._scoreText->text = std::to_string(c->_competitor.Score());
    if (_prizeText) _prizeText->gameObject()->SetActive(true);
    SetPlayerFee(0);
    SetCompetitorFee(0);
    // Each opening starts the display from the full pot and two empty sides, whatever an earlier
    // count left behind.
    SetPrizeCount(CurrentPrize());

    const bool won = c->IsPlayerWin();
    if (GameSoundController* s = GameSoundController::share.get())
        won ? s->PlayVictory() : s->PlayDefeat();
    if (_titleImage) _titleImage->sprite = won ? _victorySprite : _defeatSprite;
    // The references map winner and loser onto the two fixed sides, so the styling below is
    // written once for either outcome.
    OverInfo& winner = won ? _player : _competitor;
    OverInfo& loser = won ? _competitor : _player;
    if (winner._cupImage) winner._cupImage->sprite = _winCupSprite;
    if (loser._cupImage) loser._cupImage->sprite = _defeatCupSprite;
    if (winner._scoreText) winner._scoreText->color = _winColor;
    // The loser's colour is set explicitly, because that side may still carry the winner's colour
    // from an earlier showing.
    if (loser._scoreText) loser._scoreText->color = eng::Color::White();
    for (OverInfo* side : {&winner, &loser}) {
        const bool on = side == &winner;
        if (side->_winTag) side->_winTag->gameObject()->SetActive(on);
        if (side->_winRect) side->_winRect->gameObject()->SetActive(on);
        // Stopping the loser's effect matters for the same reason: it may still be running from
        // before.
        if (side->_particle) on ? side->_particle->Play() : side->_particle->Stop();
    }
    eng::StartCoroutine(this, RefreshGold(won));
    if (_titleImage) _titleImage->SetNativeSize();
}

eng::Routine ClassicOverPanel::RefreshGold(bool playerWon) {
    co_await eng::WaitForSeconds(1.f);
    // A lost match is animated too, with the pot flowing to the competitor's counter.
    OverInfo& winner = playerWon ? _player : _competitor;
    if (_prizeEffect) _prizeEffect->Play();
    if (winner._goldEffect) winner._goldEffect->Play();
    const int target = CurrentPrize();
    // At least one coin a step, so a pot under 44 still finishes counting.
    const int step = std::max(1, target / 44);
    for (;;) {
        int fee = playerWon ? PlayerFee() : CompetitorFee();
        // Both counters must be done. For a pot of 95 the step is 2: after 47 updates the winner
        // shows 94 and the pot 1, and the 48th clamps them to 95 and 0. The next pass hides the
        // pot's text and ends.
        if (fee >= std::max(target, 0) && PrizeCount() == 0) {
            if (_prizeText) _prizeText->gameObject()->SetActive(false);
            co_return;
        }
        int next = std::clamp(fee + step, 0, std::max(target, 0));
        playerWon ? SetPlayerFee(next) : SetCompetitorFee(next);
        SetPrizeCount(PrizeCount() - step);
        co_await eng::WaitForSeconds(0.05f);
    }
}

}  // namespace swish
