/*
 * Keeps one process-wide focus flag and raises an event only when it changes.
 */
#include "platform/input/focus.h"

namespace eng {

Event<bool> AppFocus::EventFocusChanged;
bool AppFocus::focused_ = true;

void AppFocus::Set(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    EventFocusChanged.Raise(focused);
}

}  // namespace eng
