#pragma once
// The money bar of the menu screens (both balances, always current, with "+"
// buttons that open the shop on its coin or cash page) and the coin flight, a
// scene service that flies spinning coins from one world point to another.
#include <vector>

#include "platform/core/curve.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"

namespace swish {

class PanelManager;

class MoneyBarCore : public eng::Component {
public:
    eng::Handle<eng::Text> _coinText, _cashText;
    eng::Handle<PanelManager> _menuManager;
    eng::Handle<eng::Animator> _shopMenu;
    eng::Handle<PanelManager> _shopPanelMgr;
    eng::Handle<eng::Animator> _goldPanel, _cashPanel;

    /// Finds the menu's panel manager and the shop by their names.
    void Awake() override;
    void Update() override;
    /// The "+" buttons: open the shop on its coin page / its cash page.
    void AddCoin();
    void AddCash();

private:
    void OpenShop(eng::Animator* page);
};

class CoinsAnimate : public eng::Component {
public:
    /// The instance of the current scene, or none.
    static eng::Handle<CoinsAnimate> share;

    /// The object flown, by the flight's `type`.
    std::vector<eng::Prefab> mCoinPrefab;
    /// Seconds between two coins.
    float mRate = 0.25f;
    /// World units per second, which gives the flight time.
    float mMoveSpeed = 2.f;
    /// Speed factor along the way (0..1 of the path).
    eng::AnimationCurve mMoveSpeedCurve = eng::AnimationCurve::Linear(0, 1, 1, 1);
    /// Multiplier of each coin's random spin.
    float mRotateSpeed = 3.f;

    void Start() override { share = this; }
    void OnDestroy() override;

    /// Flies `count` (1..20) coins of `type`; returns the flight time, 0 without a service.
    static float Play(int type, eng::Vec3 source, eng::Vec3 target, int count);
    float BeginAnimation(int type, eng::Vec3 source, eng::Vec3 target, int count);

private:
    eng::Routine Flight(float flightTime, int type, eng::Vec3 source, eng::Vec3 target, int count);
};

}  // namespace swish
