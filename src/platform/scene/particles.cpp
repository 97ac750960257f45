/*
 * Simulates particles on the CPU. Each frame Update hands the frame time to Simulate, which ages
 * and moves the live particles, drops the expired ones and then, while playing, emits new ones
 * from the bursts and the continuous rate. Both kinds of emission go through Emit to EmitOne,
 * which draws the start values from the system's own generator. ColorOf, SizeOf and WorldPosition
 * change nothing; they derive what to draw from a particle's age and the system's space.
 */
#include "platform/scene/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/core/time.h"

namespace eng {

namespace {
constexpr float kTwoPi = 6.2831853f;

// Any unit vector perpendicular to `d`.
Vec3 Perpendicular(const Vec3& d) {
    // The helper axis must not be nearly parallel to `d`, or the cross product shrinks towards
    // zero and cannot be normalised.
    Vec3 a = std::fabs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    return glm::normalize(glm::cross(d, a));
}
}  // namespace

float ParticleSystem::Rand01() {
    if (!seeded_) {
        // Seeding waits for the first draw, so a `randomSeed` set before then still counts. Play
        // does not seed again; a replay carries on with the sequence.
        rng_ = randomSeed ? randomSeed : Random::NextU32();
        rng_ = rng_ * 0x9E3779B97F4A7C15ull + 1;
        seeded_ = true;
    }
    // splitmix64: small, fast and good enough for sparks.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

bool ParticleSystem::IsUi() const {
    return GetComponent<RectTransform>() != nullptr;
}

void ParticleSystem::Awake() {
    if (IsUi()) space = Space::Local;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    burstDone_.assign(bursts.size(), false);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n; ++i) EmitOne();
}

Vec3 ParticleSystem::EmitterOrigin() const {
    return space == Space::World ? transform()->position() : Vec3(0);
}

void ParticleSystem::EmitOne() {
    // At the cap new particles are dropped, not queued; a negative `maxParticles` counts as 0.
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
    Particle p;
    Vec3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, 1, 0);
    Vec3 offset(0);
    Vec3 out = dir;
    switch (shape) {
        case Shape::Point:
        case Shape::Sphere: {
            // Uniform direction on the sphere.
            float z = RandRange(-1.f, 1.f), a = Rand01() * kTwoPi,
                  r = std::sqrt(std::max(0.f, 1 - z * z));
            out = Vec3(r * std::cos(a), z, r * std::sin(a));
            // The cube root spreads points evenly through the ball's volume; a plain random radius
            // would crowd them at the centre.
            if (shape == Shape::Sphere) offset = out * (shapeRadius * std::cbrt(Rand01()));
            break;
        }
        case Shape::Cone: {
            Vec3 u = Perpendicular(dir), v = glm::cross(dir, u);
            float a = Rand01() * kTwoPi;
            // `dir` has length 1, so the tangent is the radius of the cone's disc one unit ahead,
            // and the square root fills that disc evenly. The clamp keeps the tangent finite.
            float spread =
                std::tan(std::clamp(coneAngle, 0.f, 89.f) * kDeg2Rad) * std::sqrt(Rand01());
            out = glm::normalize(dir + (u * std::cos(a) + v * std::sin(a)) * spread);
            float rr = shapeRadius * std::sqrt(Rand01()), b = Rand01() * kTwoPi;
            offset = (u * std::cos(b) + v * std::sin(b)) * rr;
            break;
        }
    }
    if (space == Space::World) {
        // Shape and direction are in the emitter's frame; world particles keep world values.
        Quat q = transform()->rotation();
        offset = q * offset;
        out = q * out;
    }
    p.position = EmitterOrigin() + offset;
    p.velocity = out * RandRange(startSpeedMin, startSpeedMax);
    // Kept above zero because ColorOf and SizeOf divide by it.
    p.lifetime = std::max(0.01f, RandRange(startLifetimeMin, startLifetimeMax));
    p.size = std::max(0.f, RandRange(startSizeMin, startSizeMax));
    p.color = randomBetweenColors ? LerpColor(startColor, startColor2, Rand01()) : startColor;
    p.rotation = startRotationMax * Rand01();
    p.angularVelocity = RandRange(-angularSpeedMax, angularSpeedMax);
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what is alive first, so particles born this step start fresh.
    Vec3 acc = gravity * gravityModifier;
    // Drag 2 with dt 0.1 keeps 0.8 of the speed; the floor at 0 stops a long step from reversing
    // the motion.
    float keep = drag > 0 ? std::max(0.f, 1.f - drag * dt) : 1.f;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + acc * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    float cycle = std::max(duration, 1e-3f);
    float before = time_;
    time_ += dt;
    // Play sized `burstDone_`, so a burst added during a cycle waits until the flags are next
    // rebuilt.
    for (size_t i = 0; i < bursts.size() && i < burstDone_.size(); ++i)
        if (!burstDone_[i] && bursts[i].time <= time_ && bursts[i].time <= cycle) {
            burstDone_[i] = true;
            Emit(bursts[i].count);
        }
    if (rateOverTime > 0) {
        float emitUntil = std::min(time_, cycle);
        // At 30 per second a step of 0.05 s owes 1.5 particles: one is emitted and 0.5 carries
        // over.
        emitDebt_ += std::max(0.f, emitUntil - before) * rateOverTime;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    if (time_ >= cycle) {
        if (loop) {
            // The overshoot belongs to the new cycle. With duration 1, a step of 0.1 from 0.95
            // leaves 0.05, and the bursts and rate due in that 0.05 are emitted below.
            time_ = std::fmod(time_, cycle);
            burstDone_.assign(bursts.size(), false);
            for (size_t i = 0; i < bursts.size(); ++i)
                if (bursts[i].time <= time_) {
                    burstDone_[i] = true;
                    Emit(bursts[i].count);
                }
            if (rateOverTime > 0) {
                emitDebt_ += time_ * rateOverTime;
                int n = static_cast<int>(emitDebt_);
                emitDebt_ -= static_cast<float>(n);
                Emit(n);
            }
        } else {
            playing_ = false;
        }
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    Color m = LerpColor(Color::White(), endColor, t);
    return {p.color.r * m.r, p.color.g * m.g, p.color.b * m.b, p.color.a * m.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    return p.size * (1.f + (endSizeFactor - 1.f) * t);
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (space == Space::World) return p.position;
    if (auto* rt = GetComponent<RectTransform>()) {
        Vec4 r = rt->CanvasRect();
        return Vec3(r.x + r.z * 0.5f + p.position.x, r.y + r.w * 0.5f + p.position.y, 0);
    }
    // The emitter's scale is not applied, only its position and rotation.
    return transform()->position() + transform()->rotation() * p.position;
}

}  // namespace eng
