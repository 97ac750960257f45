/*
 * Passes a ball's physics callbacks on through static events that carry the ball, so one
 * subscription hears every ball. A contact tagged Floor also sets dropDown, which lets Update run
 * delayTimer until the object is deactivated.
 */
#include "shooting/ball_core.h"

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/scene/render_data.h"
#include "services/sound_controller.h"

namespace swish {

eng::Event<BallCore*, const eng::Collision&> BallCore::EventOnCollisionEnter;
eng::Event<BallCore*, eng::Collider*> BallCore::EventOnTriggerEnter;
eng::Event<BallCore*, const eng::Collision&> BallCore::EventOnCollisionStay;

void BallCore::Awake() {
    audioSource = GetComponent<eng::AudioSource>();
    bool on = SoundSwitchOn();
    if (audioSource) audioSource->setVolume(on ? 1.f : 0.f);
}

void BallCore::OnEnable() {
    // A ball waits at the spot unseen; the player's launch shows it.
    if (auto* mr = GetComponent<eng::MeshRenderer>()) mr->setEnabled(false);
}

void BallCore::BallFire(bool f) {
    if (fire) fire->SetActive(f);
}

void BallCore::SetDropDown() {
    dropDown = true;
    if (fire) fire->SetActive(false);
}

void BallCore::PlayRandomClip(const std::vector<eng::ClipRef>& clips, float vol) {
    if (clips.empty() || !audioSource) return;
    // The upper bound is exclusive: three clips give 0, 1 or 2.
    int i = eng::Random::Range(0, static_cast<int>(clips.size()));
    audioSource->PlayOneShot(clips[static_cast<size_t>(i)], vol);
}

void BallCore::Update() {
    if (!dropDown) return;
    delayTimer += eng::Time::deltaTime;
    if (delayTimer > kFadeSeconds) {
        // Both fields are cleared before the object goes inactive, so a reused ball starts with a
        // full countdown that is not yet running.
        delayTimer = 0.f;
        dropDown = false;
        gameObject()->SetActive(false);
    }
}

void BallCore::OnCollisionEnter(const eng::Collision& c) {
    // This comes before the event, so subscribers already see dropDown set. A second floor bounce
    // leaves delayTimer alone and does not prolong the wait.
    if (c.tag == "Floor") SetDropDown();
    EventOnCollisionEnter.Raise(this, c);
}

void BallCore::OnCollisionStay(const eng::Collision& c) {
    EventOnCollisionStay.Raise(this, c);
}

void BallCore::OnTriggerEnter(eng::Collider* other) {
    EventOnTriggerEnter.Raise(this, other);
}

}  // namespace swish
