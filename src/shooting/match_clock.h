#pragma once
// What a shooter needs to know of the match it plays in: when throwing opens and
// closes, and whether the match has run out of time or is paused. The match's
// controller (one floor up, in the rules) is the clock; shooters see only this.
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace swish {

class MatchClock : public eng::Component {
public:
    /// The clock of the current match; null between matches.
    static eng::Handle<MatchClock> current;
    /// True when throwing opens, false when it closes.
    static eng::Event<bool> EventGameStart;

    /// The match does not accept throws for reasons of time.
    virtual bool IsTimeOut() const = 0;
    /// Throwing is stopped for a while (a pause, or a versus wait).
    virtual bool IsPause() const = 0;
};

}  // namespace swish
