#pragma once
// A shooter's energy bar: the fill, the score multiplier text and the look
// that switches when the energy is full.
#include <array>
#include <string>

#include "platform/ui/widgets.h"

namespace swish {

class EnergyBar : public eng::Component {
public:
    /// The filled bar and its background.
    eng::Handle<eng::Image> _bar;
    eng::Handle<eng::Image> _barBg;
    /// The score multiplier, such as "X2".
    eng::Handle<eng::Text> _text;
    /// Index 0: normal look; index 1: energy full.
    std::array<eng::Sprite, 2> _barSprites;
    std::array<eng::Sprite, 2> _bgSprites;
    std::array<eng::Color, 2> _textColors{eng::Color::White(), eng::Color::White()};

    void SetText(const std::string& factor);
    /// Fill amount of the bar, 0..1.
    void SetProgress(float p);
    void SetStatus(bool isEnergyFilled);
};

}  // namespace swish
