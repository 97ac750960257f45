#pragma once
// The wager match's game scene: the versus screens, the final score panel,
// the result panel with the pot, and the wager controller's template.
#include <string>

#include "platform/ui/widgets.h"

namespace eng {
class ParticleSystem;
}

namespace swish {

class ControllerCreator;

/// Builds the wager's screens into the game scene being built and hands its
/// controller template to `creator`.
void BuildWagerScene(ControllerCreator* creator);

/// A one-shot burst of coins (or confetti) on a UI element, for the wager's screens.
eng::ParticleSystem* UiBurst(eng::Transform* parent, const std::string& name, eng::Vec2 pos,
                             bool coins, int count);

/// Switches its text to the result of the versus match being played when shown.
class VersusResultTitle : public eng::Component {
public:
    eng::Handle<eng::Text> text;
    void OnEnable() override;
};

}  // namespace swish
