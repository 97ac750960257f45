// The versus match flow in the real venue: overtime, a ball in flight at the
// end, the hoop bonus, the energy gauge, the spots, and the wager's result.
#include "versus/versus_fixture.h"

namespace swish_test {

TEST_F(VersusTest, TiesGoToOvertimeUntilTheScoresDifferThenThePotIsPaidOnce) {
    const int before = Coins();
    Make(2);
    RunCountdown();
    RunUntil([&] { return c->Overtimes() == 1; });
    // 0 : 0 at the end: ten more seconds, both balls back at their spots.
    EXPECT_EQ(c->Overtimes(), 1);
    EXPECT_EQ(c->LeftTime(), 10);
    EXPECT_FALSE(c->IsTimeOut());
    ASSERT_FALSE(player->spots.empty());
    EXPECT_EQ(player->spots.back().z, c->_shootPoints[0].z);
    EXPECT_EQ(competitor->spots.back().z, c->_shootPoints[0].z);
    Seconds(9.9f);
    EXPECT_EQ(c->Overtimes(), 1);
    Seconds(0.2f);
    EXPECT_EQ(c->Overtimes(), 2);  // still tied: another one
    EXPECT_EQ(c->LeftTime(), 10);
    EXPECT_FALSE(score->gameObject()->activeSelf());

    ASSERT_EQ(Shot(player, kClear), "CLEAR");
    EXPECT_EQ(c->_player.Score(), 3);
    RunUntilLeft(0);
    EXPECT_TRUE(c->IsTimeOut());
    EXPECT_EQ(c->Overtimes(), 2);
    Seconds(1.6f);
    // Decided 1.5 s later: the pot is in the profile when the score panel opens.
    EXPECT_TRUE(c->IsPlayerWin());
    EXPECT_TRUE(score->gameObject()->activeSelf());
    EXPECT_EQ(Coins(), before + gd->GetClassicPrize(0));
    Seconds(5.f);  // the score panel hands over to the result panel
    EXPECT_TRUE(over->gameObject()->activeSelf());
    EXPECT_EQ(Coins(), before + gd->GetClassicPrize(0));
}

TEST_F(VersusTest, ABallInFlightAtTheEndIsWaitedForAndStillCounts) {
    Make(3);
    RunCountdown();
    RunUntilLeft(1);
    Seconds(0.6f);
    // Thrown 0.4 s before the end; it lands well after.
    std::string result;
    auto g = ShootBase::EventOnGoal.Subscribe([&](GoalType t, ShootBase*) { result = "goal"; });
    player->ThrowSpec(kLongClear);
    RunUntilLeft(0);
    ASSERT_TRUE(result.empty());
    EXPECT_TRUE(c->IsTimeOut());
    EXPECT_TRUE(waiting->gameObject()->activeSelf());
    for (int i = 0; i < 600 && result.empty(); ++i) Frames(1);
    ASSERT_EQ(result, "goal");
    EXPECT_EQ(c->_player.Score(), 3);
    EXPECT_EQ(c->Overtimes(), 0);  // the last landing decided it: 3 : 0
    Seconds(1.6f);
    EXPECT_TRUE(c->IsPlayerWin());
    EXPECT_TRUE(score->gameObject()->activeSelf());
}

TEST_F(VersusTest, TheCompetitorWinningPaysNothingAndThePotCountsOverToItsSide) {
    const int before = Coins();
    Make(2);
    RunCountdown();
    ASSERT_EQ(Shot(competitor, kClear), "CLEAR");
    RunUntilLeft(0);
    Seconds(1.6f);
    EXPECT_FALSE(c->IsPlayerWin());
    EXPECT_EQ(Coins(), before);
    Seconds(3.5f);
    ASSERT_TRUE(over->gameObject()->activeSelf());
    Seconds(4.f);
    EXPECT_EQ(overPanel->CompetitorFee(), gd->GetClassicPrize(0));
    EXPECT_EQ(overPanel->PlayerFee(), 0);
    EXPECT_EQ(overPanel->PrizeCount(), 0);
    EXPECT_FALSE(overPanel->_prizeText->gameObject()->activeSelf());
    // Play again goes back to the venue pages, not into a new match.
    overPanel->Replay();
    EXPECT_EQ(MainMenuManager::share->currentMenu, MenuType::ClassicSelect);
}

TEST_F(VersusTest, ABackboardGoalCollectsTheOfferButOnlyAScoreBonusIsWorthPoints) {
    struct Case {
        HoopBonusType type;
        int value;
        const ShotSpec* shot;
        const char* result;
        int points;
        bool offerStays;
    } cases[] = {
        {HoopBonusType::SCORE, 4, &kHoop, "HOOP", 6, false},
        {HoopBonusType::BALL, 1, &kHoop, "HOOP", 0, false},
        {HoopBonusType::TIME, 5, &kHoop, "HOOP", 0, false},
        {HoopBonusType::SCORE, 2, &kClear, "CLEAR", 3, true},
        {HoopBonusType::SCORE, 2, &kNormal, "NORMAL", 2, true},
    };
    Make(120);
    RunCountdown();
    HoopCore* hoop = HoopCore::share.get();
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.type) * 10 + k.value);
        hoop->HideBonus();
        c->_hoopBonusCond = 1000;
        hoop->_isShowing = true;
        hoop->_bonusType = k.type;
        hoop->_value = k.value;
        getTip->SetActive(false);
        const int was = c->_player.Score();
        ASSERT_EQ(Shot(player, *k.shot), k.result);
        EXPECT_EQ(c->_player.Score() - was, k.points);
        EXPECT_EQ(hoop->IsBonusShow(), k.offerStays);
        EXPECT_EQ(getTip->activeSelf(), !k.offerStays);
        c->_player.SetEnergy(0.f);  // keep the factor at 1
    }
}

TEST_F(VersusTest, TheHoopBonusIsOfferedWhenEitherSideReachesTheDrawnNumberOfThrows) {
    Make(120);
    RunCountdown();
    HoopCore* hoop = HoopCore::share.get();
    c->_hoopBonusCond = 2;
    ASSERT_EQ(Shot(competitor, kMiss), "MISS");
    ASSERT_EQ(Shot(player, kMiss), "MISS");
    EXPECT_FALSE(hoop->IsBonusShow());  // one throw each
    ASSERT_EQ(Shot(player, kMiss), "MISS");
    EXPECT_TRUE(hoop->IsBonusShow());
    EXPECT_TRUE(activeTip->activeSelf());
    hoop->HideBonus();
    EXPECT_EQ(c->_playerShoot, 0);
    EXPECT_EQ(c->_competitorShoot, 0);
    EXPECT_GE(c->_hoopBonusCond, 3);
    EXPECT_LE(c->_hoopBonusCond, 5);
}

TEST_F(VersusTest, ThreeGoalsFillTheEnergyAndTheFactorDropsTenSecondsLater) {
    Make(120);
    RunCountdown();
    c->_energyDecreaseAmp = 0;  // the throws take time; hold the gauge while they fly
    for (float want : {40.f, 80.f, 100.f}) {
        ASSERT_EQ(Shot(player, kClear), "CLEAR");
        EXPECT_EQ(c->_player.Energy(), want);
    }
    EXPECT_EQ(c->_player.Score(), 9);  // the third goal still counted at factor 1
    EXPECT_EQ(c->_player.ScoreFactor(), 2);
    EXPECT_TRUE(c->_player.EnergyBonus());
    EXPECT_TRUE(player->BallFire());
    ASSERT_EQ(Shot(player, kClear), "CLEAR");
    EXPECT_EQ(c->_player.Score(), 15);
    EXPECT_EQ(c->_player.Energy(), 100.f);  // no goal charges while the bonus burns
    EXPECT_EQ(c->_competitor.Energy(), 0.f);

    c->_energyDecreaseAmp = 10;
    Seconds(9.8f);
    EXPECT_EQ(c->_player.ScoreFactor(), 2);
    Seconds(0.4f);
    EXPECT_EQ(c->_player.Energy(), 0.f);
    EXPECT_EQ(c->_player.ScoreFactor(), 1);
    EXPECT_FALSE(c->_player.EnergyBonus());
    EXPECT_FALSE(player->BallFire());
}

TEST_F(VersusTest, AtTimeScaleZeroTheClockAndTheDrainStandStill) {
    Make(60);
    RunCountdown();
    ASSERT_EQ(Shot(player, kClear), "CLEAR");
    const int left = c->LeftTime();
    const float energy = c->_player.Energy();
    eng::Time::timeScale = 0.f;
    Seconds(3.f);
    EXPECT_EQ(c->LeftTime(), left);
    EXPECT_EQ(c->_player.Energy(), energy);
    eng::Time::timeScale = 1.f;
    Seconds(1.05f);
    EXPECT_LT(c->LeftTime(), left);
}

TEST_F(VersusTest, AGoalMovesTheScorerToTheNextSpotAndAMissKeepsIt) {
    Make(120, {{0.f, 3.f}, {-30.f, 4.f}});
    RunCountdown();
    auto last = [](TestPlayer* s) { return s->spots.back(); };
    ASSERT_EQ(Shot(player, kMiss), "MISS");
    EXPECT_EQ(c->_player.PosIndex(), 0);
    EXPECT_EQ(last(player).angle, 0.f);
    ASSERT_EQ(Shot(player, kClear), "CLEAR");
    EXPECT_EQ(c->_player.PosIndex(), 1);
    EXPECT_EQ(last(player).angle, -30.f);
    EXPECT_EQ(c->_competitor.PosIndex(), 0);  // the other side walks its own way
    ASSERT_EQ(Shot(player, kClear), "CLEAR");
    EXPECT_EQ(c->_player.PosIndex(), 0);  // wrapped after the last spot
    EXPECT_EQ(last(player).angle, 0.f);
    // Side by side at one spot: the competitor to the left, the player to the right.
    ASSERT_EQ(Shot(competitor, kClear), "CLEAR");
    EXPECT_EQ(c->_competitor.PosIndex(), 1);
    float theta = ShootBase::SideAngle(competitor->_ballRadius, 4.f);
    EXPECT_NEAR(eng::WrapAngle(eng::EulerAngles(competitor->transform()->localRotation()).y),
                -30.f + theta, 1e-3f);
    EXPECT_EQ(competitorPopup->_scoreText->text, "+3 pts!");
    EXPECT_EQ(competitorPopup->_descText->text, "");
    EXPECT_EQ(playerPopup->_descText->text, "PERFECT SHOT!");
}

}  // namespace swish_test
