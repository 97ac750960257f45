#include "scenes/shot_lab.h"

#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/scene/render_data.h"
#include "services/sound_controller.h"
#include "shooting/ball_core.h"
#include "shooting/hoop_core.h"

namespace swish {

namespace {

/// Calls the lab once per physics step, before the step: the positions it
/// sees are those after the previous step.
class LabProbe : public eng::Component {
public:
    ShotLab* lab = nullptr;
    void FixedUpdate() override {
        if (lab) lab->Sample();
    }
};

const char* GoalName(GoalType t) {
    switch (t) {
        case GoalType::CLEAR:
            return "CLEAR";
        case GoalType::NORMAL:
            return "NORMAL";
        case GoalType::HOOP:
            return "HOOP";
    }
    return "CLEAR";
}

}  // namespace

// ---- shooter ---------------------------------------------------------------------

void LabShooter::Init() {
    ShootBase::Init();
    _shootorType = ShootorType::COMPETITOR;
    PoolBall();
}

// PoolBall runs before the event is raised, so a listener must not take _currentBall for the ball
// that scored. ShotLab keeps its own handle in flying_ for that reason.
void LabShooter::OnGoal(GoalType type) {
    PoolBall();
    EventOnGoal.Raise(type, this);
}

void LabShooter::OnFail() {
    PoolBall();
    EventOnFail.Raise(this);
}

void LabShooter::PlaceBall() {
    eng::Rigidbody* rb = _ballRigidbody.get();
    BallCore* ball = _currentBall.get();
    if (!rb || !ball) return;
    // Kinematic first, so that physics cannot move the waiting ball; then speed and spin are
    // cleared so that nothing carries over from an earlier throw.
    rb->setKinematic(true);
    rb->setVelocity(eng::Vec3(0.f));
    rb->setAngularVelocity(eng::Vec3(0.f));
    ball->transform()->setLocalRotation(eng::QuatIdentity());
    ball->transform()->setPosition(_shootPoint);
    ball->gameObject()->SetActive(true);
}

void LabShooter::Throw(float yaw) {
    eng::Rigidbody* rb = _ballRigidbody.get();
    BallCore* ball = _currentBall.get();
    if (!rb || !ball) return;
    if (auto* mr = ball->GetComponent<eng::MeshRenderer>()) mr->setEnabled(true);
    ShootReset();
    EventShoot.Raise(this);
    // The body has to be dynamic again before ApplyLaunch, since a kinematic one does not respond
    // to forces. The yaw is set before the launch too, because it is what turns the throw
    // sideways.
    rb->setKinematic(false);
    ball->transform()->setLocalRotation(eng::Euler(0.f, yaw, 0.f));
    ApplyLaunch();
}

// ---- lab ---------------------------------------------------------------------------

ShotLab::ShotLab(uint64_t seed, Looks looks) {
    eng::Engine::Get().Reset();
    eng::Random::InitState(seed);
    eng::LifecycleBatch batch;
    venue = BuildVenue(VenueSettings(), looks);
    eng::GameObject* sound = eng::GameObject::Create("SoundController");
    sound->AddComponent<eng::AudioSource>();
    sound->AddComponent<GameSoundController>();
    eng::GameObject* go = eng::GameObject::Create("Shooter");
    go->transform()->setPosition(venue.hoopCore->PlayerPosition());
    shooter = go->AddComponent<LabShooter>();
    shooter->_ballPrefab = BallPrefab(looks);
    shooter->_ringTrans = venue.ring;
    shooter->_ballRadius = VenueSettings().ballRadius;
    eng::GameObject* probe = eng::GameObject::Create("LabProbe");
    probe->AddComponent<LabProbe>()->lab = this;
}

ShotLab::~ShotLab() {
    // The handlers capture this, so they are disconnected before the engine is torn down.
    connections_.clear();
    eng::Engine::Get().Reset();
}

void ShotLab::Place(const ShotSpec& spec) {
    if (!shooter->_currentBall) shooter->Init();
    shooter->ResetPos(ShootPoint{spec.angle, spec.distance}, PositionDirection::CENTER);
    shooter->_zVelocity += spec.speed;
    shooter->PlaceBall();
    eng::Engine::Get().Frame(1.f / 60.f);
}

void ShotLab::Watch() {
    flying_ = shooter->_currentBall;
    flyingBody_ = flying_ ? flying_->GetComponent<eng::Rigidbody>() : nullptr;
    auto* sphere = flying_ ? flying_->GetComponent<eng::SphereCollider>() : nullptr;
    if (!sphere) flyingBody_.reset();  // only a ball's fall is foreseen
    flyingRadius_ = sphere ? sphere->WorldRadius() : 0.f;
    world_ = eng::Physics::World();
    haveBlocker_ = false;
    out_ = ShotOutcome{};
    resolved_ = false;
    watching_ = true;
    havePrev_ = false;
    startTime_ = eng::Time::time;
    connections_.clear();
    connections_.push_back(
        BallCore::EventOnCollisionEnter.Subscribe([this](BallCore* b, const eng::Collision& c) {
            // The contact that ended the shot is heard by the shooter first; keep it too.
            if (b != flying_.get() ||
                (resolved_ && eng::Physics::World()->steps() != resolvedStep_))
                return;
            out_.contacts.push_back(c.tag != "Untagged" ? c.tag : c.name);
        }));
    connections_.push_back(
        BallCore::EventOnTriggerEnter.Subscribe([this](BallCore* b, eng::Collider* c) {
            if (b != flying_.get() || !c ||
                (resolved_ && eng::Physics::World()->steps() != resolvedStep_))
                return;
            out_.triggers.push_back(c->gameObject()->name());
        }));
    auto finish = [this](const char* result) {
        if (resolved_) return;
        resolved_ = true;
        resolvedStep_ = eng::Physics::World()->steps();
        out_.result = result;
        out_.seconds = static_cast<float>(eng::Time::time - startTime_);
    };
    connections_.push_back(
        ShootBase::EventOnGoal.Subscribe([this, finish](GoalType t, ShootBase* s) {
            if (s == shooter) finish(GoalName(t));
        }));
    connections_.push_back(ShootBase::EventOnFail.Subscribe([this, finish](ShootBase* s) {
        if (s == shooter) finish("MISS");
    }));
}

void ShotLab::Launch(float yaw) {
    // Recording starts before the throw, so the start time and the earliest contacts are not
    // missed.
    Watch();
    shooter->Throw(yaw);
}

void ShotLab::Sample() {
    BallCore* b = flying_.get();
    if (!watching_ || !b || out_.hasArrival) return;
    eng::Transform* st = shooter->transform();
    eng::Vec3 p = st->InverseTransformPoint(b->transform()->position());
    // In the shooter's local frame the pivot's plane is z = 0 and the ball comes from negative z.
    // A ball that has already touched something gets no arrival.
    if (havePrev_ && prev_.z < 0.f && p.z >= 0.f && out_.contacts.empty()) {
        // Free flight is a parabola sampled every step; between two samples a
        // straight line is within g*dt^2/8 of it (under 0.1 mm at 120 Hz).
        float f = -prev_.z / (p.z - prev_.z);
        // f is the part of the step flown before the crossing: from z -0.03 to 0.05 it is 0.03 /
        // 0.08 = 0.375. The sign test above keeps the divisor positive.
        float y = prev_.y + (p.y - prev_.y) * f;
        float ringY = st->InverseTransformPoint(venue.ring->position()).y;
        out_.hasArrival = true;
        out_.arrivalErrorMm = (y - ringY) * 1000.f;
    }
    prev_ = p;
    havePrev_ = true;
}

namespace {
// Seconds until a body rising at `up` (negative: falling) under `fall` of gravity is
// `drop` below where it is now, on the plain parabola.
float SecondsToFall(float up, float fall, float drop) {
    return (up + std::sqrt(up * up + 2.f * fall * drop)) / fall;
}
}  // namespace

bool ShotLab::EndDecidedFall(float secondsLeft) {
    BallCore* b = flying_.get();
    eng::Rigidbody* rb = flyingBody_.get();
    // On its way up a ball has yet to come down past all it flew over.
    if (!b || !rb || resolved_ || !(rb->velocity().y < 0.f)) return false;
    const eng::Vec3 g = world_->gravity();
    // Only a body that flies a plain parabola: no drag, gravity straight down.
    if (!shooter->BallIsShooting() || shooter->_currentBall != b || rb->isKinematic() ||
        rb->drag != 0.f || !rb->useGravity || g.x != 0.f || g.z != 0.f || !(g.y < 0.f) ||
        !venue.floor)
        return false;
    if (!haveFloor_) {
        const eng::Vec3 at = venue.floor->transform()->position();
        for (const auto& o : world_->OverlappingBounds(at, at))
            if (o.gameObject == venue.floor) {
                floor_ = o;
                haveFloor_ = true;
            }
        if (!haveFloor_) return false;
    }
    const eng::Vec3 p = b->transform()->position(), v = rb->velocity();
    const float r = flyingRadius_, fall = -g.y;
    // The floor's bounds reach above its top, and the ball touches it with its
    // centre a radius above that: by the time the centre on its path is down at
    // `level` the ball has touched. The stepped path (velocity first, then
    // position) runs below the parabola, so it gets there sooner still; two steps
    // more cover the step in which it does.
    const float level = floor_.max.y - r;
    if (!(p.y > level)) return false;
    const float t = SecondsToFall(v.y, fall, p.y - level) + 2.f * eng::Time::fixedDeltaTime;
    if (!(t < secondsLeft)) return false;
    // The way down in pieces of time, each boxed with room to spare beyond the
    // contact threshold that the bounds of everything else already hold: boxes
    // of pieces hug the curve far closer than one box for all of it. The stepped
    // path runs below the curve by fall*dt*s/2 at time s, and each piece reaches
    // a step into its neighbours, so that every step's straight move lies within
    // one piece.
    constexpr int kPieces = 6;
    const float dt = eng::Time::fixedDeltaTime, pad = r + 0.05f;
    auto at = [&](float s) { return p + v * s - eng::Vec3(0.f, 0.5f * fall * s * s, 0.f); };
    struct Box {
        eng::Vec3 lo, hi;
        bool Overlaps(const eng::BroadphaseBounds& o) const {
            return lo.x <= o.max.x && hi.x >= o.min.x && lo.y <= o.max.y && hi.y >= o.min.y &&
                   lo.z <= o.max.z && hi.z >= o.min.z;
        }
    };
    Box boxes[kPieces];
    for (int i = 0; i < kPieces; ++i) {
        const float s0 = std::max(0.f, t * static_cast<float>(i) / kPieces - dt);
        const float s1 = std::min(t, t * static_cast<float>(i + 1) / kPieces + dt);
        const eng::Vec3 from = at(s0);
        eng::Vec3 to = at(s1);
        to.y -= 0.5f * fall * dt * s1;  // falling all the while: the piece's lowest point
        Box& box = boxes[i];
        box.lo = glm::min(from, to) - eng::Vec3(pad);
        box.hi = glm::max(from, to) + eng::Vec3(pad);
        if (box.lo.x < floor_.min.x || box.hi.x > floor_.max.x || box.lo.z < floor_.min.z ||
            box.hi.z > floor_.max.z)
            return false;
        // What stood in the way last time mostly still does: a look at its bounds
        // spares a look through the world's (saying no is always safe).
        if (haveBlocker_ && box.Overlaps(blocker_)) return false;
    }
    for (const Box& box : boxes)
        for (const auto& o : world_->OverlappingBounds(box.lo, box.hi))
            if (o.gameObject != b->gameObject() && o.gameObject != venue.floor) {
                blocker_ = o;
                haveBlocker_ = true;
                return false;
            }
    if (!out_.hasArrival && out_.contacts.empty()) {
        // It would still be measured if it crossed the pivot's plane untouched.
        eng::Transform* st = shooter->transform();
        for (const Box& box : boxes)
            for (int corner = 0; corner < 8; ++corner) {
                eng::Vec3 c((corner & 1) ? box.hi.x : box.lo.x, (corner & 2) ? box.hi.y : box.lo.y,
                            (corner & 4) ? box.hi.z : box.lo.z);
                if (!(st->InverseTransformPoint(c).z < 0.f)) return false;
            }
    }
    const std::string& tag = venue.floor->tag();
    out_.contacts.push_back(tag != "Untagged" ? tag : venue.floor->name());
    out_.result = "MISS";
    const float touch = floor_.max.y + r;
    out_.seconds = static_cast<float>(eng::Time::time - startTime_) +
                   (p.y > touch ? SecondsToFall(v.y, fall, p.y - touch) : 0.f);
    resolved_ = true;
    resolvedStep_ = -1;  // no later contact belongs to it
    return true;
}

ShotOutcome ShotLab::Run(float maxSeconds) {
    int frames = static_cast<int>(std::ceil(maxSeconds * 60.f));
    for (int i = 0; i < frames && !resolved_; ++i) {
        // Between frames: a frame once begun takes all its steps.
        if (endDecidedFalls &&
            EndDecidedFall(static_cast<float>(frames - i) / 60.f -
                           static_cast<float>(eng::Time::time - startTime_) - 0.1f))
            break;
        eng::Engine::Get().Frame(1.f / 60.f);
    }
    if (!resolved_) out_.seconds = static_cast<float>(eng::Time::time - startTime_);
    watching_ = false;
    connections_.clear();
    return out_;
}

ShotOutcome ShotLab::Throw(const ShotSpec& spec, float maxSeconds) {
    Place(spec);
    Launch(spec.yaw);
    return Run(maxSeconds);
}

ShotOutcome ThrowShot(const ShotSpec& spec, uint64_t seed) {
    ShotLab lab(seed);
    lab.endDecidedFalls = true;
    return lab.Throw(spec);
}

std::string ShotJson(const ShotSpec& s, const ShotOutcome& o, bool withTriggers) {
    auto num = [](double v, int decimals) {
        // Values that would round to zero become plain zero: with 3 decimals the bound is 0.0005,
        // so -0.0004 prints as 0.000.
        if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;  // no "-0.000"
        char b[64];
        std::snprintf(b, sizeof b, "%.*f", decimals, v);
        return std::string(b);
    };
    auto quote = [](std::string& out, const std::string& t) {
        out += '"';
        for (char ch : t) {
            if (ch == '"' || ch == '\\') out += '\\';
            // Control characters are dropped, not escaped. The cast matters where char is signed:
            // bytes of UTF-8 text above 0x7F would be negative and be dropped too.
            if (static_cast<unsigned char>(ch) >= 0x20) out += ch;
        }
        out += '"';
    };
    std::string j = "{\"distance\":";
    j += num(s.distance, 3);
    j += ",\"angle\":";
    j += num(s.angle, 3);
    j += ",\"yaw\":";
    j += num(s.yaw, 3);
    j += ",\"result\":";
    quote(j, o.result);
    j += ",\"arrival_error_mm\":";
    // null tells a ball that never arrived untouched from one that arrived exactly at ring height.
    j += o.hasArrival ? num(o.arrivalErrorMm, 2) : std::string("null");
    j += ",\"contacts\":[";
    for (size_t i = 0; i < o.contacts.size(); ++i) {
        if (i) j += ',';
        quote(j, o.contacts[i]);
    }
    j += ']';
    if (withTriggers) {
        j += ",\"triggers\":[";
        for (size_t i = 0; i < o.triggers.size(); ++i) {
            if (i) j += ',';
            quote(j, o.triggers[i]);
        }
        j += ']';
    }
    j += '}';
    return j;
}

}  // namespace swish
