/*
 * Keeps a shooter's match numbers and mirrors them onto the widgets and the shooter. The setters
 * here store the value before they touch any widget, so what is shown follows what is recorded.
 * The ball calls pass straight on to the shooter and do nothing without one.
 */
#include "rules/game_player.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "rules/energy_bar.h"
#include "shooting/shoot_base.h"

namespace swish {

// The widgets come from the scene; a record without them (a headless test,
// a scene that leaves one out) still keeps its numbers.

void GamePlayer::SetScore(int v) {
    _score = v;
    if (scoreText) scoreText->text = std::to_string(v);
}

void GamePlayer::SetScoreFactor(int v) {
    _scoreFactor = v;
    if (!energyBar) return;
    std::string text = "X";
    text += std::to_string(v);
    energyBar->SetText(text);
}

void GamePlayer::SetEnergy(float v) {
    // NaN is turned into 0 first, because comparisons with it are false and clamp would let it
    // through. A value of 120 is stored as 100 and -3 as 0, so callers can test for exactly 0 or
    // 100.
    _energy = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 100.f);
    if (energyBar) energyBar->SetProgress(_energy / 100.f);
}

void GamePlayer::SetEnergyBonus(bool v) {
    _energyBonus = v;
    if (shootor) shootor->SetBallFire(v);
    if (energyBar) energyBar->SetStatus(v);
}

int GamePlayer::HoopBonusCount() const {
    return std::accumulate(hoopBonus.begin(), hoopBonus.end(), 0);
}

void GamePlayer::InitBall() {
    if (shootor) shootor->Init();
}

void GamePlayer::ResetBallPos() {
    if (shootor) shootor->ResetPos();
}

void GamePlayer::ResetBallPos(ShootPoint pos, PositionDirection dir) {
    if (shootor) shootor->ResetPos(pos, dir);
}

void GamePlayer::ResetBallPos(ShootPoint pos) {
    if (!shootor) return;
    shootor->ResetPos(pos, shootor->SType() == ShootorType::PLAYER ? PositionDirection::RIGHT
                                                                   : PositionDirection::LEFT);
}

// Goes through the setters so that the gauge, the factor text and the ball's fire return to their
// start state too.
void GamePlayer::Reset() {
    SetScore(0);
    SetScoreFactor(1);
    SetEnergy(0.f);
    SetEnergyBonus(false);
    _shots = _goals = _clearGoals = _hoopGoals = _maxCombs = _clearCombs = 0;
    std::fill(hoopBonus.begin(), hoopBonus.end(), 0);
    ClearBalls();
}

void GamePlayer::ClearBalls() {
    if (shootor) shootor->ClearBalls();
}

}  // namespace swish
