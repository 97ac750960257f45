#pragma once
// The component on every ball: forwards the ball's contacts to the shooters
// as static events, fades a dropped ball out and plays its impact sounds.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/event.h"
#include "platform/physics/physics.h"

namespace swish {

class BallCore : public eng::Component {
public:
    /// The ball touched a collider.
    static eng::Event<BallCore*, const eng::Collision&> EventOnCollisionEnter;
    /// The ball entered a trigger volume.
    static eng::Event<BallCore*, eng::Collider*> EventOnTriggerEnter;
    /// The ball keeps touching a collider (every physics step).
    static eng::Event<BallCore*, const eng::Collision&> EventOnCollisionStay;

    /// Seconds a dropped ball stays before it returns to the pool.
    static constexpr float kFadeSeconds = 2.f;

    /// The flame shown on the ball while its shooter's energy bonus is on.
    eng::Handle<eng::GameObject> fire;
    /// The fade-out clock.
    float delayTimer = 0.f;
    /// The ball is fading out.
    bool dropDown = false;
    eng::Handle<eng::AudioSource> audioSource;

    /// Shows or hides the flame.
    void BallFire(bool f);
    /// Starts the fade-out and hides the flame.
    void SetDropDown();
    /// Plays one clip, drawn uniformly, once on the ball's source; nothing for an empty list.
    void PlayRandomClip(const std::vector<eng::ClipRef>& clips, float vol);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& c) override;
    void OnCollisionStay(const eng::Collision& c) override;
    void OnTriggerEnter(eng::Collider* other) override;
};

}  // namespace swish
