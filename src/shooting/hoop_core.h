#pragma once
// The hoop. Still to come: the bonus offers (ShowBonus, HideBonus, SetPercent), their visuals and the particle effects.
#include "platform/core/object.h"

namespace swish {

class HoopCore : public eng::Component {
public:
    static eng::Handle<HoopCore> share;

    /// A bonus is on offer.
    bool _isShowing = false;
    /// Where shooters stand: the pivot under the ring (scene-set).
    eng::Handle<eng::Transform> _playerTargetPos;

    HoopCore() { share = this; }

    bool IsBonusShow() const { return _isShowing; }
    /// World position of the shooters' standing point.
    eng::Vec3 PlayerPosition() const;
    /// Flashes the backboard while a bonus is shown; nothing otherwise.
    void PlayHitEffect();
    /// Backboard hits that flashed (the effect itself comes with the bonus visuals).
    int hitEffectsPlayed() const { return hitEffects_; }

private:
    int hitEffects_ = 0;
};

}  // namespace swish
