#pragma once
// Whether the app has the player's attention: the window loses focus or is
// minimised when the player switches away (on a phone: a call comes in).
#include "platform/core/event.h"

namespace eng {

class AppFocus {
public:
    /// Raised with false when the app is interrupted and true when it is back.
    static Event<bool> EventFocusChanged;
    static bool focused() { return focused_; }
    /// Called by the window layer (and by tests in its place); raises only on a change.
    static void Set(bool focused);

private:
    static bool focused_;
};

}  // namespace eng
