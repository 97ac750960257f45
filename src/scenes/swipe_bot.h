#pragma once
// A bot that throws through the same input path as a person: it waits until
// the player's ball is ready, then drags a finger up the screen towards the
// ring. Its skill sets how far its swipes stray.
//
// What a skill s (0..1) means: with lack = (1 - s)^kLackPower, each swipe's
// release point strays sideways from the ring as it is seen on screen by a
// normal error of standard deviation (kAimBase + kAimRange * lack) screen widths,
// and its length strays from the intended length by a normal error of
// (kLengthBase + kLengthRange * lack) of that length (both cut at three
// deviations). At 540 px wide: skill 0 strays by 24 px and 18 % of the length,
// skill 0.5 by 11 px and 8.4 %, skill 0.75 by 6.7 px and 4.7 %, skill 1 by 3 px
// and 2.5 %: even a perfect bot misses now and then, as a person does.
//
// When the hoop offers a bonus and the spot faces the board (within
// kBankMaxAngle degrees), the bot plays for it off the backboard: a swipe
// kBankLength times as long, the length that banks the ball in.
#include <functional>
#include <optional>

#include "platform/core/object.h"
#include "platform/core/random.h"

namespace swish {

class SwipeBot : public eng::Component {
public:
    /// 0..1: 1 swipes straight at the ring with the right length.
    float skill = 0.8f;
    /// Seconds the bot waits once the ball is ready before it starts a swipe.
    float thinkTime = 0.25f;
    /// Upward length of a swipe, in screen heights; 0.3 keeps the spot's planned speed.
    float swipeLength = 0.3f;
    /// Goes for an offered hoop bonus off the backboard.
    bool bankShots = true;

    static constexpr float kAimBase = 0.006f, kAimRange = 0.038f;
    static constexpr float kLengthBase = 0.025f, kLengthRange = 0.155f;
    static constexpr float kLackPower = 1.4f;
    static constexpr float kBankLength = 1.33f, kBankMaxAngle = 20.f;
    /// Whether throwing is open now (the match's own rules).
    std::function<bool()> mayThrow;
    /// Throws aimed at the ring before the bot misses on purpose (0 = never), so that
    /// a game that ends only on misses ends even against a bot that does not miss.
    int maxShots = 0;
    int swipes = 0;
    /// True once the bot has thrown its aimed shots and only misses.
    bool capped() const { return maxShots > 0 && swipes >= maxShots; }

    void Update() override;

private:
    enum class Phase { Waiting, Dragging } phase_ = Phase::Waiting;
    float wait_ = 0.f;
    int step_ = 0;
    eng::Vec2 from_{0.f}, to_{0.f};
    std::optional<eng::RandomStream> rng_;  // the bot's own draws, apart from the game's
    /// A normal draw of mean 0 and deviation 1, cut at three deviations.
    float Normal();
};

}  // namespace swish
