// The hoop bonus: the draw table, offering and withdrawing, the visuals, and
// the board-hit flash with real shots.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "scenes/shot_lab.h"
#include "scenes/venue.h"
#include "shooting/hoop_core.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {

class HoopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hoop = eng::GameObject::Create("Hoop")->AddComponent<HoopCore>();
        hoop->_hoopEdge = eng::GameObject::Create("Edge")->AddComponent<eng::Image>();
        hoop->_bonusImage = eng::GameObject::Create("Sign")->AddComponent<eng::Image>();
        // Three edge colours and five sprites cover the indices the draw table expects, 0 to 2 and
        // 0 to 4.
        hoop->_edgeColors = {eng::Color{1, 0, 0, 1}, eng::Color{0, 1, 0, 1},
                             eng::Color{0, 0, 1, 1}};
        for (const char* n : {"plus2", "plus4", "plus6", "ball", "time"})
            hoop->_bonusSprites.push_back({n, 64, 64});
        hoop->_hitEffect = eng::GameObject::Create("Hit")->AddComponent<eng::ParticleSystem>();
        // Subscribed before a frame has run, so the withdrawal made by the hoop's Start is
        // recorded as the first event.
        sub = HoopCore::EventBonusShow.Subscribe([this](bool b) { events.push_back(b); });
    }
    HoopCore* hoop = nullptr;
    std::vector<bool> events;
    eng::Connection sub;
};

}  // namespace

// The first number picks the kind against running sums of the weights. With 75/25, 75 is still
// points and 76 is a ball; with 75/0, 76 is past both and gives time. The second number picks the
// points: up to 33 gives 2, 34 to 66 gives 4, and from 67 on 6. With both weights at 0, even the
// lowest draw of 1 gives time.
TEST_F(HoopTest, TheDrawTable) {
    struct Case {
        int a, c, score, ball;
        HoopBonusType type;
        int value, sprite, edge;
    };
    const Case cases[] = {
        {75, 1, 75, 25, HoopBonusType::SCORE, 2, 0, 0},
        {76, 1, 75, 25, HoopBonusType::BALL, 1, 3, 1},
        {100, 1, 75, 25, HoopBonusType::BALL, 1, 3, 1},
        {76, 1, 75, 0, HoopBonusType::TIME, 5, 4, 0},
        {1, 1, 0, 0, HoopBonusType::TIME, 5, 4, 0},
        {100, 99, 100, 0, HoopBonusType::SCORE, 6, 2, 2},
        {1, 33, 100, 0, HoopBonusType::SCORE, 2, 0, 0},
        {1, 34, 100, 0, HoopBonusType::SCORE, 4, 1, 1},
        {1, 66, 100, 0, HoopBonusType::SCORE, 4, 1, 1},
        {1, 67, 100, 0, HoopBonusType::SCORE, 6, 2, 2},
    };
    for (const Case& k : cases) {
        HoopCore::Offer o = HoopCore::PickOffer(k.a, k.c, k.score, k.ball);
        SCOPED_TRACE(::testing::Message()
                     << "a " << k.a << " c " << k.c << " weights " << k.score << "/" << k.ball);
        EXPECT_EQ(o.type, k.type);
        EXPECT_EQ(o.value, k.value);
        EXPECT_EQ(o.sprite, k.sprite);
        EXPECT_EQ(o.edgeColor, k.edge);
    }
}

TEST_F(HoopTest, SeededDrawsFollowTheWeights) {
    struct Case {
        int score, ball, time;
    };
    // The third weight does not decide anything: time gets whatever points and balls leave of 100.
    // The case 0/0/0 therefore offers time on every draw, although its time weight is 0.
    for (const Case& k : {Case{75, 25, 0}, Case{75, 0, 25}, Case{0, 0, 0}, Case{100, 0, 0}}) {
        // The same seed for each case makes the counts repeatable, so the tolerances below cannot
        // fail by chance from run to run.
        eng::Random::InitState(7);
        hoop->SetPercent(k.score, k.ball, k.time);
        std::map<std::pair<HoopBonusType, int>, int> n;
        // Looking up a pair that was never drawn adds it to the map with a count of 0, which is
        // why the kinds are counted further down by count and not by map size.
        auto share = [&n](HoopBonusType t, int v) { return n[std::make_pair(t, v)] / 3000.0; };
        for (int i = 0; i < 3000; ++i) {
            hoop->ShowBonus();
            ++n[std::make_pair(hoop->BonusType(), hoop->BonusValue())];
            // Without this, the next ShowBonus would keep the offer already on show, and one draw
            // would be counted 3000 times.
            hoop->HideBonus();
        }
        SCOPED_TRACE(::testing::Message() << k.score << "/" << k.ball << "/" << k.time);
        double score = share(HoopBonusType::SCORE, 2) + share(HoopBonusType::SCORE, 4) +
                       share(HoopBonusType::SCORE, 6);
        // 0.03 is 90 draws out of 3000, several times the usual scatter of such a share.
        EXPECT_NEAR(score, k.score / 100.0, 0.03);
        EXPECT_NEAR(share(HoopBonusType::BALL, 1), k.ball / 100.0, 0.03);
        EXPECT_NEAR(share(HoopBonusType::TIME, 5), (100 - k.score - k.ball) / 100.0, 0.03);
        if (k.score) {
            for (int v : {2, 4, 6}) EXPECT_NEAR(share(HoopBonusType::SCORE, v), score / 3.0, 0.03);
        }
        int kinds = 0;
        for (auto& [key, count] : n) kinds += count > 0;
        // The tolerances would let a few draws of an unwanted kind pass; this exact count does
        // not. 75/25 gives three point values and the ball, 4 in all; 100/0 gives 3, and 0/0 only
        // the time offer.
        EXPECT_EQ(kinds, (k.score ? 3 : 0) + (k.ball ? 1 : 0) + (k.score + k.ball < 100 ? 1 : 0));
    }
}

TEST_F(HoopTest, OfferingTwiceChangesNothingAndWithdrawingAlwaysAnnounces) {
    Frames(1);  // Start withdraws: every scene begins with no offer
    EXPECT_EQ(events, std::vector<bool>{false});
    hoop->SetPercent(0, 100, 0);
    hoop->ShowBonus();
    EXPECT_TRUE(hoop->IsBonusShow());
    EXPECT_EQ(hoop->BonusType(), HoopBonusType::BALL);
    // With these weights a new draw could only give points, so a type that is still BALL shows
    // that the second ShowBonus did not draw.
    hoop->SetPercent(100, 0, 0);
    hoop->ShowBonus();
    EXPECT_EQ(hoop->BonusType(), HoopBonusType::BALL);
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
    hoop->HideBonus();
    // Nothing is on show any more, yet false is announced again, so a listener must cope with the
    // same news twice.
    hoop->HideBonus();
    EXPECT_EQ(events, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(hoop->BonusType(), HoopBonusType::NONE);
    EXPECT_EQ(hoop->BonusValue(), 0);
}

TEST_F(HoopTest, TheOfferFadesInItsColoursAndIsWithdrawnAtOnce) {
    // Start withdraws any offer, so it has to run before the one made below.
    Frames(1);                  // the hoop's start
    hoop->SetPercent(0, 0, 0);  // extra time: sprite 4, edge colour 0
    hoop->_bonusImage->color = eng::Color{0.5f, 0.5f, 0.5f, 1};
    hoop->ShowBonus();
    EXPECT_EQ(hoop->_bonusImage->sprite.name, "time");
    // The fade starts at alpha 0. The edge takes its colour from the list, while the sign keeps
    // its own grey and changes only in alpha. The hit effect gets the edge colour at full alpha
    // straight away.
    EXPECT_EQ(hoop->_hoopEdge->color, (eng::Color{1, 0, 0, 0}));
    EXPECT_EQ(hoop->_bonusImage->color, (eng::Color{0.5f, 0.5f, 0.5f, 0}));
    EXPECT_EQ(hoop->_hitEffect->startColor, (eng::Color{1, 0, 0, 1}));
    // Six frames fall inside the fade, which is over within 15, as the second offer below shows.
    Frames(6);
    EXPECT_GT(hoop->_hoopEdge->color.a, 0.f);
    EXPECT_LT(hoop->_hoopEdge->color.a, 1.f);
    // Withdrawn mid-fade: it stays out.
    hoop->HideBonus();
    // Twice the time a whole fade needs, so a fade still running after the withdrawal would have
    // brought the colours back.
    Frames(30);
    EXPECT_EQ(hoop->_hoopEdge->color, (eng::Color{1, 0, 0, 0}));
    EXPECT_EQ(hoop->_bonusImage->color, (eng::Color{0.5f, 0.5f, 0.5f, 0}));
    hoop->SetPercent(0, 100, 0);  // extra ball: edge colour 1
    hoop->ShowBonus();
    Frames(15);
    EXPECT_EQ(hoop->_hoopEdge->color, (eng::Color{0, 1, 0, 1}));
    EXPECT_EQ(hoop->_bonusImage->color.a, 1.f);
    EXPECT_EQ(eng::Tweens::ActiveCount(), 0);  // the fades freed themselves
}

TEST_F(HoopTest, GoalEffectsPlayByGoalType) {
    for (int i = 0; i < 3; ++i)
        hoop->_goalEffects.push_back(
            eng::GameObject::Create("Goal")->AddComponent<eng::ParticleSystem>());
    // The goal type is the index into the three effects. 3 is one past the end and -1 lies before
    // the start; both must be ignored without starting another effect.
    hoop->PlayGoalEffect(2);
    hoop->PlayGoalEffect(3);  // the scene has no such effect
    hoop->PlayGoalEffect(-1);
    EXPECT_FALSE(hoop->_goalEffects[0]->isPlaying());
    EXPECT_FALSE(hoop->_goalEffects[1]->isPlaying());
    EXPECT_TRUE(hoop->_goalEffects[2]->isPlaying());
    HoopCore bare;  // a hoop without images or effects offers and withdraws all the same
    bare.ShowBonus();
    EXPECT_TRUE(bare.IsBonusShow());
    bare.HideBonus();
}

TEST(HoopShots, ABoardHitFlashesOnlyWhileABonusIsShown) {
    for (bool offered : {false, true}) {
        ShotLab lab;
        HoopCore* h = lab.venue.hoopCore;
        h->_hitEffect = eng::GameObject::Create("Hit")->AddComponent<eng::ParticleSystem>();
        // Lets the hoop's Start run first; its withdrawal would otherwise take back the offer made
        // on the next line.
        eng::Engine::Get().Frame(1.f / 60.f);
        if (offered) h->ShowBonus();
        // The same throw is made in a new lab each time, and the result is asserted, so the offer
        // is the only difference between the two runs.
        ShotOutcome o = lab.Throw({2.9f, 0.f, -4.f});
        ASSERT_EQ(o.result, "HOOP");
        // Asks only whether the effect played at all, since one shot may touch the board more than
        // once.
        EXPECT_EQ(h->hitEffectsPlayed() > 0, offered);
        EXPECT_EQ(h->_hitEffect->isPlaying(), offered);
    }
}
