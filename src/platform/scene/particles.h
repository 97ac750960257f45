#pragma once
// Particle effects (bursts, trails, flames). The component only simulates; the
// renderer draws each live particle as a camera-facing quad (or, on a UI
// object, a canvas quad) with the look the game registered for `look`.
//
// Randomness: each system owns a small generator seeded once from eng::Random
// when it wakes (or from `randomSeed` when that is set), so that how many
// particles an effect emits never shifts the game's own random draws.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace eng {

class ParticleSystem : public Component {
public:
    /// Where particles live once emitted. World particles stay behind a moving
    /// emitter (a flame trailing the ball); local ones move with it. Systems on
    /// UI objects are always local, in canvas units around the rectangle's centre.
    enum class Space { Local, World };
    /// Shape particles leave the emitter from.
    enum class Shape {
        Point,   // from the emitter's position, in random directions around `direction`
        Sphere,  // from inside a sphere of `shapeRadius`, outwards
        Cone,    // from a disc of `shapeRadius`, within `coneAngle` degrees of `direction`
    };
    /// How the renderer blends: additive for fire and sparks, alpha for solid pieces and smoke.
    enum class Blend { Alpha, Additive };

    struct Burst {
        float time = 0;  // seconds after Play
        int count = 10;
    };
    struct Particle {
        Vec3 position{0};
        Vec3 velocity{0};
        Color color;        // start colour of this particle
        float size = 0.1f;  // start size
        float age = 0;
        float lifetime = 1;
        float rotation = 0;         // degrees, about the view axis
        float angularVelocity = 0;  // degrees per second
    };

    // ---- the effect ----------------------------------------------------------------
    float duration = 1.f;  // seconds of one emission cycle
    bool loop = false;     // start the cycle again when it ends
    bool playOnAwake = false;
    float startLifetimeMin = 0.6f, startLifetimeMax = 1.f;
    float startSpeedMin = 1.f, startSpeedMax = 2.f;
    float startSizeMin = 0.05f, startSizeMax = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color startColor2{1, 1, 1, 1};  // each particle picks between the two
    bool randomBetweenColors = false;
    Color endColor{1, 1, 1,
                   0};  // multiplies the colour towards the end of life (fades out by default)
    float endSizeFactor = 1.f;   // size at the end of life, relative to the start size
    float startRotationMax = 0;  // random start rotation in [0, this] degrees
    float angularSpeedMax = 0;   // random spin in [-this, this] degrees per second
    /// Acceleration in units per second squared (world or canvas; y up).
    Vec3 gravity{0, -9.81f, 0};
    float gravityModifier = 0.f;  // multiplies `gravity`
    float drag = 0.f;             // fraction of speed lost per second
    float rateOverTime = 0.f;     // continuous emission, particles per second
    std::vector<Burst> bursts;
    int maxParticles = 500;
    Space space = Space::World;
    Shape shape = Shape::Cone;
    Vec3 direction{0, 1, 0};  // in the emitter's local frame
    float coneAngle = 25.f;   // degrees
    float shapeRadius = 0.f;
    Blend blend = Blend::Additive;
    /// Picture of one particle: a look the game registered (eng::render::RegisterParticleLook).
    int look = 0;
    bool useUnscaledTime = false;  // keep playing while the game is paused
    /// Non-zero: the generator's seed, for effects that must repeat exactly.
    uint32_t randomSeed = 0;

    // ---- control -------------------------------------------------------------------
    /// Starts (or restarts) the emission cycle; live particles stay.
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear() { particles_.clear(); }
    /// Emits `n` particles at once, whether playing or not.
    void Emit(int n);
    bool isPlaying() const { return playing_; }
    /// True while emitting or while particles are still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Seconds since the current cycle started.
    float time() const { return time_; }

    /// Colour and size of a particle now, for drawing.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    /// Position of a particle in world space (canvas space for UI systems).
    Vec3 WorldPosition(const Particle& p) const;
    /// True for systems on UI objects.
    bool IsUi() const;

    /// Advances the simulation by `dt` seconds (what Update does with the frame time).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    float Rand01();
    float RandRange(float a, float b) { return a + (b - a) * Rand01(); }
    void EmitOne();
    Vec3 EmitterOrigin() const;

    std::vector<Particle> particles_;
    std::vector<bool> burstDone_;
    bool playing_ = false;
    bool seeded_ = false;
    float time_ = 0;
    float emitDebt_ = 0;  // fraction of a particle owed by continuous emission
    uint64_t rng_ = 0;
};

}  // namespace eng
