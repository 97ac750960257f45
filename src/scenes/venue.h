#pragma once
// The venue shared by the game scenes S1..S5: court, hoop (ring, backboard,
// goal triggers, cloth net), stand, the shooters' pivot, and the ball
// template. Every dimension and surface value comes from assets/venue.json.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"

namespace swish {

class HoopCore;
class NetCore;

/// The values of assets/venue.json, holding the built-in values until read.
struct VenueConfig {
    // Physics.
    float fixedStep = 1.f / 120.f;
    eng::Vec3 gravity{0.f, -9.81f, 0.f};
    /// Height of the shooters' origin; a ball waits at this height.
    float pivotHeight = 1.2f;
    // Ring (world height of the ring plane, inner radius and tube of the torus).
    float ringHeight = 3.05f;
    float ringInnerRadius = 0.23f;
    float ringTubeRadius = 0.01f;
    int ringSegments = 160;
    eng::PhysicMaterial ringSurface{0.5f, 0.45f, 0.f};
    eng::Color ringColor{0.88f, 0.29f, 0.11f, 1.f};
    float neckWidth = 0.12f;
    float neckThickness = 0.02f;
    // Backboard: its front face lies at z = boardFace, its lower edge at boardBottom.
    float boardWidth = 1.8f;
    float boardHeight = 1.05f;
    float boardThickness = 0.05f;
    float boardBottom = 2.9f;
    float boardFace = 0.40f;
    eng::PhysicMaterial boardSurface{0.4f, 0.55f, 0.f};
    eng::Color boardColor{0.96f, 0.96f, 0.98f, 1.f};
    // Goal triggers: box sizes and centre heights relative to the ring plane.
    eng::Vec3 trigger1Size{0.30f, 0.10f, 0.30f};
    float trigger1Offset = 0.08f;
    eng::Vec3 trigger2Size{0.24f, 0.08f, 0.24f};
    float trigger2Offset = -0.30f;
    // Net.
    float netLength = 0.42f;
    float netBottomRadius = 0.11f;
    int netColumns = 16;
    int netRows = 6;
    float netDamping = 2.f;
    int netIterations = 6;
    eng::Color netColor{0.97f, 0.97f, 0.97f, 1.f};
    // Stand behind the board; its padded base is the PlayZone.
    float poleZ = 1.7f;
    float poleRadius = 0.1f;
    float armRadius = 0.06f;
    float armHeight = 3.3f;
    eng::Vec3 baseSize{1.4f, 0.4f, 1.2f};
    float baseZ = 1.9f;
    eng::PhysicMaterial baseSurface{0.8f, 0.3f, 0.05f};
    eng::Color standColor{0.17f, 0.23f, 0.4f, 1.f};
    eng::Color baseColor{0.11f, 0.37f, 0.66f, 1.f};
    // Floor (x and z extent of its top at y = 0) and the walls around it.
    eng::Vec2 floorMin{-8.f, -15.f};
    eng::Vec2 floorMax{8.f, 4.f};
    float floorThickness = 0.2f;
    float wallHeight = 6.f;
    eng::PhysicMaterial floorSurface{0.6f, 0.95f, 0.02f};
    eng::Color floorColor{0.79f, 0.56f, 0.31f, 1.f};
    eng::Color lineColor{1.f, 1.f, 1.f, 1.f};
    /// Paint of the keys and the border band of the court.
    eng::Color paintColor{0.16f, 0.35f, 0.72f, 1.f};
    eng::Color wallColor{0.19f, 0.2f, 0.25f, 1.f};
    // Ball.
    float ballRadius = 0.13f;
    float ballMass = 0.6f;
    eng::PhysicMaterial ballSurface{0.6f, 0.8f, 0.f};
    float ballAngularDrag = 0.05f;
    eng::Color ballColor{0.91f, 0.47f, 0.18f, 1.f};
    eng::Color fireColor{1.f, 0.69f, 0.13f, 0.6f};
};

/// Reads a parsed venue file over the built-in values. Any bad value makes the
/// whole file count as unusable: `error` says why and the built-in values are returned.
VenueConfig ParseVenueConfig(const nlohmann::json& j, std::string* error);
/// assets/venue.json, read once per process.
const VenueConfig& VenueSettings();

/// The venue's key objects.
/// How much further out than they stand the side walls are drawn: the widest
/// spot's resting camera (6.8 m out at 70 degrees, 1.9 m behind its ball) stands
/// 0.2 m beyond the wall, and must see the court from inside the drawn hall.
constexpr float kSideWallsDrawnOut = 0.9f;

struct Venue {
    eng::GameObject* hoop = nullptr;  // at the pivot, carries HoopCore
    HoopCore* hoopCore = nullptr;
    eng::Transform* ring = nullptr;  // child of the hoop; the shooters' target height
    eng::GameObject* board = nullptr;
    eng::GameObject* floor = nullptr;
    eng::GameObject* playZone = nullptr;
    eng::GameObject* trigger1 = nullptr;
    eng::GameObject* trigger2 = nullptr;
    NetCore* net = nullptr;
    /// Where shooters stand: the pivot under the ring.
    eng::Transform* playerTarget = nullptr;
};

/// Whether a venue and its balls are made to be seen. Unseen ones (the shot lab's,
/// of which nothing is ever drawn) get no render meshes and no look of the ball's
/// spin; everything else, the net's cloth included, is the same.
enum class Looks { Drawn, Unseen };

/// Builds the venue into the scene being built (or the active one), sets the
/// engine's fixed step and the world's gravity.
Venue BuildVenue(const VenueConfig& cfg = VenueSettings(), Looks looks = Looks::Drawn);
/// Has the venue's large pictures (the court, the net) painted in the background,
/// while a loading screen runs before the venue is built.
void PaintVenueAhead(const VenueConfig& cfg);

/// Builds one ball: mesh, rigid body with continuous detection, sphere
/// collider, audio source, BallCore and its "fire" child.
eng::GameObject* BuildBall(const VenueConfig& cfg = VenueSettings(), Looks looks = Looks::Drawn);
/// The ball template ("Prefabs/Ball").
eng::Prefab BallPrefab(Looks looks = Looks::Drawn);

/// The net's cloth mesh: rings from the ring's tube down to the net's bottom.
eng::MeshRef NetMesh(float topRadius, float bottomRadius, float length, int columns, int rows);

}  // namespace swish
