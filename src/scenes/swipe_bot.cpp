#include "scenes/swipe_bot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "shooting/hoop_core.h"
#include "shooting/main_camera_core.h"
#include "shooting/player_shooter.h"

namespace swish {

namespace {
constexpr int kDragFrames = 24;       // about 0.4 s: long enough for the ball to turn to the aim
constexpr float kMissOffset = 0.45f;  // sideways, in screen widths, of a deliberate miss
}  // namespace

float SwipeBot::Normal() {
    // Box-Muller from two of the bot's uniform draws.
    float u1 = std::max(1e-6f, rng_->Range(0.f, 1.f));
    float u2 = rng_->Range(0.f, 1.f);
    float z = std::sqrt(-2.f * std::log(u1)) * std::cos(6.2831853f * u2);
    return std::clamp(z, -3.f, 3.f);
}

void SwipeBot::Update() {
    ShootTest* s = ShootTest::instance.get();
    if (!s) return;
    float w = static_cast<float>(eng::Screen::width), h = static_cast<float>(eng::Screen::height);
    if (phase_ == Phase::Waiting) {
        bool ready =
            s->_ballIsReady && s->_cameraIsReady && !s->throwPending() && (!mayThrow || mayThrow());
        if (!ready) {
            wait_ = 0.f;
            return;
        }
        wait_ += eng::Time::unscaledDeltaTime;
        if (wait_ < thinkTime) return;
        // Aim at the ring as the camera sees it; a lesser bot strays sideways and
        // swipes too short or too long.
        eng::Vec2 ring(w * 0.5f, h * 0.6f);
        if (eng::Camera::main && s->_ringTrans) {
            eng::Vec3 p = eng::Camera::main->WorldToScreenPoint(s->_ringTrans->position(), w, h);
            if (p.z > 0) ring = {p.x, p.y};
        }
        // Errors shrink faster than linearly as skill rises, as practice pays off.
        float lack = std::pow(1.f - std::clamp(skill, 0.f, 1.f), kLackPower);
        // Seeded from the run's seed, so the same run throws the same swipes.
        if (!rng_) rng_.emplace(eng::Random::Seed() ^ 0x5b07b07b07ULL);
        float length = swipeLength;
        if (bankShots && HoopCore::share && HoopCore::share->IsBonusShow() && s->_ringTrans) {
            // Off the board only from a spot that faces it; from the side the ball glances away.
            eng::Vec3 ring = s->_ringTrans->position(), spot = s->_shootPoint;
            float angle = std::atan2(spot.x - ring.x, ring.z - spot.z) * 57.29578f;
            if (std::fabs(angle) <= kBankMaxAngle) length *= kBankLength;
        }
        float dx = Normal() * (kAimBase + kAimRange * lack) * w;
        float dv = Normal() * (kLengthBase + kLengthRange * lack) * length;
        // Past the cap the swipe goes well wide of the ring: a sure miss, thrown like any other.
        if (capped()) dx = (ring.x < w * 0.5f ? 1.f : -1.f) * w * kMissOffset;
        from_ = {std::clamp(ring.x + dx, 5.f, w - 5.f), h * 0.12f};
        to_ = {from_.x, from_.y + (length + dv) * h};
        // The release point must be where the aim points: the top of the swipe.
        to_.x = std::clamp(ring.x + dx, 5.f, w - 5.f);
        eng::Input::Queue(eng::Input::Kind::Down, from_);
        phase_ = Phase::Dragging;
        step_ = 0;
        return;
    }
    // Dragging: move in small steps, hold on the aim for the ball to turn, then release.
    ++step_;
    float t = std::min(1.f, static_cast<float>(step_) / (kDragFrames * 0.5f));
    eng::Vec2 p = from_ + (to_ - from_) * t;
    if (step_ < kDragFrames) {
        eng::Input::Queue(eng::Input::Kind::Move, p);
    } else {
        eng::Input::Queue(eng::Input::Kind::Up, to_);
        ++swipes;
        phase_ = Phase::Waiting;
        wait_ = 0.f;
    }
}

}  // namespace swish
