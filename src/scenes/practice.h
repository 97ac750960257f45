#pragma once
// Free practice in a venue: the player's shooter at one spot, every swipe a
// throw, each result counted by kind on a small HUD. Used when a game scene is
// entered without a match chosen (e.g. `swish --scene S2`).
#include "rules/game_controller.h"
#include "shooting/shoot_point.h"

namespace eng {
class Text;
}

namespace swish {

class ShootBase;

class PracticeController : public GameController {
public:
    /// Where the player shoots from.
    ShootPoint _spot{0.f, 4.2f};
    eng::Handle<eng::Text> _countsText;
    eng::Handle<eng::Text> _lastText;
    eng::Handle<ShootBase> _shooter;

    int shots = 0, clear = 0, normal = 0, hoop = 0, miss = 0;

    void Start() override;
    void OnEnable() override;

private:
    void Refresh();
    void Next();
};

/// Adds a practice controller and its HUD to the current game scene.
PracticeController* BuildPractice();

}  // namespace swish
