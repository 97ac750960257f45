#pragma once
// The cue of every miss of the player, whatever the shot-tips setting: a short
// sound and a brief "MISS" popup in the style of the goal popups.
#include "platform/core/object.h"

namespace swish {

class MissCue : public eng::Component {
public:
    /// The popup; activating it plays its animation, which switches it off again (scene-set).
    eng::Handle<eng::GameObject> _popup;
    /// Misses cued so far (for tools and tests).
    int cued = 0;

    void OnEnable() override;
};

}  // namespace swish
