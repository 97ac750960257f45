#pragma once
// The first-start tutorial: eight scripted steps that teach the swipe throw
// with the player's shooter alone (no competitor, no clock), then ask for
// three goals, then for a backboard goal that collects the hoop bonus, and
// finally pay a coin and cash bonus. Texts are typed in letter by letter; a
// tap on the guide layer moves on once a text is complete. Skipping asks for
// confirmation and pauses the game meanwhile.
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "rules/game_controller.h"
#include "rules/game_player.h"
#include "shooting/shoot_point.h"

namespace swish {

class PanelManager;
class PlusScoreText;

class NewGuideController : public GameController {
public:
    /// The player's record; its shooter is created at start.
    GamePlayer _player;
    /// Points popup (scene).
    eng::Handle<PlusScoreText> _plusScoreText;
    /// Energy added by one goal.
    int _energyIncreaseAmp = 40;
    /// The single spot every tutorial ball is thrown from (scene).
    ShootPoint _fixPoint{0.f, 4.2f};
    /// Panel manager of the tutorial screen and its panels (scene).
    eng::Handle<PanelManager> _panelManager;
    /// The guide panel: guide text, tap prompt, finger.
    eng::Handle<eng::Animator> _tipPanel;
    /// The closing reward dialog.
    eng::Handle<eng::Animator> _rewardDialog;
    /// Instruction text, typed in letter by letter.
    eng::Handle<eng::Text> _guideText;
    /// The tap prompt, shown while a tap is accepted.
    eng::Handle<eng::Text> _tipText;
    /// Animated finger demonstrating the swipe.
    eng::Handle<eng::Image> _finger;
    /// The three ball icons counting the goals of step 5.
    eng::Handle<eng::GameObject> _ballPanel;
    /// Each turns white when its goal is scored.
    std::vector<eng::Handle<eng::Image>> _ballImages;
    /// Bonus amounts on the reward dialog.
    eng::Handle<eng::Text> _coinText, _cashText;
    /// The skip question (a ConfirmDialog template).
    eng::Prefab _confirmDialog;
    /// The completion bonus.
    int _coinBonus = 0, _cashBonus = 0;
    /// Current step, 1 to 8 once started.
    int _step = 0;
    /// A tap on the guide layer advances the tutorial.
    bool _tapEnable = false;
    /// Screen position where the demonstration swipe of step 2 began.
    eng::Vec3 _beginPos{0.f};
    /// The finger's resting position (anchored position), read at start.
    eng::Vec3 _fingerPos{0.f};
    /// Goals scored in step 5.
    int _goalCount = 0;

    /// Seconds to type one guide text.
    float _typeSeconds = 1.f;
    /// One rise of the finger, seconds, and its height as a fraction of the screen.
    float _fingerSeconds = 2.f;
    float _fingerRise = 0.3f;

    /// The guide texts of the steps that type one (empty for the others).
    static const char* StepText(int step);
    static constexpr const char* kSkipQuestion =
        "Are you sure to skip the guide and can't get the new guide bonus?";

    /// No visible effect in the tutorial.
    void HoopHide() override {}
    /// Prepares the throw and enters step 1.
    void StartGame() override;
    /// Advances to the next step (nothing while paused).
    void Step();
    /// A typed text is complete: taps are accepted.
    void ShowTapTip();
    /// A tap on the guide layer.
    void GuideLayerClick();
    /// Goes to the menu; stores nothing.
    void HomeButtonCallback();
    /// Asks whether to skip, pausing the game meanwhile.
    void SkipButtonCallback();
    void SkipConfirm(eng::GameObject* dialog);
    void SkipCancel(eng::GameObject* dialog);
    void OnGoal(GoalType type);
    void OnFail();

    /// The skip question while it is open.
    eng::GameObject* skipDialog() const { return skipDialog_.get(); }

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void TypeGuide(int step, bool tapAfter);
    void PlaceBall();
    void ShowFinger();
    void HideFinger();
    void SetPaused(bool paused);
    /// Opens the reward dialog once the last goal's points popup has played.
    eng::Routine OpenRewardAfterPopup();
    eng::Routine OpenThrowingWhenFingerUp();
    static void Analytics(const char* value);

    eng::Tween typing_;
    eng::Tween fingerMove_;
    eng::Handle<eng::GameObject> skipDialog_;
    /// The time scale was set to 0 by the skip question and not yet restored.
    bool pausedTime_ = false;
};

}  // namespace swish
