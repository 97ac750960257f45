/*
 * Stages a wager from opponent search to venue loading. CircularRolling runs the search on a timer
 * and signals its end through matchOver, which MatchTimer() in ClassicMatchPanel waits for.
 * MatchTimer() then starts RefreshGold() beside itself to animate the stakes, and afterwards takes
 * the real fee and requests the scene. The animation changes only the panel's counters; the
 * player's coins change in MatchTimer() alone. Disabling either component stops its own
 * coroutines.
 */
#include "versus/classic_match_panel.h"

#include <algorithm>
#include <string>

#include "platform/core/time.h"
#include "platform/scene/particles.h"
#include "platform/store/store.h"
#include "services/scene_flow.h"
#include "services/sound_controller.h"
#include "state/global_data.h"
#include "state/types.h"

namespace swish {

// ---- the search ---------------------------------------------------------------------

void CircularRolling::OnEnable() {
    // Cleared on each opening, because a value left from an earlier search would let MatchTimer()
    // pass its wait at once.
    matchOver = false;
    if (scrollView) {
        scrollView->gameObject()->SetActive(true);
        scrollView->verticalNormalizedPosition = 1.f;
    }
    if (defaultHead) defaultHead->gameObject()->SetActive(false);
    StartRolling();
}

void CircularRolling::OnDisable() {
    StopAllCoroutines();
}

void CircularRolling::StartRolling() {
    // Must be set before the coroutines start: PlaySearchingAudio() loops only while it is true.
    isRolling = true;
    if (scrollView) scrollView->verticalNormalizedPosition = 1.f;
    eng::StartCoroutine(this, Timer());
    eng::StartCoroutine(this, PlaySearchingAudio());
}

void CircularRolling::StopRolling() {
    isRolling = false;
    if (scrollView) scrollView->verticalNormalizedPosition = 1.f;
}

void CircularRolling::Update() {
    if (!isRolling || !scrollView) return;
    // Jumps back to the top once the bottom is reached, which makes the list look endless. At 1.5
    // positions per second one pass takes about two thirds of a second.
    if (scrollView->verticalNormalizedPosition <= 0.f) scrollView->verticalNormalizedPosition = 1.f;
    scrollView->verticalNormalizedPosition -= damp * eng::Time::deltaTime;
}

eng::Routine CircularRolling::PlaySearchingAudio() {
    while (isRolling) {
        if (GameSoundController::share) GameSoundController::share->PlayFinding(2);
        co_await eng::WaitForSeconds(0.43f);
    }
}

eng::Routine CircularRolling::Timer() {
    co_await eng::WaitForSeconds(3.f * eng::Time::timeScale);
    if (GameSoundController::share) GameSoundController::share->PlayFinding(1);
    // Clearing isRolling here ends both the scrolling in Update() and, at its next check, the
    // sound loop.
    StopRolling();
    if (scrollView) scrollView->gameObject()->SetActive(false);
    if (defaultHead) defaultHead->gameObject()->SetActive(true);
    if (matchEffect) matchEffect->Play();
    matchOver = true;
}

// ---- the match panel ---------------------------------------------------------------------

void ClassicMatchPanel::SetPlayerFee(int v) {
    // RefreshGold() subtracts whole steps and may pass zero: a fee of 75 drops by 2 down to 1,
    // then to -1. Clamping makes that 0, the value its end test looks for.
    _playerFee = std::max(v, 0);
    if (_playerFeeText) _playerFeeText->text = FormatMoney(_playerFee);
}

void ClassicMatchPanel::SetCompetitorFee(int v) {
    _competitorFee = std::max(v, 0);
    if (_competitorFeeText) _competitorFeeText->text = FormatMoney(_competitorFee);
}

void ClassicMatchPanel::SetPrizeCount(int v) {
    _prizeCount = v;
    if (_prizeCountText) _prizeCountText->text = FormatMoney(v);
}

void ClassicMatchPanel::SetIndex(int index) {
    // A second selection (a double tap) restarts the timeline rather than running
    // a second one beside it, which would take the fee twice.
    StopAllCoroutines();
    feeTaken_ = false;
    // Stored one-based to match the scene names; fee and prize lookups subtract one again.
    _index = index + 1;
    if (_titleImage && index >= 0 && index < static_cast<int>(_titleSprites.size())) {
        _titleImage->sprite = _titleSprites[static_cast<size_t>(index)];
        _titleImage->SetNativeSize();
    }
    int fee = GlobalData::share ? GlobalData::share->GetClassicEntryFee(index) : 0;
    SetPlayerFee(fee);
    SetCompetitorFee(fee);
    SetPrizeCount(0);
    if (_returnButton) _returnButton->SetActive(true);
    if (_goldImage) _goldImage->SetActive(true);
    eng::StartCoroutine(this, MatchTimer());
}

void ClassicMatchPanel::OnDisable() {
    StopAllCoroutines();
}

eng::Routine ClassicMatchPanel::MatchTimer() {
    if (GameBMGController::share) GameBMGController::share->PlaySearching();
    {
        eng::Handle<CircularRolling> m = _competitorMatcher;
        // A matcher that no longer exists also ends the wait, so the panel cannot hang on it.
        eng::WaitUntil found([m] { return !m || m->matchOver; });
        co_await found;
    }
    if (_returnButton) _returnButton->SetActive(false);
    co_await eng::WaitForSeconds(0.5f);
    if (_goldImage) _goldImage->SetActive(false);
    if (_particle) _particle->Play();
    // Runs alongside the 2.2 second wait below. With a fee of 360 and a pot of 720 the steps are
    // 10 and 16: the stakes empty in 36 updates and the pot fills in 45, at 0.05 seconds apart.
    eng::StartCoroutine(this, RefreshGold());
    co_await eng::WaitForSeconds(2.2f);
    if (_goldImage) _goldImage->SetActive(true);
    co_await eng::WaitForSeconds(1.f);

    GlobalData* gd = GlobalData::share.get();
    if (!gd || feeTaken_) co_return;
    // Scene number and play mode are set before loading, since the match finds its prize through
    // the scene number.
    gd->SetGameSceneID(_index);
    gd->_playModel = ControllerMode::Classic;
    {
        // The inner block ends the transaction's lifetime before the scene is requested.
        eng::PrefsTransaction tx;
        gd->AddUserMoney(MoneyType::Coin, -gd->GetClassicEntryFee(_index - 1));
    }
    feeTaken_ = true;
    // Venue index 2 was stored as 3 and loads "S3".
    if (GameSceneManager::share) GameSceneManager::share->Loading("S" + std::to_string(_index));
    if (GameBMGController::share) GameBMGController::share->PlayOutGame();
}

eng::Routine ClassicMatchPanel::RefreshGold() {
    GlobalData* gd = GlobalData::share.get();
    const int fee = gd ? gd->GetClassicEntryFee(_index - 1) : 0;
    const int target = gd ? gd->GetClassicPrize(_index - 1) : 0;
    // At least one coin a step: with a fee under 36 or a pot under 44 the
    // integer steps would be 0 and the counters would never finish.
    const int stakeStep = std::max(1, fee / 36);
    const int potStep = std::max(1, target / 44);
    for (;;) {
        // Stakes and pot move by different steps and finish at different times, so the loop waits
        // for all three counters.
        if (PlayerFee() == 0 && CompetitorFee() == 0 && PrizeCount() == std::max(target, 0))
            co_return;
        SetPlayerFee(PlayerFee() - stakeStep);
        SetCompetitorFee(CompetitorFee() - stakeStep);
        // The clamp makes the last step land exactly on the target: with 95 and a step of 2, 94
        // goes to 95 rather than 96, so the equality test can succeed.
        SetPrizeCount(std::clamp(PrizeCount() + potStep, 0, std::max(target, 0)));
        co_await eng::WaitForSeconds(0.05f);
    }
}

}  // namespace swish
