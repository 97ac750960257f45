#include "platform/input/window_frame.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace eng {

int WindowFrame::width = 0;
int WindowFrame::height = 0;
int WindowFrame::x = 0;

namespace {
// The phones the screens are made for.
constexpr float kPortraitAspect = 9.f / 16.f;
}  // namespace

int WindowFrame::FrameWidth(int w, int h) {
    // Only a landscape window is framed: a portrait one of any shape lays the screens out
    // itself. The frame's width is even, so that a window of even width has equal sides.
    if (w <= h || h <= 0) return w;
    int fw = static_cast<int>(std::lround(static_cast<float>(h) * kPortraitAspect / 2.f)) * 2;
    return std::clamp(fw, 1, w);
}

void WindowFrame::Set(int w, int h) {
    width = std::max(w, 1);
    height = std::max(h, 1);
    Screen::width = FrameWidth(width, height);
    Screen::height = height;
    x = (width - Screen::width) / 2;
}

bool WindowFrame::Framed() {
    return width > Screen::width && height == Screen::height &&
           Screen::width == FrameWidth(width, height);
}

Vec2 WindowFrame::ToScreen(Vec2 p) {
    if (!Framed()) return p;
    return {p.x - static_cast<float>(x), p.y};
}

bool WindowFrame::OnScreen(Vec2 p) {
    return !Framed() || (p.x >= 0.f && p.x < static_cast<float>(Screen::width));
}

void WindowFrame::Reset() {
    width = height = x = 0;
}

}  // namespace eng
