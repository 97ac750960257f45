/*
 * Runs an endless round of throws from one spot: a throw raises the shot count, its goal or miss
 * raises one result counter, and the shooter is then put back for the next ball. The event
 * handlers change the counters and Refresh rewrites the HUD from them. BuildPractice has to set
 * the spot before Start runs, because Start places the shooter there.
 */
#include "scenes/practice.h"

#include "platform/core/scene.h"
#include "platform/ui/widgets.h"
#include "scenes/game_scene.h"
#include "scenes/ui_kit.h"
#include "services/sound_controller.h"
#include "shooting/hoop_core.h"
#include "shooting/miss_tip.h"
#include "shooting/shoot_base.h"

namespace swish {

void PracticeController::OnEnable() {
    // Counted at the throw, before the result is known: with a third ball in the air, Shots reads
    // 3 while goals and misses add up to 2.
    Listen(ShootBase::EventShoot, [this](ShootBase*) {
        ++shots;
        Refresh();
    });
    // A goal that is neither CLEAR nor NORMAL counts as a board goal. The shooter argument is
    // ignored, so goals of any shooter in the scene would be counted.
    Listen(ShootBase::EventOnGoal, [this](GoalType t, ShootBase*) {
        (t == GoalType::CLEAR ? clear : t == GoalType::NORMAL ? normal : hoop)++;
        if (_lastText)
            _lastText->text = t == GoalType::CLEAR    ? "<color=#ffd84a>SWISH!</color>"
                              : t == GoalType::NORMAL ? "<color=#8fe36b>Off the rim!</color>"
                                                      : "<color=#6bc7ff>Off the board!</color>";
        Refresh();
        Next();
    });
    Listen(ShootBase::EventOnFail, [this](ShootBase*) {
        ++miss;
        if (_lastText) _lastText->text = "<color=#ff7a6b>Miss</color>";
        Refresh();
        Next();
    });
}

void PracticeController::Start() {
    GameController::Start();
    _gameModel = GameModel::COUNT;
    _shooter = CreatePlayerShooter("practice");
    // Without a shooter there is no music and the game start is not announced.
    if (!_shooter) return;
    _shooter->Init();
    _shooter->ResetPos(_spot, PositionDirection::CENTER);
    Refresh();
    // The in-game music, as a game has it (paused when the music switch is off).
    if (GameBMGController::share) GameBMGController::share->PlayInGame();
    EventGameStart.Raise(true);
}

void PracticeController::Next() {
    if (_shooter) _shooter->ResetPos(_spot, PositionDirection::CENTER);
}

void PracticeController::Refresh() {
    // Derived and not stored, so it cannot drift from its parts: 2 swishes, 1 rim and 1 board give
    // 4 goals.
    int goals = clear + normal + hoop;
    if (_countsText)
        _countsText->text = "Shots " + std::to_string(shots) + "   Goals " + std::to_string(goals) +
                            "\nSwish " + std::to_string(clear) + "   Rim " +
                            std::to_string(normal) + "   Board " + std::to_string(hoop) +
                            "   Miss " + std::to_string(miss);
}

PracticeController* BuildPractice() {
    const GameScene& gs = CurrentGameScene();
    eng::GameObject* go = eng::GameObject::Create("PracticeController");
    auto* pc = go->AddComponent<PracticeController>();
    const CameraConfig& cc = CameraSettings();
    pc->_spot = ShootPoint{cc.practiceAngle, cc.practiceZ};
    // Without a canvas the controller still plays and counts; its text handles stay empty, which
    // is why they are tested before each use.
    if (gs.canvas) {
        eng::GameObject* hud = eng::GameObject::Create("HUD", gs.canvas->transform());
        auto* rt = hud->AddComponent<eng::RectTransform>();
        // Anchored across the whole top edge: a width delta of 0 means as wide as the canvas, with
        // a height of 150.
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, 150};
        auto* bg = hud->AddComponent<eng::Image>();
        bg->sprite.name = "panel";
        bg->color = {0.05f, 0.07f, 0.15f, 0.55f};
        bg->raycastTarget = false;
        ui::Label(hud->transform(), "HUD_Title", "PRACTICE", {0, 45}, {600, 40}, 30,
                  {1, 0.85f, 0.3f, 1});
        pc->_countsText = ui::Label(hud->transform(), "HUD_Counts", "", {0, -20}, {620, 80}, 24);
        pc->_lastText = ui::Label(gs.canvas->transform(), "HUD_Last", "Swipe up to shoot", {0, 200},
                                  {600, 60}, 40);
        auto* tip = go->AddComponent<MissTip>();
        tip->_practice = true;
        tip->_tipText = BuildShotTipText(gs.canvas->transform());
        BuildMissPopup(gs.canvas->transform());
    }
    return pc;
}

}  // namespace swish
