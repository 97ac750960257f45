#pragma once
// Easing curves: how a tween's progress (0 at its start, 1 at its end) is
// shaped in between. Every curve is a pure function with exact end points,
// f(0) = 0 and f(1) = 1; Back and Elastic overshoot in between, and Bounce
// touches 0 or 1 several times before it settles.
#include <string_view>

namespace eng {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Number of curves in Ease, for walking all of them.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Eased progress of `t`; t is clamped to 0..1 first.
float ApplyEase(Ease ease, float t);
/// The curve's name as written in asset files, e.g. "OutCubic".
const char* EaseName(Ease ease);
/// Reads a curve name (as EaseName writes it); false, leaving `out` alone, for an unknown name.
bool ParseEase(std::string_view name, Ease* out);

}  // namespace eng
