/*
 * Drives the panels that interrupt or close a single-player game. Each one refreshes itself in
 * OnEnable from the mode controller, its GamePlayer and the saved record in GlobalData, so every
 * opening shows current numbers. The buttons pass the player's choice back: the offer leads to
 * Relive, a video or GameOver, the pause screen to Resume, and the result screens to StartGame or
 * the main menu. The offer accepts one final answer, guarded by answered_ and awaitingVideo_.
 */
#include "rules/single_screens.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "rules/single_model_controller.h"
#include "services/ad_manager.h"
#include "services/dialogs.h"
#include "services/game_sdk_manager.h"
#include "services/interruption.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "state/global_data.h"

namespace swish {

eng::Handle<SingleExtraUIManager> SingleExtraUIManager::share;

namespace {
// Null when there is no controller or when it is not a single-player one, so callers test the
// result.
SingleModelController* Current() {
    return dynamic_cast<SingleModelController*>(GameController::share.get());
}

// A label or image the scene does not assign is skipped, which lets screens share this code with
// fewer widgets.
void Show(const eng::Handle<eng::Text>& t, const std::string& s) {
    if (t) t->text = s;
}
void Toggle(const eng::Handle<eng::Image>& i, bool on) {
    if (i) i->gameObject()->SetActive(on);
}

void GoHome() {
    if (GameSceneManager::share) GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
}
}  // namespace

// 2 goals from 3 throws give 66, not 67. The guard also keeps a game without throws from dividing
// by zero.
int SuccessRate(int goals, int shots) {
    if (shots <= 0) return 0;
    return static_cast<int>(static_cast<float>(goals) * 100.f / static_cast<float>(shots));
}

// The order is fixed: score, record, shots, goals, clear goals, success rate, hoop goals, best
// combo. Fill matches lines to labels by index, so a change here must be matched in each scene's
// _infoTexts.
std::array<std::string, 8> StatisticsTexts(const SingleModelController& c) {
    const GamePlayer& p = c._player;
    int record = GlobalData::share ? GlobalData::share->GetSingleRecord(c._singleType) : 0;
    return {std::to_string(p.Score()), std::to_string(record), std::to_string(p.Shots()),
            std::to_string(p.Goals()), std::to_string(p.ClearGoals()),
            std::to_string(SuccessRate(p.Goals(), p.Shots())) + "%",
            // Not the score a second time: the goals banked off the backboard.
            std::to_string(p.HoopGoals()), std::to_string(p.MaxCombs())};
}

// Stops at the shorter of the two lists, so a screen with fewer than eight labels shows only the
// first lines.
static void Fill(const std::vector<eng::Handle<eng::Text>>& texts, const SingleModelController& c) {
    auto lines = StatisticsTexts(c);
    for (size_t i = 0; i < texts.size() && i < lines.size(); ++i) Show(texts[i], lines[i]);
}

// ---- the offer ------------------------------------------------------------------

void SingleExtraUIManager::Awake() {
    // The panels are found by object name, so renaming one in the scene breaks its link. Whatever
    // is not found leaves its handle as it was, and Use tests the handles before opening the shop.
    eng::GameObject* canvas = eng::GameObject::FindWithTag("Canvas");
    if (!canvas) return;
    if (auto* m = canvas->transform()->Find("MenuManager"))
        _menuMgr = m->gameObject()->GetComponent<PanelManager>();
    if (auto* shop = canvas->transform()->Find("Shop")) {
        _shopMenu = shop->gameObject()->GetComponent<eng::Animator>();
        if (auto* spm = shop->Find("ShopPanelManager"))
            _shopPanelMgr = spm->gameObject()->GetComponent<PanelManager>();
        if (auto* cash = shop->Find("Panel_Cash"))
            _cashPanel = cash->gameObject()->GetComponent<eng::Animator>();
    }
}

void SingleExtraUIManager::OnEnable() {
    // The same component serves every offer, so the answer to the last one must be cleared before
    // the buttons and the countdown work again.
    answered_ = awaitingVideo_ = false;
    Listen(GameSDKManager::EventVideoReliveAnswer,
           [this](bool relived) { VideoAnswered(relived); });
    GameSDKManager::CheckHasVideo();
    SingleModelController* c = Current();
    bool time = c && c->_gameModel == GameModel::TIME;
    Show(_titleText, time ? "Extra Time" : "Extra Ball");
    Show(_extraText, time ? "+" + std::to_string(_extraTime) + " Sec"
                          : "+" + std::to_string(_extraBall) + " Ball");
    // Both sprites must be present, as the index is 0 for time and 1 for balls.
    if (_extraImage && _sprites.size() >= 2) {
        _extraImage->sprite = _sprites[time ? 0 : 1];
        _extraImage->SetNativeSize();
    }
    Show(_costText, std::to_string(_extraCost));
    _updateTime = _stayTime;
    if (_progressImage) _progressImage->fillAmount = 1.f;
    bool video = GameSDKManager::share && GameSDKManager::share->hasVideo;
    // The free video or the price, never both on the button.
    Toggle(_videoImage, video);
    Toggle(_useImage, !video);
    Toggle(_costBg, !video);
    if (_costText) _costText->gameObject()->SetActive(!video);
}

// Answers that arrive while this offer waits for none are ignored. A successful one only closes
// the offer to further input; Relive is not called from here.
void SingleExtraUIManager::VideoAnswered(bool relived) {
    if (!awaitingVideo_) return;
    awaitingVideo_ = false;
    // No video played: the offer is the player's to answer again, its countdown going on.
    if (relived) answered_ = true;
}

// The offer declines itself once it has waited its time, with the progress
// image as the gauge; the wait stands still while the shop is open over it.
void SingleExtraUIManager::Update() {
    // A _stayTime of zero or less means no countdown, and leaving here also keeps it out of the
    // division below.
    if (_stayTime <= 0.f || answered_ || awaitingVideo_) return;
    if (_shopMenu && _shopMenu->gameObject()->activeInHierarchy()) return;
    // Nor while the player reads a notice over it.
    if (gameObject()->GetComponentInChildren<TextDialogPanel>()) return;
    // Nor does it run out while the video that would relive the game plays.
    if (AdOverlay::AnyOnScreen()) return;
    _updateTime -= eng::Time::deltaTime;
    // With _stayTime 8 and 2 seconds gone the gauge stands at 6 / 8 = 0.75. The last frame can
    // take _updateTime below zero, hence the lower bound.
    if (_progressImage) _progressImage->fillAmount = std::max(0.f, _updateTime / _stayTime);
    if (_updateTime <= 0.f) NoUse();
}

// Tries a video first, then cash, then the shop. Only the cash path finishes here; the other two
// leave answered_ false, so the offer can still be answered.
void SingleExtraUIManager::Use() {
    SingleModelController* c = Current();
    if (!c || answered_ || awaitingVideo_) return;
    int amount = c->_gameModel == GameModel::TIME ? _extraTime : _extraBall;
    if (GameSDKManager::share && GameSDKManager::share->hasVideo) {
        eng::Button::GivePressBack();  // the video covers the offer; its answer decides
        awaitingVideo_ = true;
        GameSDKManager::ShowVideo(2, amount);
        return;
    }
    GlobalData* gd = GlobalData::share.get();
    if (!gd) return;
    // Holding exactly _extraCost is enough to buy.
    if (gd->GetUserMoney(MoneyType::Cash) < _extraCost) {
        eng::Button::GivePressBack();  // the offer stays open under the shop
        if (_menuMgr && _shopMenu) {
            _menuMgr->OpenSubPanel(_shopMenu.get());
            if (_shopPanelMgr && _cashPanel) _shopPanelMgr->OpenPanel(_cashPanel.get());
        } else {
            // Until the venue carries the shop, the player is told why nothing is bought.
            ShowTextDialog(eng::Resources::Load(kTextDialogTemplate), transform(),
                           "Not enough cash: you need " + std::to_string(_extraCost) +
                               ".\nThe shop is not open yet.");
        }
        return;
    }
    // Set before the payment, so that a second press or the countdown cannot charge again or end
    // the game just continued.
    answered_ = true;
    gd->AddUserMoney(MoneyType::Cash, -_extraCost);
    c->Relive(amount);
    GameSDKManager::UmengOnEventValue("cashrevive", SingleTypeName(c->_singleType),
                                      std::to_string(_extraCost), 1);
}

// Reached from the decline button and from the countdown; answered_ lets only the first of them
// end the game.
void SingleExtraUIManager::NoUse() {
    if (answered_) return;
    answered_ = true;
    if (GameController::share) GameController::share->GameOver();
}

// ---- pause ---------------------------------------------------------------------

void SinglePauseUIManager::OnEnable() {
    // Without a single-player controller nothing is paused and no interstitial is requested.
    SingleModelController* c = Current();
    if (!c) return;
    Fill(_infoTexts, *c);
    c->Pause();
    GameSDKManager::ShowPauseInterstitial(0);
}

void SinglePauseUIManager::Continue() {
    ResumeAfterInterruption();
    if (GameController::share) GameController::share->Resume();
}

void SinglePauseUIManager::Replay() {
    ResumeAfterInterruption();
    if (!GameController::share) return;
    // OnEnable paused the game, so the pause is lifted before the new game starts.
    GameController::share->Resume();
    GameController::share->StartGame();
}

void SinglePauseUIManager::Home() {
    ResumeAfterInterruption();
    // The pause is lifted on the way to the menu too, even though this game is not played on.
    if (GameController::share) GameController::share->Resume();
    GoHome();
}

// ---- results ----------------------------------------------------------------------

void SingleGameOverUIManager::OnEnable() {
    // Kept for Replay, which uses this handle and does not look the controller up again.
    _controller = Current();
    Toggle(_highScoreTag, false);
    if (!_controller) return;
    int record =
        GlobalData::share ? GlobalData::share->GetSingleRecord(_controller->_singleType) : 0;
    int score = _controller->GetScore();
    // ModeController::GameOver settles the record before it opens its result panel, so a new best
    // already equals the stored value: score 40 against record 40 counts. Equalling an older
    // record counts as well, while a score of 0 never does.
    _isHighScore = score >= record && score != 0;
    Fill(_infoTexts, *_controller);
    Show(_rewardText, FormatMoney(_controller->GetReward()));
    GameSDKManager::ShowPauseInterstitial(2);
}

// The tag stays hidden during the entry animation and appears only when the panel has arrived.
void SingleGameOverUIManager::MoveEnd() {
    if (_isHighScore) Toggle(_highScoreTag, true);
}

void SingleGameOverUIManager::Replay() {
    if (_controller) _controller->StartGame();
}

void SingleGameOverUIManager::Home() {
    GoHome();
}

void SingleModeResultUIManager::OnEnable() {
    // The controller is not looked up here; it has to be assigned beforehand, or the labels keep
    // their old text and the button menu stays shut.
    if (!_controller) return;
    const GamePlayer& p = _controller->_player;
    int score = _controller->GetScore();
    int record =
        GlobalData::share ? GlobalData::share->GetSingleRecord(_controller->_singleType) : 0;
    // Only a strictly better score is written. With record 12 and score 15, 15 is stored and the
    // local copy is raised too, so that the label shows 15.
    if (record < score && GlobalData::share) {
        GlobalData::share->SingleRecordFlush(_controller->_singleType, score);
        record = score;
    }
    Show(_scoreText, std::to_string(score));
    Show(_highScoreText, std::to_string(record));
    Show(_shotsText, std::to_string(p.Shots()));
    Show(_goalsText, std::to_string(p.Goals()));
    Show(_clearGoalsText, std::to_string(p.ClearGoals()));
    Show(_successText, std::to_string(SuccessRate(p.Goals(), p.Shots())) + "%");
    Show(_maxCombsText, std::to_string(p.MaxCombs()));
    if (_buttonManager && _menu) _buttonManager->OpenPanel(_menu.get());
}

// Closes what OnEnable opened, so the next showing can open the button menu afresh.
void SingleModeResultUIManager::OnDisable() {
    if (_buttonManager) _buttonManager->CloseCurrent();
}

void SingleModeResultUIManager::Restart() {
    if (_controller) _controller->StartGame();
}

void SingleModeResultUIManager::Home() {
    GoHome();
}

}  // namespace swish
