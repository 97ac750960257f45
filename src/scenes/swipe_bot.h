#pragma once
// A bot that throws through the same input path as a person: it waits until
// the player's ball is ready, then drags a finger up the screen towards the
// ring. Its skill sets how far its swipes stray; a perfect bot scores nearly
// every time, a poor one misses often.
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
};

}  // namespace swish
