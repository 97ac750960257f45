/*
 * Measures how often ShootAI scores from one distance by running the engine frame by frame in the
 * venue that ShotLab sets up. For each throw it places the shooter, then steps frames until a goal
 * or fail event fills a shared result string, which is counted in the tally. CompetitorJson turns
 * the tally into one line.
 */
#include "scenes/competitor_lab.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "rules/game_controller.h"
#include "scenes/shot_lab.h"
#include "shooting/hoop_core.h"
#include "shooting/shoot_ai.h"

namespace swish {

CompetitorTally ThrowCompetitor(float distance, float offsetDeg, int shots, uint64_t seed) {
    CompetitorTally t;
    t.distance = distance;
    ShotLab lab(seed);  // the venue; its own shooter stays idle
    ShootAI* ai = nullptr;
    {
        eng::LifecycleBatch batch;
        eng::GameObject* go = eng::GameObject::Create("Competitor");
        go->transform()->setPosition(lab.venue.hoopCore->PlayerPosition());
        ai = go->AddComponent<ShootAI>();
        ai->_ballPrefab = BallPrefab(Looks::Unseen);
        ai->_ringTrans = lab.venue.ring;
        ai->_ballRadius = VenueSettings().ballRadius;
        ai->_shootOffset = offsetDeg;
        // The delay only spaces the throws out; a short one keeps the lab quick.
        ai->_shootDelayTime = 0.1f;
    }
    eng::Handle<ShootAI> h = ai;
    eng::Engine::Get().Frame(1.f / 60.f);
    ai->Init();
    std::string result;
    // The event is shared by all shooters, so the sender is compared with ours. The callback
    // writes the local result, which the loop below reads.
    eng::Connection g = ShootBase::EventOnGoal.Subscribe([&](GoalType type, ShootBase* s) {
        if (s != h.get()) return;
        result = type == GoalType::CLEAR ? "CLEAR" : type == GoalType::NORMAL ? "NORMAL" : "HOOP";
    });
    eng::Connection f = ShootBase::EventOnFail.Subscribe([&](ShootBase* s) {
        if (s == h.get()) result = "MISS";
    });
    GameController::EventGameStart.Raise(true);
    // Stops early if the shooter is destroyed, and then the tally's shots() is lower than asked
    // for.
    for (int i = 0; i < shots && h; ++i) {
        // Every throw starts clean: the balls of earlier throws are gone.
        h->ClearBalls();
        result.clear();
        h->ResetPos(ShootPoint{0.f, distance}, PositionDirection::LEFT);
        // At most 12 * 60 = 720 frames of 1/60 s, twelve seconds of game time; a throw with no
        // result by then is unresolved.
        for (int k = 0; k < 12 * 60 && result.empty(); ++k) eng::Engine::Get().Frame(1.f / 60.f);
        if (result == "CLEAR")
            ++t.clear;
        else if (result == "NORMAL")
            ++t.normal;
        else if (result == "HOOP")
            ++t.hoop;
        else if (result == "MISS")
            ++t.miss;
        else
            ++t.unresolved;
    }
    return t;
}

std::string CompetitorJson(const CompetitorTally& t) {
    char b[256];
    // UNRESOLVED is written when its count is not zero. The temporary string behind c_str() lives
    // until the whole call ends.
    std::snprintf(b, sizeof b,
                  "{\"distance\":%.3f,\"CLEAR\":%d,\"NORMAL\":%d,\"HOOP\":%d,\"MISS\":%d%s,\"goal_"
                  "rate\":%.3f}",
                  t.distance, t.clear, t.normal, t.hoop, t.miss,
                  t.unresolved ? (",\"UNRESOLVED\":" + std::to_string(t.unresolved)).c_str() : "",
                  t.goalRate());
    return b;
}

}  // namespace swish
