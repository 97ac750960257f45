#pragma once
// The player's finger for tests: screen points as fractions of the screen,
// single frames, and swipes queued through the ordinary input path.
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace test_pointer {

/// Screen pixels of a point given as fractions of the screen.
inline eng::Vec2 At(float fx, float fy) {
    return {fx * static_cast<float>(eng::Screen::width),
            fy * static_cast<float>(eng::Screen::height)};
}

inline void Frame() {
    eng::Engine::Get().Frame(1.f / 60.f);
}

/// Presses at `from`, drags to `to` in `moves` frames and releases there.
inline void Swipe(eng::Vec2 from, eng::Vec2 to, int moves = 4) {
    eng::Input::Queue(eng::Input::Kind::Down, from);
    Frame();
    for (int i = 1; i <= moves; ++i) {
        eng::Input::Queue(eng::Input::Kind::Move,
                          from + (to - from) * (static_cast<float>(i) / moves));
        Frame();
    }
    eng::Input::Queue(eng::Input::Kind::Up, to);
    Frame();
}

/// An upward swipe of `v` screen heights up the middle of the screen, bent sideways by `dx` screen
/// widths.
inline void SwipeUp(float v, float dx = 0.f) {
    Swipe(At(0.5f, 0.2f), At(0.5f + dx, 0.2f + v));
}

}  // namespace test_pointer
