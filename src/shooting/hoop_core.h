#pragma once
// The hoop: offers a bonus (extra points, an extra ball or extra time) to the
// next backboard goal, shows the offer with a lit edge and a sign, announces it
// through EventBonusShow, plays the goal and board-hit effects, and marks where
// the shooters stand. When to offer and what collecting does is the match
// controllers' business; they read the offer back through BonusType/BonusValue.
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/scene/particles.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"
#include "state/types.h"

namespace swish {

class HoopCore : public eng::Component {
public:
    /// The hoop of the scene.
    static eng::Handle<HoopCore> share;
    /// True: a bonus has just been offered; false: the offer was withdrawn.
    static eng::Event<bool> EventBonusShow;

    /// One row of the offer table.
    struct Offer {
        HoopBonusType type = HoopBonusType::NONE;
        int value = 0;
        /// Index into _bonusSprites and into _edgeColors.
        int sprite = 0;
        int edgeColor = 0;
    };

    /// The bonus on offer; NONE when none.
    HoopBonusType _bonusType = HoopBonusType::NONE;
    /// 2, 4 or 6 for SCORE, 1 for BALL, 5 for TIME, 0 for NONE.
    int _value = 0;
    /// A bonus is on offer.
    bool _isShowing = false;
    /// Draw weights in percent (SetPercent); extra time gets what the other two leave.
    int _scorePercent = 0;
    int _ballPercent = 0;
    int _timePercent = 0;
    /// The lit edge at the hoop; its colour shows the kind of offer (scene-set).
    eng::Handle<eng::Image> _hoopEdge;
    /// Edge colours by index, at least 3 (scene-set).
    std::vector<eng::Color> _edgeColors;
    /// The bonus sign (scene-set).
    eng::Handle<eng::Image> _bonusImage;
    /// Sign pictures by index, at least 5 (scene-set).
    std::vector<eng::Sprite> _bonusSprites;
    /// Where shooters stand: the pivot under the ring (scene-set).
    eng::Handle<eng::Transform> _playerTargetPos;
    /// One goal effect per GoalType value (scene-set).
    std::vector<eng::Handle<eng::ParticleSystem>> _goalEffects;
    /// The backboard-hit effect (scene-set).
    eng::Handle<eng::ParticleSystem> _hitEffect;

    HoopCore() { share = this; }

    HoopBonusType BonusType() const { return _bonusType; }
    int BonusValue() const { return _value; }
    bool IsBonusShow() const { return _isShowing; }
    /// World position of the shooters' standing point.
    eng::Vec3 PlayerPosition() const;

    void SetPercent(int p1, int p2, int p3);
    /// Offers a bonus drawn from the weights; nothing while one is shown.
    void ShowBonus();
    /// Withdraws the offer (raises EventBonusShow(false) even when none was shown).
    void HideBonus();
    /// Plays the goal effect of a GoalType value; nothing for an index the scene lacks.
    void PlayGoalEffect(int index);
    /// Flashes the backboard while a bonus is shown; nothing otherwise.
    void PlayHitEffect();
    /// Backboard hits that flashed.
    int hitEffectsPlayed() const { return hitEffects_; }

    /// The offer for a draw `a` in 1..100 and `c` in 1..99 (the score bonus's
    /// size) under the given weights.
    static Offer PickOffer(int a, int c, int scorePercent, int ballPercent);

    /// Every scene starts with no offer (and one EventBonusShow(false)).
    void Start() override { HideBonus(); }

private:
    eng::Tween edgeFade_, imageFade_;
    int hitEffects_ = 0;
};

}  // namespace swish
