/*
 * Draws the challenge and mission screens from the state of the game and turns their buttons into
 * controller calls, purchases or scene changes. Enabling the challenge screen reads the
 * controller's _state, rebuilds the score cards and, after a decided level, starts a coroutine
 * that brings in the buttons two seconds later. Disabling it stops the slides and closes the
 * buttons, so the next opening starts from a known layout. The controller must therefore have its
 * state, level and target set before the screen is enabled. The mission screens fill their texts
 * from TaskManager's current task in the same way and do nothing without one.
 */
#include "rules/challenge_screens.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "rules/challenge_controller.h"
#include "rules/task.h"
#include "services/ad_manager.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "state/global_data.h"

namespace swish {

namespace {
// Widgets are optional in a scene: this helper and Toggle skip an unset handle, so callers need no
// check of their own.
void Show(const eng::Handle<eng::Text>& t, const std::string& s) {
    if (t) t->text = s;
}
void Toggle(const eng::Handle<eng::Image>& i, bool on) {
    if (i) i->gameObject()->SetActive(on);
}
void GoMenu(MenuType type) {
    if (GameSceneManager::share) GameSceneManager::share->GotoMainMenuScene(type);
}
// Returned as a shared_ptr, so the caller's copy keeps the task alive while it is in use, even if
// the manager moves on to another.
std::shared_ptr<TaskProfile> CurrentTask() {
    return TaskManager::share ? TaskManager::share->_currentTask : nullptr;
}
// Gives null both when there is no controller and when the running one is of another kind, so one
// test at the caller covers both.
SingleModelController* CurrentSingle() {
    return dynamic_cast<SingleModelController*>(GameController::share.get());
}
// Waits `seconds` of real time as seconds of scaled time, holding while paused.
eng::Routine WaitReal(float seconds) {
    // A scale of 0 would turn the wait below into zero seconds, so the pause has to end first. At
    // a scale of 0.5, two real seconds become 2 * 0.5 = 1 scaled second. The scale is read once,
    // so a change during the wait alters its real length.
    co_await eng::WaitWhile([] { return eng::Time::timeScale <= 0.f; });
    co_await eng::WaitForSeconds(seconds * eng::Time::timeScale);
}
void FullScreenAd() {
    if (AdManager::Instance) AdManager::Instance->showFullScreenAd();
}
}  // namespace

// Each output is written only after its object is found in the scene tree. The menu manager is
// looked up before the shop, so it can be set even when the shop outputs stay as they were.
void FindShop(const char* pageName, eng::Handle<PanelManager>* menuMgr,
              eng::Handle<eng::Animator>* shopMenu, eng::Handle<PanelManager>* shopPanelMgr,
              eng::Handle<eng::Animator>* page) {
    eng::GameObject* canvas = eng::GameObject::FindWithTag("Canvas");
    if (!canvas) return;
    if (auto* m = canvas->transform()->Find("MenuManager"))
        *menuMgr = m->gameObject()->GetComponent<PanelManager>();
    eng::Transform* shop = canvas->transform()->Find("Shop");
    if (!shop) return;
    *shopMenu = shop->gameObject()->GetComponent<eng::Animator>();
    if (auto* spm = shop->Find("ShopPanelManager"))
        *shopPanelMgr = spm->gameObject()->GetComponent<PanelManager>();
    if (auto* p = shop->Find(pageName)) *page = p->gameObject()->GetComponent<eng::Animator>();
}

bool OpenShopPage(const eng::Handle<PanelManager>& menuMgr,
                  const eng::Handle<eng::Animator>& shopMenu,
                  const eng::Handle<PanelManager>& shopPanelMgr,
                  const eng::Handle<eng::Animator>& page) {
    // The menu manager and the shop are both required. A missing page still opens the shop, on
    // whatever page it shows by itself, and counts as success.
    if (!menuMgr || !shopMenu) return false;
    menuMgr->OpenSubPanel(shopMenu.get());
    if (shopPanelMgr && page) shopPanelMgr->OpenPanel(page.get());
    return true;
}

void ShowRewardPicture(const eng::Handle<eng::Image>& image,
                       const std::vector<eng::Sprite>& sprites, const TaskProfile& task,
                       bool nativeSize) {
    // Both pictures must be present, since either index can be chosen below; with fewer the image
    // keeps its sprite.
    if (!image || sprites.size() < 2) return;
    image->sprite = sprites[task.bonusType == TaskBonusType::Coin ? 0 : 1];
    if (nativeSize) image->SetNativeSize();
}

// ---- score cards ------------------------------------------------------------------------

void ChallengeScorePage::SetScore(int score) {
    Show(_scoreText, std::to_string(score));
}
// The tag methods only switch tags on. No method switches them off, because every layout builds
// new cards from the template, where the tags are hidden.
void ChallengeScorePage::Success() {
    Toggle(_successTag, true);
}
void ChallengeScorePage::Failed() {
    Toggle(_failedTag, true);
}
void ChallengeScorePage::NewTarget() {
    Toggle(_newTag, true);
}

// ---- the challenge screen ----------------------------------------------------------------

void ChallengeUIManger::Awake() {
    FindShop("Panel_Cash", &_menuMgr, &_shopMenu, &_shopPanelMgr, &_cashPanel);
}

// Each state chooses a title picture, a card layout and an event name. Only a new or continued
// ladder opens its buttons here; after success or failure they come from the animation coroutine.
void ChallengeUIManger::OnEnable() {
    ChallengeController* c = _controller.get();
    if (!c) return;
    const char* event = "new";
    switch (c->_state) {
        case ChallengeState::NEW:
        case ChallengeState::CONTINUE:
            if (_titleImage) _titleImage->sprite = _newSprite;
            LayOutNewLevel();
            if (_buttonManager)
                _buttonManager->OpenPanel(c->_state == ChallengeState::NEW ? _menu1.get()
                                                                           : _menu2.get());
            event = c->_state == ChallengeState::NEW ? "new" : "continue";
            break;
        case ChallengeState::SUCCESS:
            if (_titleImage) _titleImage->sprite = _successSprite;
            LayOutSuccess();
            event = "success";
            break;
        case ChallengeState::FAILED:
            if (_titleImage) _titleImage->sprite = _failSprite;
            LayOutFailure();
            event = "failed";
            break;
    }
    // One full-screen ad per opening: the success and failure layouts show theirs (the
    // between-games interstitial), so a second one is not stacked on top of it.
    if (c->_state == ChallengeState::NEW || c->_state == ChallengeState::CONTINUE) FullScreenAd();
    eng::Analytics::Event(event);
    Show(_levelText, std::to_string(c->_currentLevel));
}

void ChallengeUIManger::OnDisable() {
    Toggle(_newCheckTag, false);
    // Slides still running are killed so that they do not go on moving cards of a closed screen,
    // and the list is emptied because SuccessAnimation tests it to learn whether any card moved.
    for (eng::Tween& t : slides_) t.Kill();
    slides_.clear();
    if (_buttonManager) _buttonManager->CloseCurrentImmediate();
}

// Cards switched off by ClearCards are still children of the parent until the frame ends. Skipping
// them keeps old cards out of the slide when a layout is rebuilt in the same frame.
std::vector<ChallengeScorePage*> ChallengeUIManger::Cards() const {
    std::vector<ChallengeScorePage*> out;
    if (!_pageParent) return out;
    eng::Transform* p = _pageParent->transform();
    for (int i = 0; i < p->childCount(); ++i) {
        eng::GameObject* go = p->GetChild(i)->gameObject();
        if (!go->activeSelf()) continue;  // on its way out
        if (auto* card = go->GetComponent<ChallengeScorePage>()) out.push_back(card);
    }
    return out;
}

void ChallengeUIManger::ClearCards() {
    if (!_pageParent) return;
    eng::Transform* p = _pageParent->transform();
    // Switched off at once: the destruction itself waits for the end of the frame.
    for (int i = 0; i < p->childCount(); ++i) {
        eng::GameObject* go = p->GetChild(i)->gameObject();
        go->SetActive(false);
        eng::GameObject::Destroy(go);
    }
}

// Returns null when the template or parent is unset or the instance has no ChallengeScorePage, so
// callers test the result before setting a tag.
ChallengeScorePage* ChallengeUIManger::AddCard(const eng::Prefab& tpl, int score,
                                               const eng::Vec3& pos) {
    if (!tpl || !_pageParent) return nullptr;
    eng::GameObject* go = eng::Instantiate(tpl, _pageParent->transform());
    if (!go) return nullptr;
    go->transform()->setLocalScale(eng::Vec3(1.f));
    go->transform()->setLocalPosition(pos);
    // Cards are laid out on the canvas by their rectangles.
    if (auto* rt = go->GetComponent<eng::RectTransform>()) rt->anchoredPosition = {pos.x, pos.y};
    auto* card = go->GetComponent<ChallengeScorePage>();
    if (card) card->SetScore(score);
    return card;
}

void ChallengeUIManger::LayOutNewLevel() {
    ChallengeController* c = _controller.get();
    ClearCards();
    AddCard(_targetPrefab, c->GetTarget(c->_currentLevel), _posLeft1);
    AddCard(_selfPrefab, c->GetScore(), _posRight1);
}

void ChallengeUIManger::LayOutSuccess() {
    ChallengeController* c = _controller.get();
    ClearCards();
    AddCard(_targetPrefab, c->GetTarget(c->_currentLevel), _posLeft1);
    if (ChallengeScorePage* self = AddCard(_selfPrefab, c->GetScore(), _posRight1)) self->Success();
    // The next target waits 220 to the right of the player's card, which is the length of the
    // slide, so it ends up where the player's card was.
    ChallengeScorePage* next =
        AddCard(_targetPrefab, c->GetTarget(c->_currentLevel + 1), _posRight2);
    Show(_rewardText, FormatMoney(c->GetReward()));
    eng::StartCoroutine(this, SuccessAnimation(next));
    GameSDKManager::ShowPauseInterstitial(1);
}

void ChallengeUIManger::LayOutFailure() {
    ChallengeController* c = _controller.get();
    ClearCards();
    if (ChallengeScorePage* t = AddCard(_targetPrefab, c->GetTarget(c->_currentLevel), _posLeft1))
        t->Failed();
    AddCard(_selfPrefab, c->GetScore(), _posRight1);
    // Shows the level that ReturnLevel would lead to, by the same sum as the controller's
    // StartGame: a checkpoint of 4 shows 5.
    Show(_returnLevelText, std::to_string(c->_progress.level + 1));
    Show(_costText, std::to_string(_reliveCost));
    // Asked once, so that the button picture and the cash price agree. RetryLevel asks again when
    // pressed, as availability may have changed by then.
    const bool video = GameSDKManager::VideoAvailable();
    if (_reliveImage && _reliveSprite.size() >= 2) {
        _reliveImage->sprite = _reliveSprite[video ? 0 : 1];
        _reliveImage->SetNativeSize();
    }
    Toggle(_costImage, !video);
    eng::StartCoroutine(this, FailureAnimation());
    GameSDKManager::ShowPauseInterstitial(2);
}

// Takes the card as a handle because it is used again only after the wait and the slide, when the
// card may already be gone.
eng::Routine ChallengeUIManger::SuccessAnimation(eng::Handle<ChallengeScorePage> next) {
    co_await WaitReal(2.f);
    ChallengeController* c = _controller.get();
    if (!c) co_return;
    const int nextLevel = c->_currentLevel + 1;
    Show(_levelText, std::to_string(nextLevel));
    bool opened = false;
    eng::Handle<ChallengeUIManger> self = this;
    // The cleared level stays in _currentLevel until NextLevel, so nextLevel is computed here. The
    // checkpoint tag follows the same rule as the save in the controller: clearing level 4 gives
    // nextLevel 5, and 5 % 5 == 0.
    auto done = [self, next, nextLevel, opened]() mutable {
        // Every card reports the end of its slide; the buttons come once.
        if (!self || opened) return;
        opened = true;
        if (self->_buttonManager) self->_buttonManager->OpenPanel(self->_menu4.get());
        if (next) next->NewTarget();
        if (nextLevel % 5 == 0) Toggle(self->_newCheckTag, true);
    };
    // All tweens must share one closure. A copy in each would carry its own opened flag, and the
    // buttons would be opened once per card.
    auto shared = std::make_shared<decltype(done)>(done);
    for (ChallengeScorePage* card : Cards()) {
        eng::Tween t;
        if (auto* rt = card->GetComponent<eng::RectTransform>())
            t = eng::Tweens::AnchorPos(rt, {kSlide, 0.f}, 0.5f);
        else
            t = eng::Tweens::LocalMove(card->transform(), {kSlide, 0.f, 0.f}, 0.5f);
        // Relative, so kSlide is an offset and not a destination: with the default positions,
        // cards at -110, 110 and 330 end at -330, -110 and 110.
        t.SetRelative().SetLink(card->gameObject()).OnComplete([shared] { (*shared)(); });
        slides_.push_back(t);
    }
    // Without cards no tween would ever report its end, and the buttons would not appear.
    if (slides_.empty()) (*shared)();
}

eng::Routine ChallengeUIManger::FailureAnimation() {
    co_await WaitReal(2.f);
    if (_buttonManager) _buttonManager->OpenPanel(_menu3.get());
}

// After a success _currentLevel still names the cleared level, so NextLevel has to raise it and
// its target first; in the other states the level is already the one to play.
void ChallengeUIManger::Play() {
    ChallengeController* c = _controller.get();
    if (!c) return;
    if (c->_state == ChallengeState::SUCCESS)
        c->NextLevel();
    else
        c->StartLevel();
}

// A video is preferred whenever one is available, and then no cash is taken. Otherwise the balance
// is checked before anything is charged: with the default price of 2, a balance of 2 is enough and
// 1 leads to the shop.
void ChallengeUIManger::RetryLevel() {
    ChallengeController* c = _controller.get();
    if (!c) return;
    if (GameSDKManager::VideoAvailable()) {
        // The retry follows the bridge's report of the watched video (the controller's Relive);
        // the video covers the screen meanwhile, and one not watched to its end leaves the retry
        // open.
        eng::Button::GivePressBack();
        GameSDKManager::ShowVideo(2, 0);
        return;
    }
    GlobalData* gd = GlobalData::share.get();
    if (!gd) return;
    if (gd->GetUserMoney(MoneyType::Cash) < _reliveCost) {
        eng::Button::GivePressBack();
        if (!OpenShopPage(_menuMgr, _shopMenu, _shopPanelMgr, _cashPanel))
            eng::Log::Info(
                "not enough cash to retry the level, and this scene has no shop to open");
        return;
    }
    GameSDKManager::UmengOnEventValue("cashrevive", SingleTypeName(c->_singleType),
                                      std::to_string(_reliveCost), 1);
    gd->AddUserMoney(MoneyType::Cash, -_reliveCost);
    c->StartLevel();
}

void ChallengeUIManger::ReturnLevel() {
    if (_controller) _controller->StartGame();
}

void ChallengeUIManger::ResetGame() {
    if (!_controller) return;
    // The checkpoint has to be cleared first, since StartGame reads it to choose level and score;
    // cleared, it gives level 1 and score 0.
    _controller->ResetProgress();
    _controller->StartGame();
}

void ChallengeUIManger::GoStartMenu() {
    GoMenu(MenuType::Main);
}

// ---- mission screens ----------------------------------------------------------------------

void MissionDisplay::OnEnable() {
    auto task = CurrentTask();
    if (!task) return;
    Show(_descText, task->Describe());
    Show(_rewardText, std::to_string(task->bonusCount));
    ShowRewardPicture(_rewardImage, _rewardSprite, *task, false);
}

void MissionDisplay::Play() {
    if (SingleModelController* c = CurrentSingle()) c->PlayImmediate();
}

void MissionDisplay::Close() {
    GoMenu(MenuType::Missions);
}

void MissionSucceed::OnEnable() {
    auto task = CurrentTask();
    if (!task) return;
    Show(_rewardText, "+" + std::to_string(task->bonusCount));
    ShowRewardPicture(_rewardImage, _rewardSprite, *task, true);
}

void MissionSucceed::GoTask() {
    GoMenu(MenuType::Missions);
}

void MissionFailed::OnEnable() {
    auto task = CurrentTask();
    if (!task) return;
    Show(_descText, task->Describe());
    Show(_rewardText, std::to_string(task->bonusCount));
    Show(_skipCostText, std::to_string(task->skipCost));
    ShowRewardPicture(_rewardImage, _rewardSprite, *task, false);
}

void MissionFailed::Retry() {
    if (GameController::share) GameController::share->StartGame();
}

void MissionFailed::Home() {
    GoMenu(MenuType::Main);
}

// The balance is tested before the reward is added, so the reward cannot help to pay the skip
// cost.
void MissionFailed::Skip() {
    auto task = CurrentTask();
    GlobalData* gd = GlobalData::share.get();
    if (!task || !gd) return;
    // A mission already closed (a second tap) costs nothing more.
    if (task->GetBonus()) {
        GoMenu(MenuType::Missions);
        return;
    }
    if (gd->GetUserMoney(MoneyType::Coin) < task->skipCost) {
        eng::Button::GivePressBack();  // nothing happens: the skip stays offered
        return;
    }
    {
        // Cost, closed mark and reward belong to one transaction, so that a mission is not stored
        // as paid for but still open. The block ends it before the scene change.
        eng::PrefsTransaction tx;
        gd->AddUserMoney(MoneyType::Coin, -task->skipCost);
        task->SetGetBonus(true);
        MoneyType paid = TaskProfile::PaidIn(task->bonusType);
        // A bonus type that maps to no currency adds no money here, yet the mission is still
        // closed and the cost taken.
        if (paid != MoneyType::None) gd->AddUserMoney(paid, task->bonusCount);
    }
    GoMenu(MenuType::Missions);
}

}  // namespace swish
