#pragma once
// The single-player in-match header: shows the clock or the ball count (or
// both with the target, for the challenge), and the player's name.
#include "platform/ui/widgets.h"

namespace swish {

class SingleMainMenu : public eng::Component {
public:
    eng::Handle<eng::GameObject> _timePanel, _ballPanel, _targetPanel;
    eng::Handle<eng::Text> _playerName;
    void Start() override;
};

}  // namespace swish
