// The points of a goal in every mode, and the energy gauge's tick at real frame rates.
#include "rules/scoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "rules/game_player.h"

using namespace swish;

namespace {

using V = ScoringVariant;
constexpr V kAll[] = {V::Single, V::Versus, V::Tutorial};

TEST(ScoreGoal, PointsAndBonusesOfEveryGoalTypeInEveryMode) {
    struct Case {
        GoalType type;
        std::optional<BonusOffer> offer;
        // Points at factor 1 for Single, Versus, Tutorial.
        int points[3];
        bool collected;
        int bonusEntry;
        int extraSeconds, extraBalls;  // in a single-player game only
    } cases[] = {
        {GoalType::NORMAL, std::nullopt, {2, 2, 2}, false, -1, 0, 0},
        {GoalType::CLEAR, std::nullopt, {3, 3, 3}, false, -1, 0, 0},
        {GoalType::HOOP, std::nullopt, {2, 2, 2}, false, -1, 0, 0},
        // Only a backboard goal takes the offer; the others score as usual and leave it.
        {GoalType::NORMAL, BonusOffer{HoopBonusType::SCORE, 6}, {2, 2, 2}, false, -1, 0, 0},
        {GoalType::CLEAR, BonusOffer{HoopBonusType::TIME, 5}, {3, 3, 3}, false, -1, 0, 0},
        {GoalType::HOOP, BonusOffer{HoopBonusType::SCORE, 2}, {4, 4, 4}, true, 0, 0, 0},
        {GoalType::HOOP, BonusOffer{HoopBonusType::SCORE, 4}, {6, 6, 6}, true, 1, 0, 0},
        {GoalType::HOOP, BonusOffer{HoopBonusType::SCORE, 6}, {8, 8, 8}, true, 2, 0, 0},
        // A score bonus outside 2..6 still lands in one of the three point entries.
        {GoalType::HOOP, BonusOffer{HoopBonusType::SCORE, 10}, {12, 12, 12}, true, 2, 0, 0},
        {GoalType::HOOP, BonusOffer{HoopBonusType::SCORE, 0}, {2, 2, 2}, true, 0, 0, 0},
        // The modes differ only here: what a ball or time bonus is worth.
        {GoalType::HOOP, BonusOffer{HoopBonusType::BALL, 1}, {2, 0, 2}, true, 3, 0, 1},
        {GoalType::HOOP, BonusOffer{HoopBonusType::TIME, 5}, {2, 0, 2}, true, 4, 5, 0},
        {GoalType::HOOP, BonusOffer{HoopBonusType::NONE, 0}, {2, 0, 2}, true, -1, 0, 0},
    };
    for (const Case& c : cases)
        for (int f : {1, 2})
            for (int m = 0; m < 3; ++m) {
                const GoalScore s = ScoreGoal(c.type, c.offer, f, kAll[m]);
                SCOPED_TRACE(testing::Message()
                             << "type " << static_cast<int>(c.type) << " offer "
                             << (c.offer ? static_cast<int>(c.offer->type) : -1) << "/"
                             << (c.offer ? c.offer->value : 0) << " factor " << f << " mode " << m);
                EXPECT_EQ(s.points, c.points[m] * f);
                EXPECT_EQ(s.collected, c.collected);
                EXPECT_EQ(s.bonusEntry, c.bonusEntry);
                const bool single = kAll[m] == V::Single;
                EXPECT_EQ(s.extraSeconds, single ? c.extraSeconds : 0);
                EXPECT_EQ(s.extraBalls, single ? c.extraBalls : 0);
            }
}

TEST(EnergyMeter, ChargeFillsToExactlyAHundredAndThenStops) {
    GamePlayer p;
    EXPECT_FALSE(EnergyMeter::Charge(p, 40));
    EnergyMeter::Drain(p, 10);  // a little decay between goals
    EXPECT_FALSE(EnergyMeter::Charge(p, 40));
    EXPECT_EQ(p.ScoreFactor(), 1);
    EXPECT_TRUE(EnergyMeter::Charge(p, 40));  // 119 clamps to 100
    EXPECT_EQ(p.Energy(), 100.f);
    EXPECT_EQ(p.ScoreFactor(), 2);
    EXPECT_TRUE(p.EnergyBonus());
    // During the bonus goals add nothing, even after some drain.
    EnergyMeter::Drain(p, 10);
    EXPECT_FALSE(EnergyMeter::Charge(p, 40));
    EXPECT_EQ(p.Energy(), 99.f);
    EXPECT_EQ(p.ScoreFactor(), 2);
}

// A full gauge at 10 a second empties in 10 s of play whatever the frame rate: the
// time a frame runs past a tick counts towards the next one. Dropping it would make
// a tick last 5 frames at 45 frames a second (0.111 s) and 6 or 7 at 60.
TEST(EnergyMeter, AFullGaugeEmptiesInTenSecondsAt45And60FramesASecond) {
    for (int fps : {45, 60}) {
        SCOPED_TRACE(fps);
        const float dt = 1.f / static_cast<float>(fps);
        GamePlayer p;
        p.SetEnergy(100.f);
        p.SetScoreFactor(2);
        p.SetEnergyBonus(true);
        EnergyMeter meter;
        int frames = 0, ticks = 0;
        while (p.EnergyBonus() && frames < 100 * fps) {
            ++frames;
            if (meter.Advance(dt)) {
                ++ticks;
                EnergyMeter::Drain(p, 10);
            }
            EXPECT_LT(meter.Carry(), EnergyMeter::kTick);
        }
        EXPECT_EQ(ticks, 100);
        EXPECT_EQ(p.ScoreFactor(), 1);
        EXPECT_EQ(p.Energy(), 0.f);
        // Ten seconds, give or take the frame that crosses the last tick.
        EXPECT_NEAR(static_cast<float>(frames) * dt, 10.f, 1.5f * dt);
    }
}

TEST(EnergyMeter, OneTickAtMostPerFrameAndNoneWithoutTime) {
    EnergyMeter m;
    int ticks = 0;
    for (int i = 0; i < 100; ++i) ticks += m.Advance(0.f);  // a paused game
    EXPECT_EQ(ticks, 0);
    // A long frame (a hitch) drains one tick, not three, and carries less than a tick.
    EXPECT_TRUE(m.Advance(0.35f));
    EXPECT_NEAR(m.Carry(), 0.05f, 1e-5f);
    EXPECT_FALSE(m.Advance(0.04f));
    EXPECT_TRUE(m.Advance(0.02f));
    m.Reset();
    EXPECT_EQ(m.Carry(), 0.f);
}

}  // namespace
