#pragma once
// What every game scene (S1..S5) is made of: the venue, the camera rig, the
// sound players, the UI root and the player's templates. The match itself is
// added by the controller chosen for the scene.
#include <string>

#include "platform/core/curve.h"
#include "scenes/venue.h"

namespace eng {
class Text;
struct Color;
}  // namespace eng

namespace swish {

class MainCameraCore;

/// Scene values of the camera rig, from assets/camera.json.
struct CameraConfig {
    float fieldOfView = 58.f;
    float moveSpeed = 2.2f;
    eng::Vec3 cameraDeltaPos{0.f, 0.55f, -1.45f};
    /// Where the camera looks at rest, relative to the shooters' pivot.
    eng::Vec3 lookTarget{0.f, 1.35f, 0.f};
    eng::AnimationCurve followCurve;
    eng::AnimationCurve heightPath;
    float practiceAngle = 0.f, practiceZ = 4.2f;
    /// The device's vibration with the goal's feedback: a short one at a goal, a longer
    /// one at a swish (with the camera's shake), where the device has a motor.
    int goalVibrationMs = 35, swishVibrationMs = 110;
};
const CameraConfig& CameraSettings();

/// The objects of a game scene that its controller and templates refer to;
/// handles, so they read empty once the scene is gone.
struct GameScene {
    eng::Handle<eng::Transform> ring;
    eng::Handle<eng::Transform> cameraLook;
    eng::Handle<MainCameraCore> camera;
    eng::Handle<eng::GameObject> canvas;  // tagged "Canvas"
};

/// Builds the shared part of a game scene into the scene being built.
const GameScene& BuildGameScene(int venueNumber);
/// While the loading screen before venue `venueNumber` runs: its large pictures
/// (court, net, the player's ball) are painted in the background.
void PaintGameSceneAhead(int venueNumber);
/// The venue's own colour (its painted key), for screens that lead to it.
eng::Color VenueAccent(int venueNumber);
/// The objects of the game scene being played.
const GameScene& CurrentGameScene();

/// Registers "Prefabs/Player" (the player's shooter) and "Prefabs/ThrowModel".
void RegisterShooterTemplates();

class EnergyBar;
class MissCue;
/// The line of the miss explainer (MissTip) under `parent`, in clear space over the court.
eng::Text* BuildShotTipText(eng::Transform* parent);
/// The cue of the player's misses under `parent`: a "MISS" popup where the
/// points popup rises, with its sound; shown whatever the shot-tips setting.
MissCue* BuildMissPopup(eng::Transform* parent);
class PlusScoreText;
/// The match HUD's energy bar (fill, multiplier text, the full look) under `parent`, below the top
/// bar.
EnergyBar* BuildEnergyBar(eng::Transform* parent);
/// The points popup after each goal: rises, fades and switches itself off.
PlusScoreText* BuildPointsPopup(eng::Transform* parent);
/// The hoop-bonus tips under `parent`: the offer's "bank it off the board" line at `activeY`
/// from the top (shown while a bonus is on offer) and "BONUS!", which pops up for a moment
/// when a bonus is collected and switches itself off.
struct BonusTips {
    eng::GameObject* active = nullptr;
    eng::GameObject* got = nullptr;
};
BonusTips BuildBonusTips(eng::Transform* parent, float activeY);

}  // namespace swish
