#pragma once
// The challenge ladder: an endless series of timed levels with rising targets.
// The score runs on from level to level; a level is cleared when, at the end
// of its time, the total has reached the level's target. Clearing a level just
// before a multiple of five saves a checkpoint; after a failure the player may
// retry the level, go back to the checkpoint or start over.
#include <vector>

#include "rules/single_model_controller.h"
#include "state/global_data.h"

namespace swish {

class ChallengeController : public SingleModelController {
public:
    /// Each level beyond the table adds this much to the last entry's target
    /// unless the scene sets its own step.
    static constexpr int kStepBeyondTable = 250;
    /// The step of every level beyond the table (scene).
    int _stepBeyondTable = kStepBeyondTable;

    /// Targets of levels 1..n (scene; at least one entry).
    std::vector<int> _challengeLevelScores{100, 250, 450};
    /// The challenge screen (scene).
    eng::Handle<eng::Animator> _challengeMenu;
    /// Shows the current target (scene).
    eng::Handle<eng::Text> _targetText;
    int _targetScore = 0;
    /// The level being played, from 1.
    int _currentLevel = 1;
    /// The saved checkpoint.
    ChallengeProgress _progress;
    /// What the challenge screen shows next.
    ChallengeState _state = ChallengeState::NEW;
    /// The total score when the last level was cleared.
    int _preScore = 0;

    ChallengeController() { _singleType = SingleType::CHALLENGE; }

    /// Also shows the value in the target text.
    void SetTargetScore(int v);
    int TargetScore() const { return _targetScore; }
    /// The target of `level`: the table's entry, and 250 more for each level beyond it.
    int GetTarget(int level) const;

    void Start() override;
    /// (Re)enters the ladder at the saved checkpoint and opens the challenge screen.
    void StartGame() override;
    /// Plays the current level.
    void StartLevel();
    void NextLevel();
    /// The same level again, from the current total.
    void RetryLevel();
    /// Back to the checkpoint (level and score as saved).
    void ReturnLevel();
    /// Forgets the checkpoint and starts the ladder over.
    void ResetLevel();
    /// Forgets the checkpoint (level 0, score 0).
    void ResetProgress();
    /// A watched video: the level again.
    void Relive(int extra) override;
    /// The relive restarts a failed level whatever its number (the retry asks for 0), once
    /// the level has been decided as failed and while it waits on the failure screen.
    bool AcceptsRelive(int) const override {
        return _state == ChallengeState::FAILED && shotsClosed_ && !_isTaskMode;
    }
    /// Prepares a level: its time, no ball in flight, a ball at a random spot.
    void Init();

    void OnGoal(GoalType type) override;
    void OnFail() override;
    /// Decides the level: fail, or clear (best total, checkpoint, coins).
    void TimeOutDoSomething() override;

private:
    void NextBallOrTimeOut();
};

}  // namespace swish
