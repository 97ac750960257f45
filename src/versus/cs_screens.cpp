#include "versus/cs_screens.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/store.h"
#include "services/dialogs.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "services/sound_controller.h"
#include "state/global_data.h"
#include "versus/cs_match_core.h"

namespace swish {

// ---- the tournament page --------------------------------------------------------------

void CSPanelManager::OnEnable() {
    if (!_panelManager) return;
    CSMatchCore* core = CSMatchCore::Live();
    if (!core)
        _panelManager->OpenPanel(_searchPanel.get());
    else if (core->Status() != CSStatus::NONE)
        _panelManager->OpenPanel(_matchPanel.get());
}

// ---- the opponent search --------------------------------------------------------------

void CSMatchStart::OnEnable() {
    GlobalData* gd = GlobalData::share.get();
    if (!gd) return;
    // A search always starts a tournament of its own: one left behind (its removal
    // was asked for, or it was never finished) must not stay beside the new one.
    if (CSMatchCore::Live()) gd->RemoveCSMatchCore();
    gd->AddCSMatchCore();
    searching_ = true;
    eng::StartCoroutine(this, Timer());
    if (GameSoundController::share) GameSoundController::share->PlayFinding(0);
    if (GameBMGController::share) GameBMGController::share->PlaySearching();
}

eng::Routine CSMatchStart::Timer() {
    co_await eng::WaitForSeconds(3.f * eng::Time::timeScale);
    eng::StartCoroutine(this, WaitMatch());
}

eng::Routine CSMatchStart::WaitMatch() {
    // A tournament abandoned meanwhile never completes its draw here: no fee, no bracket.
    co_await eng::WaitUntil(
        [] { return CSMatchCore::Live() && CSMatchCore::Live()->MatchSuccess(); });
    CSMatchCore* core = CSMatchCore::Live();
    GlobalData* gd = GlobalData::share.get();
    if (!core || !gd) co_return;
    searching_ = false;
    // The fee is written before anything shows the change, once per tournament.
    if (core->TakeEntryFee(gd->GameSceneID())) {
        eng::PrefsTransaction tx;
        gd->AddUserMoney(MoneyType::Coin, -gd->GetTouramentEntryFee(gd->GameSceneID() - 1));
    }
    if (_panelManager) _panelManager->OpenPanel(_matchPanel.get());
    if (GameBMGController::share) GameBMGController::share->PlayOutGame();
}

void CSMatchStart::Return() {
    StopAllCoroutines();
    searching_ = false;
    if (GlobalData::share) GlobalData::share->RemoveCSMatchCore();
}

void CSMatchStart::OnDisable() {
    if (searching_) Return();
    StopAllCoroutines();
}

// ---- a pairing box ----------------------------------------------------------------------

void CSMathPanel::SetMatchPlayer(const CSMatchGroup& g, const std::string&) {
    if (_names.size() < 2 || _heads.size() < 2 || _medals.size() < 2) return;
    if (_names[0]) _names[0]->text = g.player1 ? g.player1->name : kUndecidedSlot;
    if (_names[1]) _names[1]->text = g.player2 ? g.player2->name : kUndecidedSlot;
    const PlayerInfo* me = CSMatchCore::Live() ? CSMatchCore::Live()->Player() : nullptr;
    for (size_t k = 0; k < 2; ++k) {
        bool mine = me && (k == 0 ? g.player1 : g.player2) == me;
        if (_names[k]) _names[k]->color = mine ? _playerNameColor : _nameColor;
        if (k < _playerRows.size() && _playerRows[k]) _playerRows[k]->gameObject()->SetActive(mine);
    }
    if (g.score1 == g.score2) return;  // not played yet
    size_t win = g.score1 > g.score2 ? 0 : 1, lose = 1 - win;
    if (_heads[win]) _heads[win]->color = eng::Color::White();
    if (_heads[lose]) _heads[lose]->color = _grayColor;
    if (_medals[win]) _medals[win]->gameObject()->SetActive(true);
    if (_medals[lose]) _medals[lose]->gameObject()->SetActive(false);
}

void CSMathPanel::OnDisable() {
    for (auto& n : _names)
        if (n) n->text = kUndecidedSlot;
    for (auto& h : _heads)
        if (h) h->color = eng::Color::White();
    for (auto& m : _medals)
        if (m) m->gameObject()->SetActive(false);
    for (auto& n : _names)
        if (n) n->color = _nameColor;
    for (auto& r : _playerRows)
        if (r) r->gameObject()->SetActive(false);
}

int CSMathPanel::PlayerRow() const {
    for (size_t k = 0; k < _playerRows.size(); ++k)
        if (_playerRows[k] && _playerRows[k]->gameObject()->activeSelf())
            return static_cast<int>(k);
    return -1;
}

// ---- the bracket ---------------------------------------------------------------------------

namespace {
void Fill(std::vector<eng::Handle<CSMathPanel>>& boxes, const std::vector<CSMatchGroup>& groups) {
    for (size_t i = 0; i < groups.size() && i < boxes.size(); ++i)
        if (boxes[i]) boxes[i]->SetMatchPlayer(groups[i]);
}

// Keeps a notice out of sight and out of reach (taps, back key) until it is shown.
void HideNotice(TextDialogPanel* d, bool hidden) {
    auto* cg = d->GetComponent<eng::CanvasGroup>();
    if (!cg) cg = d->gameObject()->AddComponent<eng::CanvasGroup>();
    cg->alpha = hidden ? 0.f : cg->alpha;
    cg->blocksRaycasts = cg->interactable = !hidden;
    if (auto* layer = d->GetComponent<eng::Layer>()) layer->setEnabled(!hidden);
}
}  // namespace

void CSMathLayer::OnEnable() {
    CSMatchCore* core = CSMatchCore::Live();
    if (!core) return;
    dialog = ShowTextDialog(_dialogPrefab, transform(), "");
    // The bracket is seen on its own first; the notice's text is set now all the same.
    if (dialog) HideNotice(dialog.get(), true);
    Fill(_panels1, core->QuarterfinalGroups());
    Fill(_panels2, core->SemifinalGroups());
    Fill(_panels3, core->FinalGroups());

    GlobalData* gd = GlobalData::share.get();
    // The prize is that of the venue the fee was paid for.
    int venue = (core->Venue() ? core->Venue() : gd ? gd->GameSceneID() : 1) - 1;
    std::string text;
    bool handOver = false;
    if (core->Promoted()) {
        // The stage about to be played, by its name.
        switch (core->Status()) {
            case CSStatus::QUARTERFINAL:
                eng::Log::Info("tournament: the quarter-final begins");
                text = "The Quarter-Final will begin!";
                break;
            case CSStatus::SEMIFINAL:
                eng::Log::Info("tournament: through to the semi-final");
                text = "Congratulations! The Semi-Final will begin!";
                break;
            default:
                eng::Log::Info("tournament: through to the final");
                text = "Congratulations! The Final will begin!";
                break;
        }
        handOver = true;
    } else if (core->Status() != CSStatus::END) {
        eng::Log::Info("tournament: knocked out");
        text = "You lose! Try again win the reward!";
    } else {
        bool champion = core->ChallengeSuccess();
        eng::Log::Info(champion ? "tournament: champion" : "tournament: runner-up");
        text = champion ? "Congratulations! You won the tournament!"
                        : "Congratulations! You won the runner up!";
        // Paid once per tournament, however often the bracket is shown; written
        // before the notice and the wallet show it.
        if (gd && core->TakePrize()) {
            eng::PrefsTransaction tx;
            gd->AddUserMoney(MoneyType::Coin, champion ? gd->GetTouramentPrize(venue)
                                                       : gd->GetTouramentEntryFee(venue));
        }
    }
    if (dialog) dialog->SetText(text);
    if (_returnButton) _returnButton->SetActive(!handOver);
    if (handOver) eng::StartCoroutine(this, MatchOver());
    if (dialog) eng::StartCoroutine(this, ShowDialog());

    // The heading of the player's round stands out: the last stage the player reached.
    int stage = -1;
    const std::vector<CSMatchGroup>* stages[] = {&core->QuarterfinalGroups(),
                                                 &core->SemifinalGroups(), &core->FinalGroups()};
    for (int k = 0; k < 3; ++k)
        for (const CSMatchGroup& g : *stages[k])
            if (g.Has(core->Player())) stage = k;
    for (size_t i = 0; i < _stageTitles.size(); ++i)
        if (_stageTitles[i])
            _stageTitles[i]->color =
                static_cast<int>(i) == stage ? _currentStageColor : _stageColor;
}

eng::Routine CSMathLayer::ShowDialog() {
    co_await eng::WaitForSeconds(_dialogDelay * eng::Time::timeScale);
    if (!dialog) co_return;
    HideNotice(dialog.get(), false);
    for (float t = 0.f; dialog && t < _dialogFade; t += eng::Time::unscaledDeltaTime) {
        dialog->GetComponent<eng::CanvasGroup>()->alpha = t / _dialogFade;
        co_await eng::NextFrame();
    }
    if (dialog) dialog->GetComponent<eng::CanvasGroup>()->alpha = 1.f;
}

eng::Routine CSMathLayer::MatchOver() {
    co_await eng::WaitForSeconds(3.f * eng::Time::timeScale);
    CSMatchCore* core = CSMatchCore::Live();
    GlobalData* gd = GlobalData::share.get();
    if (!core || !gd || !core->MyselfGroup()) co_return;
    core->DoAI();
    // Back at the tournament's own venue, even when another venue card led here.
    if (core->Venue()) gd->SetGameSceneID(core->Venue());
    gd->_playModel = ControllerMode::Tourament;
    if (GameSceneManager::share)
        GameSceneManager::share->Loading("S" + std::to_string(gd->GameSceneID()));
}

void CSMathLayer::ReturnBtonCallback() {
    StopAllCoroutines();
    if (GlobalData::share) GlobalData::share->RemoveCSMatchCore();
}

}  // namespace swish
