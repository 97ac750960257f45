#include "versus/new_guide_controller.h"

#include <algorithm>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "rules/scoring.h"
#include "services/dialogs.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "services/sound_controller.h"
#include "shooting/effects.h"
#include "shooting/hoop_core.h"
#include "shooting/shoot_base.h"
#include "state/global_data.h"

namespace swish {

namespace {
// The demonstration swipe of step 2 counts once the finger has gone this far up (screen heights).
constexpr float kDemoSwipe = 0.3f;

GameSoundController* Sound() {
    return GameSoundController::share.get();
}

template <class T>
void SetShown(const eng::Handle<T>& h, bool on) {
    if (!h) return;
    if constexpr (std::is_same_v<T, eng::GameObject>)
        h->SetActive(on);
    else
        h->gameObject()->SetActive(on);
}
}  // namespace

const char* NewGuideController::StepText(int step) {
    switch (step) {
        case 1:
            return "Hey! Let's shoot!";
        case 2:
            return "Press your finger at the ball! THEN swing the ball straight forward!";
        case 3:
            return "Adjust the angle and strength, then release!";
        case 4:
            return "Well done! You already know how to shoot, let's shoot 3 baskets!";
        case 6:
            return "Good job! Let's try to get a backboard bonus!";
        case 7:
            return "Shoot the ball to the basket after hitting the backboard!";
        case 8:
            return "Perfect! Let\u2019s try other game mode!";
        default:
            return "";
    }
}

void NewGuideController::Analytics(const char* value) {
    GameSDKManager::UmengOnEventValue("tutorial", "tutorial", value, 1);
    // The bridge only logs requests; the analytics log hears the same event directly.
    eng::Analytics::Event("tutorial", {{"tutorial", value}});
}

// ---- start ------------------------------------------------------------------------------

void NewGuideController::Start() {
    GameController::Start();
    if (HoopCore::share) HoopCore::share->SetPercent(100, 0, 0);
    // Must be zero before StartGame, whose closing call to Step adds one and so enters step 1.
    _step = 0;
    _player.shootor = CreatePlayerShooter("tutorial");
    _player.InitBall();
    // The resting place is read before the first animation; read later, it could be a point
    // halfway up the rise.
    if (_finger)
        if (auto* rt = _finger->GetComponent<eng::RectTransform>())
            _fingerPos = eng::Vec3(rt->anchoredPosition, 0.f);
    if (_coinText) _coinText->text = std::to_string(_coinBonus);
    if (_cashText) _cashText->text = std::to_string(_cashBonus);
    StartGame();
    Analytics("enter");
}

// Goals and misses reach the tutorial only through these events. The shooter argument is dropped
// because the player's shooter is the only one here.
void NewGuideController::OnEnable() {
    Listen(ShootBase::EventOnGoal, [this](GoalType t, ShootBase*) { OnGoal(t); });
    Listen(ShootBase::EventOnFail, [this](ShootBase*) { OnFail(); });
    Listen(HoopCore::EventBonusShow, [this](bool show) { HoopBonusShow(show); });
}

void NewGuideController::OnDestroy() {
    // Leaving the scene with the skip question open must not leave the game frozen.
    if (pausedTime_) eng::Time::timeScale = _timeScale;
    pausedTime_ = false;
}

void NewGuideController::StartGame() {
    StopAllCoroutines();
    _isTimeOut = false;
    if (HoopCore::share) HoopCore::share->HideBonus();
    SetShown(_bonusGetTip, false);
    SetShown(_bonusActiveTip, false);
    _player.Reset();
    PlaceBall();
    Step();
}

void NewGuideController::PlaceBall() {
    _player.ResetBallPos(_fixPoint, PositionDirection::CENTER);
}

// ---- the steps ----------------------------------------------------------------------------

void NewGuideController::Step() {
    if (_isPause) return;
    _tapEnable = false;
    _step += 1;
    EventGameStart.Raise(false);
    switch (_step) {
        case 1:
            if (_panelManager && _tipPanel) _panelManager->OpenPanel(_tipPanel.get());
            TypeGuide(1, true);
            break;
        case 2:
            SetShown(_tipText, false);
            TypeGuide(2, false);
            ShowFinger();
            // Only a press made from now on starts the demonstration swipe.
            _beginPos = eng::Vec3(eng::Input::pointerPosition(), 0.f);
            break;
        case 3:
            TypeGuide(3, false);
            HideFinger();
            // The finger that made the demonstration is still down: its release must not
            // throw while the text asks for an aimed swipe, so throwing opens once it is up.
            eng::StartCoroutine(this, OpenThrowingWhenFingerUp());
            break;
        case 4:
            TypeGuide(4, true);
            break;
        case 5:
            SetShown(_tipText, false);
            SetShown(_guideText, false);
            SetShown(_ballPanel, true);
            EventGameStart.Raise(true);
            break;
        case 6:
            SetShown(_ballPanel, false);
            SetShown(_guideText, true);
            TypeGuide(6, true);
            break;
        case 7:
            if (HoopCore::share) HoopCore::share->ShowBonus();
            SetShown(_tipText, false);
            TypeGuide(7, false);
            EventGameStart.Raise(true);
            break;
        case 8:
            TypeGuide(8, false);
            {
                // The reward and the tutorial's end are saved together, before the
                // dialog shows them: a kill leaves both or neither, never a second reward.
                eng::PrefsTransaction tx;
                if (GlobalData::share) {
                    GlobalData::share->AddUserMoney(MoneyType::Coin, _coinBonus);
                    GlobalData::share->AddUserMoney(MoneyType::Cash, _cashBonus);
                }
                eng::PlayerPrefs::SetInt("New_Guide", 0);
            }
            // The bonus is paid and saved; its dialog waits for the goal's popup to play out.
            eng::StartCoroutine(this, OpenRewardAfterPopup());
            Analytics("finish");
            break;
        default:
            break;
    }
}

eng::Routine NewGuideController::OpenThrowingWhenFingerUp() {
    co_await eng::WaitWhile([this] { return eng::Input::GetPointer() || _isPause; });
    if (_step == 3 && !_isPause) EventGameStart.Raise(true);
}

eng::Routine NewGuideController::OpenRewardAfterPopup() {
    // The goal that ends the tutorial starts its popup later in this frame.
    co_await eng::WaitForEndOfFrame();
    co_await eng::WaitWhile(
        [this] { return _plusScoreText && _plusScoreText->gameObject()->activeSelf(); });
    if (_panelManager && _rewardDialog) _panelManager->OpenSubPanel(_rewardDialog.get());
}

void NewGuideController::TypeGuide(int step, bool tapAfter) {
    // A retry can come while the previous text is still being typed, for instance after a quick
    // miss in step 3. Two tweens must not write to the same text.
    typing_.Kill();
    if (!_guideText) {
        // With no text to wait for, the tap is accepted at once; otherwise steps 1, 4 and 6 could
        // not be left.
        if (tapAfter) ShowTapTip();
        return;
    }
    _guideText->text.clear();
    typing_ = eng::Tweens::Type(_guideText.get(), StepText(step), _typeSeconds, true).SetLink(this);
    if (tapAfter) typing_.OnComplete([this] { ShowTapTip(); });
}

void NewGuideController::ShowTapTip() {
    _tapEnable = true;
    SetShown(_tipText, true);
}

void NewGuideController::GuideLayerClick() {
    if (_tapEnable) Step();
}

void NewGuideController::ShowFinger() {
    if (!_finger) return;
    eng::RectTransform* rt = _finger->GetComponent<eng::RectTransform>();
    _finger->gameObject()->SetActive(true);
    fingerMove_.Kill();
    if (!rt) return;
    eng::Tweens::Kill(rt);
    const eng::Vec2 rest(_fingerPos);
    // Every rise starts from the stored position, so repeated visits to step 2 do not push the
    // finger higher each time.
    rt->anchoredPosition = rest;
    // The screen height in canvas units: the canvas covers the whole screen.
    const float rise = _fingerRise * eng::Canvas::Size().y;
    // The callback below keeps a handle instead of the raw pointer and tests it, as it may run
    // when the finger no longer exists.
    eng::Handle<eng::RectTransform> h = rt;
    auto back = [h, rest] {
        if (h) h->anchoredPosition = rest;
    };
    // Loops without end: the finger rises, is put back by the step callback and rises again. The
    // same callback runs on a kill, so an interrupted rise also ends at the resting place.
    fingerMove_ = eng::Tweens::AnchorPosY(rt, rest.y + rise, _fingerSeconds)
                      .SetEase(eng::Ease::OutQuad)
                      .SetLoops(-1, eng::LoopType::Restart)
                      .SetLink(this)
                      .OnStepComplete(back)
                      .OnKill(back);
}

void NewGuideController::HideFinger() {
    SetShown(_finger, false);
    fingerMove_.Kill();
}

void NewGuideController::Update() {
    // Outside step 2 a swipe is an ordinary throw and must not advance the tutorial.
    if (_step != 2) return;
    const eng::Vec3 p(eng::Input::pointerPosition(), 0.f);
    if (eng::Input::GetPointerDown()) {
        _beginPos = p;
    } else if (eng::Input::GetPointer()) {
        // The floor of 1 keeps the division valid if the height is reported as 0. On a screen 1280
        // high, a rise of 400 gives 0.3125 and completes the step, while 380 gives about 0.297 and
        // does not. Sideways movement is not counted.
        const float h = static_cast<float>(std::max(eng::Screen::height, 1));
        if ((p - _beginPos).y / h >= kDemoSwipe) Step();
    }
}

// ---- shots ----------------------------------------------------------------------------------

void NewGuideController::OnGoal(GoalType type) {
    GamePlayer& p = _player;
    p.SetGoals(p.Goals() + 1);
    HoopCore* hoop = HoopCore::share.get();
    const GoalScore s = ScoreGoal(type, OfferOf(hoop), p.ScoreFactor(), ScoringVariant::Tutorial);
    if (s.collected) {
        ShowBonusGetTip();
        hoop->HideBonus();
        if (_step == 7) Step();
    }
    const int points = s.points;
    p.SetScore(p.Score() + points);

    if (_plusScoreText) {
        _plusScoreText->SetDesc(type == GoalType::CLEAR ? "PERFECT SHOT!" : "",
                                static_cast<int>(type));
        _plusScoreText->SetScore(PointsText(points), static_cast<int>(type));
        // Activating a popup that is still up restarts it from its start.
        eng::GameObject* pop = _plusScoreText->gameObject();
        pop->SetActive(false);
        pop->SetActive(true);
    }

    // The tutorial has no energy decay: once full, the doubled points stay.
    if (EnergyMeter::Charge(p, _energyIncreaseAmp) && Sound()) Sound()->PlayComboFire();
    if (hoop) hoop->PlayGoalEffect(static_cast<int>(type));
    PlaceBall();
    if (_step == 3) Step();
    if (_step == 5) {
        if (_goalCount >= 0 && _goalCount < static_cast<int>(_ballImages.size()))
            if (eng::Image* icon = _ballImages[static_cast<size_t>(_goalCount)].get())
                icon->color = eng::Color::White();
        _goalCount += 1;
        if (_goalCount == 3) Step();
    }
}

void NewGuideController::OnFail() {
    PlaceBall();
    if (_step == 3) {
        // Back to the swipe demonstration.
        _step = 1;
        Step();
    }
}

// ---- leaving ---------------------------------------------------------------------------------

void NewGuideController::HomeButtonCallback() {
    if (Sound()) Sound()->PlayButton();
    // The menu must not inherit a stopped clock.
    if (pausedTime_) SetPaused(false);
    if (GameSceneManager::share) GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
}

void NewGuideController::SkipButtonCallback() {
    if (Sound()) Sound()->PlayButton();
    // One question at a time.
    if (skipDialog_) return;
    // The dialog's callbacks hold a handle and test it, since an answer may arrive after this
    // controller is gone.
    eng::Handle<NewGuideController> self = this;
    ConfirmDialog* d = ShowConfirmDialog(
        _confirmDialog, _tipPanel ? _tipPanel->transform() : nullptr, kSkipQuestion,
        [self](eng::GameObject* o) {
            if (self) self->SkipConfirm(o);
        },
        [self](eng::GameObject* o) {
            if (self) self->SkipCancel(o);
        });
    // Without a question on screen nothing could end the pause.
    if (!d) return;
    skipDialog_ = d->gameObject();
    SetPaused(true);
}

void NewGuideController::SkipConfirm(eng::GameObject*) {
    SetPaused(false);
    if (GameSceneManager::share) GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
    // Ends the tutorial with the same key as step 8 but without adding any money, as the question
    // warned.
    eng::PlayerPrefs::SetInt("New_Guide", 0);
    Analytics("skip");
}

void NewGuideController::SkipCancel(eng::GameObject*) {
    SetPaused(false);
    // Clearing the handle lets the skip button ask again.
    skipDialog_.reset();
}

// The flag stops Step, the time scale stops the game's clock, and pausedTime_ tells OnDestroy and
// the home button that the clock still has to be restored. Change all three together.
void NewGuideController::SetPaused(bool paused) {
    _isPause = paused;
    eng::Time::timeScale = paused ? 0.f : _timeScale;
    pausedTime_ = paused;
}

}  // namespace swish
