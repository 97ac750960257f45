#pragma once
// In every game scene: creates the match controller that the chosen play mode names.
#include "platform/core/scene.h"

namespace swish {

class ControllerCreator : public eng::Component {
public:
    /// Controller templates (scene-set).
    eng::Prefab _classicController;
    eng::Prefab _touramentController;
    eng::Prefab _singleController;
    eng::Prefab _newGuideController;

    /// The template for the play mode in GlobalData, or an empty one.
    const eng::Prefab* Choose() const;
    void Start() override;
};

}  // namespace swish
