#include "platform/input/input.h"

#include <algorithm>

#include "platform/input/window_frame.h"

namespace eng {

int Screen::width = 540;
int Screen::height = 960;
int Screen::sceneWidth = 0;
int Screen::sceneHeight = 0;

bool Input::down_ = false, Input::up_ = false, Input::held_ = false, Input::back_ = false;
Vec2 Input::position_{0, 0};
std::vector<Input::PointerEvent> Input::queue_;
size_t Input::fresh_ = 0;
std::function<void(const Input::PointerEvent&)> Input::recorder;
bool Input::scriptedOnly = false;

void Input::BeginFrame() {
    down_ = up_ = back_ = false;
    // Events are recorded in the frame after they were queued, whether or not this
    // frame applies them: a replay that queues them then sees the same queue.
    if (recorder)
        for (size_t i = queue_.size() - std::min(fresh_, queue_.size()); i < queue_.size(); ++i)
            recorder(queue_[i]);
    fresh_ = 0;
    size_t used = 0;
    for (; used < queue_.size(); ++used) {
        const auto& e = queue_[used];
        // One edge per frame: a later edge waits for the next frame.
        if ((e.kind == Kind::Down && (down_ || up_)) || (e.kind == Kind::Up && (up_ || down_)))
            break;
        switch (e.kind) {
            case Kind::Down:
                down_ = held_ = true;
                position_ = e.position;
                // The frame of a press sees where the finger came down: moves queued behind it
                // (a slow frame, a quick flick) wait for the next frame, or the swipe would begin
                // where it already ended.
                ++used;
                queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(used));
                return;
            case Kind::Move:
                position_ = e.position;
                break;
            case Kind::Up:
                up_ = true;
                held_ = false;
                position_ = e.position;
                break;
            case Kind::Back:
                back_ = true;
                break;
        }
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(used));
}

void Input::Reset() {
    Screen::sceneWidth = Screen::sceneHeight = 0;
    WindowFrame::Reset();
    down_ = up_ = held_ = back_ = false;
    position_ = {0, 0};
    queue_.clear();
    fresh_ = 0;
}

}  // namespace eng
