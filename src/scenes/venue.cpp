#include "scenes/venue.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "art/looks.h"
#include "art/pictures.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/cloth.h"
#include "platform/scene/particles.h"
#include "platform/scene/render_data.h"
#include "platform/services/assets.h"
#include "platform/services/config_reader.h"
#include "scenes/layers.h"
#include "shooting/ball_core.h"
#include "shooting/ball_spin.h"
#include "shooting/hoop_core.h"
#include "shooting/net_core.h"

namespace swish {

using eng::Vec3;

namespace {

// A surface's friction, bounce and rolling friction, under `prefix` in `section`.
void ReadSurface(eng::ConfigReader& r, const std::string& section, const std::string& prefix,
                 eng::PhysicMaterial& m) {
    auto key = [&](const char* lower, const char* upper) {
        return section + "." + prefix + (prefix.empty() ? lower : upper);
    };
    r.Float(key("friction", "Friction"), m.friction, 0.f, 2.f);
    r.Float(key("restitution", "Restitution"), m.restitution, 0.f, 1.f);
    r.Float(key("rollingFriction", "RollingFriction"), m.rollingFriction, 0.f, 1.f);
}

eng::MaterialRef Mat(const std::string& name, eng::Color c, const std::string& tex = "") {
    return eng::MakeMaterial(name, c, tex);
}

// The venue's materials whose pictures are large or depend on the venue's
// colours: made here for the venue and for painting them ahead of it.
eng::MaterialRef CourtMaterial(const VenueConfig& c) {
    auto m = Mat("court", c.floorColor, "court_lines");
    m->secondary = c.paintColor;
    m->shine = kCourtShine;
    m->shadowFloor = true;
    return m;
}

eng::MaterialRef NetMaterial(const VenueConfig& c) {
    auto m = Mat("net", c.netColor, "net");
    m->transparent = true;
    m->edges = true;
    return m;
}

eng::GameObject* Visible(const std::string& name, eng::Transform* parent, eng::MeshRef mesh,
                         eng::MaterialRef mat) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    go->AddComponent<eng::MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<eng::MeshRenderer>()->material = std::move(mat);
    return go;
}

/// The render meshes of a venue, or none for one that is never drawn.
struct Shapes {
    Looks looks;
    eng::MeshRef Box(Vec3 size) const { return drawn() ? eng::Mesh::Box(size) : nullptr; }
    eng::MeshRef Cylinder(float r, float h) const {
        return drawn() ? eng::Mesh::Cylinder(r, h) : nullptr;
    }
    eng::MeshRef Torus(float major, float minor) const {
        return drawn() ? eng::Mesh::Torus(major, minor) : nullptr;
    }
    eng::MeshRef Sphere(float r) const { return drawn() ? eng::Mesh::Sphere(r) : nullptr; }
    bool drawn() const { return looks == Looks::Drawn; }
};

eng::BoxCollider* AddBox(eng::GameObject* go, Vec3 size, const eng::PhysicMaterial& m) {
    auto* b = go->AddComponent<eng::BoxCollider>();
    b->size = size;
    b->material = m;
    return b;
}

}  // namespace

VenueConfig ParseVenueConfig(const nlohmann::json& j, std::string* error) {
    VenueConfig c;
    eng::ConfigReader r(j, "venue.json");
    r.Float("physics.fixedStep", c.fixedStep, 1.f / 1000.f, 1.f / 30.f);
    r.Floats("physics.gravity", &c.gravity.x, 3, -100.f, 100.f);
    r.Float("pivot.height", c.pivotHeight, 0.3f, 2.5f);
    r.Float("ring.height", c.ringHeight, 1.f, 6.f);
    r.Float("ring.innerRadius", c.ringInnerRadius, 0.1f, 1.f);
    r.Float("ring.tubeRadius", c.ringTubeRadius, 0.002f, 0.1f);
    r.Int("ring.segments", c.ringSegments, 8, 256);
    ReadSurface(r, "ring", "", c.ringSurface);
    r.Colour("ring.color", c.ringColor);
    r.Float("neck.width", c.neckWidth, 0.01f, 1.f);
    r.Float("neck.thickness", c.neckThickness, 0.005f, 0.2f);
    r.Float("board.width", c.boardWidth, 0.3f, 5.f);
    r.Float("board.height", c.boardHeight, 0.3f, 3.f);
    r.Float("board.thickness", c.boardThickness, 0.01f, 0.5f);
    r.Float("board.bottom", c.boardBottom, 0.5f, 6.f);
    r.Float("board.face", c.boardFace, 0.05f, 2.f);
    ReadSurface(r, "board", "", c.boardSurface);
    r.Colour("board.color", c.boardColor);
    r.Floats("triggers.trigger1.size", &c.trigger1Size.x, 3, 0.01f, 2.f);
    r.Float("triggers.trigger1.offset", c.trigger1Offset, -1.f, 1.f);
    r.Floats("triggers.trigger2.size", &c.trigger2Size.x, 3, 0.01f, 2.f);
    r.Float("triggers.trigger2.offset", c.trigger2Offset, -1.f, 1.f);
    r.Float("net.length", c.netLength, 0.05f, 2.f);
    r.Float("net.bottomRadius", c.netBottomRadius, 0.02f, 1.f);
    r.Int("net.columns", c.netColumns, 4, 64);
    r.Int("net.rows", c.netRows, 1, 32);
    r.Float("net.damping", c.netDamping, 0.f, 50.f);
    r.Int("net.iterations", c.netIterations, 1, 50);
    r.Colour("net.color", c.netColor);
    r.Float("stand.poleZ", c.poleZ, 0.2f, 10.f);
    r.Float("stand.poleRadius", c.poleRadius, 0.01f, 1.f);
    r.Float("stand.armRadius", c.armRadius, 0.01f, 1.f);
    r.Float("stand.armHeight", c.armHeight, 0.5f, 8.f);
    r.Floats("stand.baseSize", &c.baseSize.x, 3, 0.05f, 10.f);
    r.Float("stand.baseZ", c.baseZ, 0.f, 10.f);
    ReadSurface(r, "stand", "base", c.baseSurface);
    r.Colour("stand.color", c.standColor);
    r.Colour("stand.baseColor", c.baseColor);
    r.Floats("floor.min", &c.floorMin.x, 2, -200.f, 200.f);
    r.Floats("floor.max", &c.floorMax.x, 2, -200.f, 200.f);
    r.Float("floor.thickness", c.floorThickness, 0.01f, 5.f);
    r.Float("floor.wallHeight", c.wallHeight, 0.5f, 50.f);
    ReadSurface(r, "floor", "", c.floorSurface);
    r.Colour("floor.color", c.floorColor);
    r.Colour("floor.lineColor", c.lineColor);
    r.Colour("floor.paintColor", c.paintColor);
    r.Colour("floor.wallColor", c.wallColor);
    r.Float("ball.radius", c.ballRadius, 0.02f, 0.5f);
    r.Float("ball.mass", c.ballMass, 0.01f, 20.f);
    ReadSurface(r, "ball", "", c.ballSurface);
    r.Float("ball.angularDrag", c.ballAngularDrag, 0.f, 1.f);
    r.Colour("ball.color", c.ballColor);
    r.Colour("ball.fireColor", c.fireColor);
    if (r.Ok()) {
        // Relations between values that each look fine on their own.
        if (c.floorMin.x >= c.floorMax.x || c.floorMin.y >= c.floorMax.y)
            r.Fail("floor.min", "below \"floor.max\"");
        else if (c.boardFace <= c.ringInnerRadius + 2.f * c.ringTubeRadius)
            r.Fail("board.face", "behind the ring");
        else if (c.boardBottom >= c.ringHeight + c.boardHeight)
            r.Fail("board.bottom", "low enough to keep the ring below the board's top");
        else if (c.ballRadius >= c.ringInnerRadius)
            r.Fail("ball.radius", "smaller than the ring");
    }
    if (!r.Ok()) {
        if (error) *error = r.Error();
        return VenueConfig{};
    }
    return c;
}

const VenueConfig& VenueSettings() {
    static const VenueConfig cfg = [] {
        std::string why;
        nlohmann::json j = eng::Assets::Load("venue.json", &why);
        if (!why.empty()) return VenueConfig{};
        VenueConfig c = ParseVenueConfig(j, &why);
        if (!why.empty()) eng::Log::Error(why + "; using the built-in venue");
        return c;
    }();
    return cfg;
}

eng::MeshRef NetMesh(float top, float bottom, float length, int columns, int rows) {
    auto m = std::make_shared<eng::Mesh>();
    m->name = "net";
    columns = std::max(columns, 3);
    rows = std::max(rows, 1);
    for (int i = 0; i <= rows; ++i) {
        float t = static_cast<float>(i) / rows;
        float r = top + (bottom - top) * t;
        // Alternate rows are turned by half a mesh so the strings form diamonds.
        float shift = (i % 2) * 0.5f;
        for (int k = 0; k < columns; ++k) {
            float a = (k + shift) / columns * 6.2831853f;
            m->positions.push_back(Vec3(std::cos(a) * r, -length * t, std::sin(a) * r));
            m->uvs.push_back({static_cast<float>(k) / columns, t});
        }
    }
    auto at = [columns](int i, int k) {
        return static_cast<unsigned>(i * columns + ((k % columns) + columns) % columns);
    };
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < columns; ++k) {
            // Even rows lead the next row by half a mesh, odd rows trail it.
            if (i % 2 == 0) {
                m->indices.insert(m->indices.end(), {at(i, k), at(i + 1, k), at(i, k + 1)});
                m->indices.insert(m->indices.end(), {at(i, k + 1), at(i + 1, k), at(i + 1, k + 1)});
            } else {
                m->indices.insert(m->indices.end(), {at(i, k), at(i + 1, k), at(i + 1, k + 1)});
                m->indices.insert(m->indices.end(), {at(i, k), at(i + 1, k + 1), at(i, k + 1)});
            }
        }
    m->RecalculateNormals();
    return m;
}

// Creates no game objects. It needs the config BuildVenue will be given, since other floor, paint
// or net colours make different materials.
void PaintVenueAhead(const VenueConfig& c) {
    eng::PaintAhead(CourtMaterial(c));
    eng::PaintAhead(NetMaterial(c));
}

Venue BuildVenue(const VenueConfig& c, Looks looks) {
    const Shapes shapes{looks};
    eng::Time::fixedDeltaTime = c.fixedStep;
    eng::Scene* scene = eng::Engine::Get().targetScene();
    eng::PhysicsWorld::Of(scene)->setGravity(c.gravity);

    Venue v;
    // Court floor, top at y = 0, and the walls around it.
    Vec3 fsize(c.floorMax.x - c.floorMin.x, c.floorThickness, c.floorMax.y - c.floorMin.y);
    v.floor = Visible("Floor", nullptr, shapes.Box(fsize), CourtMaterial(c));
    v.floor->setTag("Floor");
    v.floor->transform()->setPosition(Vec3((c.floorMin.x + c.floorMax.x) * 0.5f,
                                           -c.floorThickness * 0.5f,
                                           (c.floorMin.y + c.floorMax.y) * 0.5f));
    AddBox(v.floor, fsize, c.floorSurface);
    // Walls count as floor: a ball that reaches one has left the court.
    auto wallMat = Mat("wall", c.wallColor);
    float wt = 0.3f;
    struct Wall {
        Vec3 pos, size;
    };
    Vec3 mid((c.floorMin.x + c.floorMax.x) * 0.5f, c.wallHeight * 0.5f,
             (c.floorMin.y + c.floorMax.y) * 0.5f);
    const Wall walls[4] = {
        {{c.floorMin.x - wt * 0.5f, mid.y, mid.z}, {wt, c.wallHeight, fsize.z}},
        {{c.floorMax.x + wt * 0.5f, mid.y, mid.z}, {wt, c.wallHeight, fsize.z}},
        {{mid.x, mid.y, c.floorMin.y - wt * 0.5f}, {fsize.x + 2 * wt, c.wallHeight, wt}},
        {{mid.x, mid.y, c.floorMax.y + wt * 0.5f}, {fsize.x + 2 * wt, c.wallHeight, wt}},
    };
    for (int i = 0; i < 4; ++i) {
        const Wall& w = walls[i];
        // The side walls stop the ball where they stand but are drawn further out
        // (below): from the widest spots the resting camera stands just beyond them.
        eng::GameObject* go = i < 2 ? eng::GameObject::Create("Wall")
                                    : Visible("Wall", nullptr, shapes.Box(w.size), wallMat);
        go->setTag("Floor");
        go->transform()->setPosition(w.pos);
        AddBox(go, w.size, c.floorSurface);
    }
    // The sides as they are seen: an apron of floor out to the drawn walls, and a
    // low board along the line where the walls really stand.
    auto apronMat = Mat("apron", eng::LerpColor(c.floorColor, c.wallColor, 0.55f));
    auto sideBoardMat = Mat("side_board", c.paintColor);
    for (float side : {-1.f, 1.f}) {
        float edge = side < 0 ? c.floorMin.x : c.floorMax.x;
        Vec3 apron(kSideWallsDrawnOut, c.floorThickness, fsize.z);
        eng::GameObject* a = Visible("Apron", nullptr, shapes.Box(apron), apronMat);
        a->transform()->setPosition(
            Vec3(edge + side * kSideWallsDrawnOut * 0.5f, -c.floorThickness * 0.5f, mid.z));
        Vec3 drawn(wt, c.wallHeight, fsize.z + 2.f * wt);
        eng::GameObject* wall = Visible("SideWall", nullptr, shapes.Box(drawn), wallMat);
        wall->transform()->setPosition(
            Vec3(edge + side * (kSideWallsDrawnOut + wt * 0.5f), mid.y, mid.z));
        Vec3 board(0.06f, 0.8f, fsize.z);
        eng::GameObject* b = Visible("SideBoard", nullptr, shapes.Box(board), sideBoardMat);
        b->transform()->setPosition(Vec3(edge + side * 0.03f, 0.4f, mid.z));
    }

    // The hoop stands at the pivot; its children are placed relative to it,
    // so the ring's local height is its height above the shooters' origin.
    v.hoop = eng::GameObject::Create("Hoop");
    v.hoop->transform()->setPosition(Vec3(0.f, c.pivotHeight, 0.f));
    v.hoopCore = v.hoop->AddComponent<HoopCore>();
    eng::Transform* hoopT = v.hoop->transform();
    auto local = [&](float worldY) { return worldY - c.pivotHeight; };

    eng::GameObject* target = eng::GameObject::Create("PlayerTarget", hoopT);
    v.playerTarget = target->transform();
    v.hoopCore->_playerTargetPos = v.playerTarget;

    float major = c.ringInnerRadius + c.ringTubeRadius;
    eng::GameObject* ring =
        Visible("Ring", hoopT, shapes.Torus(major, c.ringTubeRadius), Mat("ring", c.ringColor));
    ring->setTag("ring");
    ring->transform()->setLocalPosition(Vec3(0.f, local(c.ringHeight), 0.f));
    auto* torus = ring->AddComponent<eng::CompoundCollider>();
    torus->MakeTorus(major, c.ringTubeRadius, c.ringSegments);
    torus->material = c.ringSurface;
    v.ring = ring->transform();

    // The bracket from the ring's back to the board counts as the rim. It sits
    // under the tube: a bracket level with the ring's top would be a shelf on
    // which a ball can come to rest wedged against the board.
    float neckFrom = major;
    Vec3 neckSize(c.neckWidth, c.neckThickness, c.boardFace - neckFrom);
    eng::GameObject* neck = Visible("Neck", hoopT, shapes.Box(neckSize), Mat("ring", c.ringColor));
    neck->setTag("ring");
    neck->transform()->setLocalPosition(
        Vec3(0.f, local(c.ringHeight - c.ringTubeRadius - c.neckThickness * 0.5f),
             (neckFrom + c.boardFace) * 0.5f));
    AddBox(neck, neckSize, c.ringSurface);

    Vec3 boardSize(c.boardWidth, c.boardHeight, c.boardThickness);
    auto boardMat = Mat("board", c.boardColor, "backboard");
    boardMat->secondary = c.ringColor;
    v.board = Visible("Board", hoopT, shapes.Box(boardSize), boardMat);
    v.board->setTag("Board");
    v.board->transform()->setLocalPosition(Vec3(0.f, local(c.boardBottom + c.boardHeight * 0.5f),
                                                c.boardFace + c.boardThickness * 0.5f));
    AddBox(v.board, boardSize, c.boardSurface);

    // Goal triggers above and below the ring plane, invisible and out of the aiming ray's way.
    auto trigger = [&](const char* name, Vec3 size, float offset) {
        eng::GameObject* t = eng::GameObject::Create(name, hoopT);
        t->setLayer(Layers::IgnoreRaycast);
        t->transform()->setLocalPosition(Vec3(0.f, local(c.ringHeight + offset), 0.f));
        AddBox(t, size, {})->isTrigger = true;
        return t;
    };
    v.trigger1 = trigger("trigger1", c.trigger1Size, c.trigger1Offset);
    v.trigger2 = trigger("trigger2", c.trigger2Size, c.trigger2Offset);

    // The net hangs from the ring's tube; its top row is pinned to the ring.
    eng::GameObject* net = Visible(
        "Net", v.ring, NetMesh(major, c.netBottomRadius, c.netLength, c.netColumns, c.netRows),
        NetMaterial(c));
    auto* cloth = net->AddComponent<eng::Cloth>();
    cloth->coefficients.assign(static_cast<size_t>(c.netColumns * (c.netRows + 1)), 1.f);
    for (int k = 0; k < c.netColumns; ++k) cloth->coefficients[static_cast<size_t>(k)] = 0.f;
    cloth->damping = c.netDamping;
    cloth->solverIterations = c.netIterations;
    v.net = net->AddComponent<NetCore>();
    v.net->_net = cloth;

    // Stand: pole and arm behind the board, and the padded base on the floor.
    auto standMat = Mat("stand", c.standColor);
    float poleH = c.armHeight + c.armRadius;
    eng::GameObject* pole =
        Visible("Pole", nullptr, shapes.Cylinder(c.poleRadius, poleH), standMat);
    pole->transform()->setPosition(Vec3(0.f, poleH * 0.5f, c.poleZ));
    auto* pc = pole->AddComponent<eng::CapsuleCollider>();
    pc->radius = c.poleRadius;
    pc->height = poleH + 2.f * c.poleRadius;
    float armFrom = c.boardFace + c.boardThickness, armLen = c.poleZ - armFrom;
    if (armLen > 0.f) {
        eng::GameObject* arm =
            Visible("Arm", nullptr, shapes.Cylinder(c.armRadius, armLen), standMat);
        arm->transform()->setPosition(Vec3(0.f, c.armHeight, armFrom + armLen * 0.5f));
        arm->transform()->setRotation(eng::Euler(90.f, 0.f, 0.f));
        auto* ac = arm->AddComponent<eng::CapsuleCollider>();
        ac->radius = c.armRadius;
        ac->height = armLen + 2.f * c.armRadius;
    }
    v.playZone =
        Visible("PlayZone", nullptr, shapes.Box(c.baseSize), Mat("stand_base", c.baseColor));
    v.playZone->transform()->setPosition(Vec3(0.f, c.baseSize.y * 0.5f, c.baseZ));
    AddBox(v.playZone, c.baseSize, c.baseSurface);

    eng::GameObject* sun = eng::GameObject::Create("Directional Light");
    sun->transform()->setRotation(eng::Euler(50.f, -30.f, 0.f));
    sun->AddComponent<eng::Light>();
    return v;
}

eng::GameObject* BuildBall(const VenueConfig& c, Looks looks) {
    const Shapes shapes{looks};
    eng::GameObject* ball = Visible("Ball", nullptr, shapes.Sphere(c.ballRadius),
                                    BallMaterial("ball", c.ballColor, "ball_seams"));
    ball->setTag("Ball");
    ball->setLayer(Layers::Ball);
    ball->GetComponent<eng::MeshRenderer>()->castShadow = true;
    auto* col = ball->AddComponent<eng::SphereCollider>();
    col->radius = c.ballRadius;
    col->material = c.ballSurface;
    auto* rb = ball->AddComponent<eng::Rigidbody>();
    rb->mass = c.ballMass;
    rb->angularDrag = c.ballAngularDrag;
    rb->collisionDetectionMode = eng::Rigidbody::CollisionDetection::Continuous;
    ball->AddComponent<eng::AudioSource>();
    // The flame: the ball's only child of its own (a throwing model comes second).
    // Tongues of fire leave the ball's surface, rise, shrink and redden as they
    // die; left behind in the world, they trail the ball in flight. The ball
    // itself stays in view: what is born inside it is hidden by its surface.
    eng::GameObject* fire = eng::GameObject::Create("fire", ball->transform());
    fire->setLayer(Layers::Ball);
    auto* flame = fire->AddComponent<eng::ParticleSystem>();
    flame->playOnAwake = true;
    flame->loop = true;
    flame->duration = 1.f;
    flame->rateOverTime = 170.f;
    flame->maxParticles = 200;
    flame->space = eng::ParticleSystem::Space::World;
    flame->shape = eng::ParticleSystem::Shape::Sphere;
    flame->shapeRadius = c.ballRadius * 0.95f;
    flame->startLifetimeMin = 0.3f;
    flame->startLifetimeMax = 0.55f;
    flame->startSpeedMin = 0.25f;
    flame->startSpeedMax = 0.6f;
    flame->startSizeMin = c.ballRadius * 1.f;
    flame->startSizeMax = c.ballRadius * 2.f;
    flame->endSizeFactor = 0.25f;
    flame->startColor = {c.fireColor.r, c.fireColor.g * 0.75f, c.fireColor.b, 0.85f};
    flame->startColor2 = {1.f, 0.85f, 0.3f, 0.85f};
    flame->randomBetweenColors = true;
    flame->endColor = {1.f, 0.25f, 0.05f, 0.f};
    flame->gravityModifier = -0.35f;  // hot air: the tongues rise
    flame->startRotationMax = 360.f;
    flame->angularSpeedMax = 120.f;
    // Blended, not added: added light vanishes over the white backboard.
    flame->blend = eng::ParticleSystem::Blend::Alpha;
    flame->look = Look::Soft;
    fire->SetActive(false);
    auto* core = ball->AddComponent<BallCore>();
    core->fire = fire;
    // How its spin looks is drawing only.
    if (shapes.drawn()) ball->AddComponent<BallSpin>();
    return ball;
}

eng::Prefab BallPrefab(Looks looks) {
    return eng::Prefab{"Prefabs/Ball", [looks] { return BuildBall(VenueSettings(), looks); }};
}

}  // namespace swish
