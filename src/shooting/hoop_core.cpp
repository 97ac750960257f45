#include "shooting/hoop_core.h"

namespace swish {

eng::Handle<HoopCore> HoopCore::share;

eng::Vec3 HoopCore::PlayerPosition() const {
    return _playerTargetPos ? _playerTargetPos->position() : transform()->position();
}

void HoopCore::PlayHitEffect() {
    if (!_isShowing) return;
    ++hitEffects_;
}

}  // namespace swish
