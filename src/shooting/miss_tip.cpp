/*
 * Shows the player why a throw missed. A miss leads to Show, which analyses the shooter's recorded
 * throw, puts up the text line and, in practice, has DrawArcs place two rows of dots. The
 * countdown left_ then runs in Update until both are hidden; the player's next throw hides them
 * sooner.
 */
#include "shooting/miss_tip.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/scene/render_data.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "shooting/player_shooter.h"

namespace swish {

namespace {
constexpr int kDotsPerArc = 24;
constexpr float kArcPastRing = 1.15f;  // the arcs go a little past the ring, in fly times
}  // namespace

bool MissTip::Enabled(bool practice) {
    return eng::PlayerPrefs::GetInt(practice ? kPracticeKey : kGamesKey, practice ? 1 : 0) != 0;
}

void MissTip::OnEnable() {
    if (_tipText) _tipText->gameObject()->SetActive(false);
    Listen(ShootBase::EventShoot, [this](ShootBase* s) {
        // A new throw takes the last one's tip and arcs away.
        if (s != ShootTest::instance.get()) return;
        left_ = 0.f;
        if (_tipText) _tipText->gameObject()->SetActive(false);
        HideArcs();
    });
    Listen(ShootBase::EventOnFail, [this](ShootBase* s) {
        ShootTest* player = ShootTest::instance.get();
        // The setting is read at each miss, so a change takes effect without enabling the
        // component again.
        if (!player || s != player || !Enabled(_practice)) return;
        Show(player->lastThrow());
    });
}

void MissTip::Update() {
    // Zero or less means nothing is showing. The countdown uses unscaled time, so a slowed or
    // stopped game does not stretch the tip.
    if (left_ <= 0.f) return;
    left_ -= eng::Time::unscaledDeltaTime;
    if (left_ > 0.f) return;
    if (_tipText) _tipText->gameObject()->SetActive(false);
    HideArcs();
}

void MissTip::Show(const ThrowRecord& t) {
    if (!t.valid) return;
    last = AnalyseThrow(t);
    left_ = _showSeconds;
    if (_tipText) {
        _tipText->text = last.text;
        _tipText->gameObject()->SetActive(true);
    }
    if (_practice) DrawArcs(t);
}

void MissTip::DrawArcs(const ThrowRecord& t) {
    // Built at the first practice miss and reused after that: 48 dots, the first 24 for the real
    // arc and the other 24 for the ideal one, so arc * kDotsPerArc + i finds a dot.
    if (dots_.empty()) {
        auto mesh = eng::Mesh::Sphere(0.02f, 8, 6);
        auto real = eng::MakeMaterial("arc_real", {1.f, 0.55f, 0.2f, 0.45f});
        auto ideal = eng::MakeMaterial("arc_ideal", {1.f, 1.f, 1.f, 0.35f});
        for (auto* m : {real.get(), ideal.get()}) {
            m->unlit = true;
            m->transparent = true;
        }
        for (int i = 0; i < 2 * kDotsPerArc; ++i) {
            eng::GameObject* go = eng::GameObject::Create(i < kDotsPerArc ? "ArcReal" : "ArcIdeal");
            go->AddComponent<eng::MeshFilter>()->mesh = mesh;
            go->AddComponent<eng::MeshRenderer>()->material = i < kDotsPerArc ? real : ideal;
            go->SetActive(false);
            dots_.push_back(go);
        }
    }
    eng::Vec3 g = eng::Physics::gravity();
    for (int arc = 0; arc < 2; ++arc) {
        eng::Vec3 v = arc == 0 ? t.velocity : t.idealVelocity;
        // With a fly time of 1 s the first dot stands at 1.15 * 3 / 26 = 0.13 s and the last, i =
        // 23, at 1.15 * 26 / 26 = 1.15 s.
        for (int i = 0; i < kDotsPerArc; ++i) {
            eng::GameObject* go = dots_[static_cast<size_t>(arc * kDotsPerArc + i)].get();
            if (!go) continue;
            // The first dots would sit in front of the camera: the arcs start a little out.
            float s = kArcPastRing * t.flyTime * static_cast<float>(i + 3) / (kDotsPerArc + 2);
            eng::Vec3 p = t.origin + v * s + 0.5f * g * s * s;
            go->transform()->setPosition(p);
            // The arc ends at the floor.
            go->SetActive(p.y > 0.05f);
        }
    }
}

void MissTip::HideArcs() {
    for (auto& d : dots_)
        if (d) d->SetActive(false);
}

}  // namespace swish
