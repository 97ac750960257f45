#pragma once
// Where the game's screen lies in the window (or the offscreen picture, or the
// browser's canvas) that shows it. The game is laid out for a portrait phone:
// a portrait window is the screen itself; a landscape one shows the screen as a
// centred frame of the phone's shape (9 : 16) and the window's height, with the
// sides drawn around it. Every frontend places the screen through Set, and
// takes window pixels to screen pixels through ToScreen.
#include "platform/core/vmath.h"

namespace eng {

class WindowFrame {
public:
    /// The window's size in pixels (0 until a window is set).
    static int width;
    static int height;
    /// Window pixels left of the screen's frame.
    static int x;

    /// Sets the window's size and places the screen in it (Screen::width and height).
    static void Set(int w, int h);
    /// The width of the screen in a window of w x h: w, or the portrait frame's width.
    static int FrameWidth(int w, int h);
    /// Whether the screen is a frame narrower than its window. A screen size set on its
    /// own afterwards (as tests and tools do) never is.
    static bool Framed();
    /// A point of the window (pixels, y up from its bottom-left corner) in screen pixels.
    static Vec2 ToScreen(Vec2 windowPixel);
    /// Whether a press at this screen point is on the screen, not beside its frame.
    static bool OnScreen(Vec2 screenPixel);
    /// No window: the screen is all there is.
    static void Reset();
};

}  // namespace eng
