#pragma once
// One primary pointer (mouse or first touch) in screen pixels with y up from
// the bottom-left corner, plus the back key. Backends (the window, scripts,
// the bot) queue events; the engine applies them at the start of each frame.
#include <functional>
#include <vector>

#include "platform/core/vmath.h"

namespace eng {

class Screen {
public:
    static int width;
    static int height;
    /// The resolution the 3D scene is drawn at and scaled up from (the UI stays at
    /// the window's); 0 = the window's own.
    static int sceneWidth;
    static int sceneHeight;
};

class Input {
public:
    enum class Kind { Down, Move, Up, Back };
    struct PointerEvent {
        Kind kind;
        Vec2 position;
    };

    /// True in the frame the pointer went down / up.
    static bool GetPointerDown() { return down_; }
    static bool GetPointerUp() { return up_; }
    /// True while the pointer is held.
    static bool GetPointer() { return held_; }
    static Vec2 pointerPosition() { return position_; }
    /// True in the frame the back key was pressed.
    static bool GetBackDown() { return back_; }

    /// Queues an event of a live source (the window, a bot) for the next frame; dropped
    /// while only scripted input is taken.
    static void Queue(Kind k, Vec2 pos = Vec2(0)) {
        if (!scriptedOnly) QueueScripted(k, pos);
    }
    /// Queues an event of a script (or a recording being replayed) for the next frame.
    static void QueueScripted(Kind k, Vec2 pos = Vec2(0)) {
        queue_.push_back({k, pos});
        ++fresh_;
    }
    /// While true only scripted events are taken: a replay plays the recorded input, and
    /// neither a finger on the window nor a bot watching the replay adds to it.
    static bool scriptedOnly;
    /// Applies queued events: called by the engine at the start of a frame.
    /// A press and release queued for the same frame are spread over two frames
    /// so that both are seen.
    static void BeginFrame();
    static void Reset();
    /// Sees every event once, in queue order, in the frame that first applies the
    /// events queued since the previous frame (a recording of the run's input).
    static std::function<void(const PointerEvent&)> recorder;

private:
    static bool down_, up_, held_, back_;
    static Vec2 position_;
    static std::vector<PointerEvent> queue_;
    static size_t fresh_;  // events at the end of the queue not yet seen by the recorder
};

}  // namespace eng
