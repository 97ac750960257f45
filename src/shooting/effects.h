#pragma once
// Small presentation components of the match screens: the points popup after
// each goal, the wager match's final score panel, a floating fading text, a
// restartable animated text, a spinning decoration and an animation-end hook.
// None of them decides anything; they show what the match controllers hand them.
//
// Popups driven by an Animator end themselves through a clip event: an event
// named "AnimationComplete" (PlusScoreText, ScoreAnimate) or "Hide"
// (AnimateComplete) on the object's own Animator calls the operation of that name.
#include <array>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"

namespace swish {

class PanelManager;

/// The points popup that rises after each goal.
class PlusScoreText : public eng::Component {
public:
    /// The points line and the description line.
    eng::Handle<eng::Text> _scoreText;
    eng::Handle<eng::Text> _descText;
    /// Colours of the two lines, one per GoalType value.
    std::vector<eng::Color> _colors;
    std::vector<eng::Color> _descColors;

    void SetScore(const std::string& content, int colorIndex);
    void SetDesc(const std::string& content, int colorIndex);
    /// Deactivates the popup (the end of its animation).
    void AnimationComplete();

    void OnEnable() override;
};

/// The wager match's result: who won, both scores, then the result panel.
class ScorePanel : public eng::Component {
public:
    eng::Handle<PanelManager> _menuManager;
    /// The animated result panel opened `_delay` seconds after this one is enabled.
    eng::Handle<eng::Animator> _overPanel;
    eng::Handle<eng::Image> _title;
    /// 0: the player won; 1: the player did not win.
    std::array<eng::Sprite, 2> _titleSprites;
    eng::Handle<eng::Text> _playerScore;
    eng::Handle<eng::Text> _competitorScore;
    /// Colour of the winner's score.
    eng::Color _winColor{1.f, 0.84f, 0.2f, 1.f};
    /// Seconds of game time before the result panel opens.
    float _delay = 3.f;

    /// `ps` the player's score, `cs` the competitor's; a tie counts as not won.
    void SetScore(int ps, int cs);

    void OnEnable() override;

private:
    eng::Routine OpenLater();
};

/// A UI text that drifts and fades out, then switches itself off.
class TextAnimate : public eng::Component {
public:
    /// Optional 3D point to start from (at its screen position).
    eng::Handle<eng::Transform> pivot;
    /// Start tilted and straighten; pop in size.
    bool rotate = false;
    bool scale = false;
    /// Drift: 100 x the speed in local units per second.
    float xSpeed = 0.f;
    float ySpeed = 0.f;
    /// Alpha lost per physics step, in hundredths.
    float fadeSpeed = 0.f;
    /// The text colour captured when enabled.
    eng::Color color;
    /// The local position at creation.
    eng::Vec3 startPos{0.f};
    /// Seconds since enabled.
    float timer = 0.f;
    /// Seconds before the fade starts.
    float fadeDelay = 0.4f;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    eng::Vec3 LocalPos() const;
    void SetLocalPos(const eng::Vec3& p);
    eng::Sequence pop_;
};

/// A UI text played by an animation: every enabling starts from the state it was created in.
/// Put it before the object's Animator so the restored state is what the animation starts from.
class ScoreAnimate : public eng::Component {
public:
    /// Position (anchored position for UI objects), colour, scale and rotation at creation.
    eng::Vec3 _startPos{0.f};
    eng::Color _startColor;
    eng::Vec3 _startScale{1.f};
    eng::Vec3 _startRotate{0.f};

    void AnimationComplete();

    void Awake() override;
    void OnEnable() override;
};

/// A steady spin of 100 degrees per second about the vertical axis.
class Rotate : public eng::Component {
public:
    /// World Euler angles, captured at start.
    eng::Vec3 angle{0.f};

    void Start() override;
    void Update() override;
};

/// Lets an animation switch its object off at its end.
class AnimateComplete : public eng::Component {
public:
    void Hide();
    void OnEnable() override;
};

}  // namespace swish
