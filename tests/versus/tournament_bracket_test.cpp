// The tournament's bracket: the draw, the computer pairings, the stages and the
// player's standing, on the shared-state object as the game makes it.
#include <set>

#include "platform/core/random.h"
#include "scenes/start_scene.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"
#include "versus/cs_match_core.h"

using namespace swish;

namespace {
class Bracket : public EngineTest {
protected:
    GlobalData* gd = nullptr;
    CSMatchCore* core = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        gd = CreateSharedState();
        Frames(1);
        eng::PlayerPrefs::SetString("User_Name", "Me");
        Start();
    }
    void Start() {
        gd->AddCSMatchCore();
        core = CSMatchCore::share.get();
        Frames(1);  // the draw runs at the tournament's start
    }
    // Plays the player's match of the current stage with the given set counts, then moves on.
    void PlayMine(int mine, int theirs) {
        ASSERT_NE(core->MyselfGroup(), nullptr);
        core->DoAI();
        core->RecordMatch(mine, theirs);
        core->DoGroup();
    }
};

bool FinishedFairly(const CSMatchGroup& g) {
    return (g.score1 == 2 && (g.score2 == 0 || g.score2 == 1)) ||
           (g.score2 == 2 && (g.score1 == 0 || g.score1 == 1));
}
}  // namespace

TEST_F(Bracket, TheDrawPlacesEveryEntrantOnceAndThePlayerAlwaysPlays) {
    std::set<int> playerSlots;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        if (seed > 1) {
            gd->RemoveCSMatchCore();
            Frames(1);
            eng::Random::InitState(seed);
            Start();
        }
        EXPECT_EQ(core->Status(), CSStatus::QUARTERFINAL);
        EXPECT_TRUE(core->MatchSuccess());
        EXPECT_TRUE(core->Promoted());
        ASSERT_EQ(core->Players().size(), 8u);
        EXPECT_EQ(core->Players().front(), gd->Player());
        EXPECT_EQ(core->Player()->name, "Me");
        ASSERT_EQ(core->QuarterfinalGroups().size(), 4u);
        std::multiset<const PlayerInfo*> placed;
        for (size_t i = 0; i < 4; ++i) {
            const CSMatchGroup& g = core->QuarterfinalGroups()[i];
            placed.insert(g.player1);
            placed.insert(g.player2);
            EXPECT_EQ(g.score1 + g.score2, 0);
            if (g.Has(core->Player()))
                playerSlots.insert(static_cast<int>(i) * 2 + (g.player2 == core->Player()));
        }
        for (const PlayerInfo* p : core->Players()) EXPECT_EQ(placed.count(p), 1u);
        for (size_t i = 1; i < 8; ++i) {
            const PlayerInfo* p = core->Players()[i];
            EXPECT_EQ(p->force, 100);
            EXPECT_EQ(p->name.rfind("Player", 0), 0u);
            int n = std::stoi(p->name.substr(6)), id = std::stoi(p->id);
            EXPECT_TRUE(n >= 111 && n <= 998) << p->name;
            EXPECT_TRUE(id >= 2222 && id <= 9998) << p->id;
        }
        EXPECT_NE(core->Competitor(), nullptr);
        EXPECT_NE(core->Competitor(), core->Player());
        EXPECT_TRUE(core->SemifinalGroups().empty());
        EXPECT_TRUE(core->FinalGroups().empty());
    }
    EXPECT_GT(playerSlots.size(), 2u);  // the player's place in the bracket is drawn, not fixed
}

TEST_F(Bracket, ComputerPairingsEndTwoSetsToAtMostOneAndARepeatedHandOverKeepsThem) {
    core->DoAI();
    std::vector<std::pair<int, int>> first;
    for (const CSMatchGroup& g : core->QuarterfinalGroups()) {
        if (g.Has(core->Player()))
            EXPECT_EQ(g.score1 + g.score2, 0);
        else
            EXPECT_TRUE(FinishedFairly(g)) << g.score1 << ":" << g.score2;
        first.emplace_back(g.score1, g.score2);
    }
    // The player left the match without quitting; the bracket hands over again.
    for (int again = 0; again < 20; ++again) core->DoAI();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(core->QuarterfinalGroups()[i].score1, first[i].first);
        EXPECT_EQ(core->QuarterfinalGroups()[i].score2, first[i].second);
    }
    // Both sides win about half the computer pairings.
    int p1 = 0, n = 0;
    for (int i = 0; i < 400; ++i) {
        CSMatchGroup g;
        CSMatchCore::PlayPairing(g);
        ASSERT_TRUE(FinishedFairly(g));
        p1 += g.score1 > g.score2;
        ++n;
    }
    EXPECT_NEAR(p1 / static_cast<double>(n), 0.5, 0.1);
}

TEST_F(Bracket, StagesFollowTheWinnersToTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> matches;  // the player's sets per stage played
        CSStatus last;
        bool promoted, champion;
    } cases[] = {
        {"champion", {{2, 0}, {2, 1}, {2, 1}}, CSStatus::END, false, true},
        {"runner-up", {{2, 1}, {2, 0}, {0, 2}}, CSStatus::END, false, false},
        {"out in the semi-final", {{2, 0}, {1, 2}}, CSStatus::FINAL, false, false},
        {"out in the quarter-final", {{0, 2}}, CSStatus::SEMIFINAL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gd->RemoveCSMatchCore();
        Frames(1);
        Start();
        for (auto [mine, theirs] : c.matches) {
            PlayMine(mine, theirs);
            // Winners of pairings 1 and 2 meet, and those of 3 and 4.
            const std::vector<CSMatchGroup>* prev = nullptr;
            const std::vector<CSMatchGroup>* next = nullptr;
            if (core->Status() == CSStatus::SEMIFINAL)
                prev = &core->QuarterfinalGroups(), next = &core->SemifinalGroups();
            if (core->Status() == CSStatus::FINAL)
                prev = &core->SemifinalGroups(), next = &core->FinalGroups();
            if (!next) continue;
            ASSERT_EQ(next->size(), prev->size() / 2);
            for (size_t k = 0; k < next->size(); ++k) {
                EXPECT_EQ((*next)[k].player1, (*prev)[2 * k].Winner());
                EXPECT_EQ((*next)[k].player2, (*prev)[2 * k + 1].Winner());
            }
        }
        EXPECT_EQ(core->Status(), c.last);
        EXPECT_EQ(core->Promoted(), c.promoted);
        EXPECT_EQ(core->ChallengeSuccess(), c.champion);
        EXPECT_EQ(core->MyselfGroup(), nullptr);  // knocked out, or the tournament is over
        EXPECT_EQ(core->Competitor(), nullptr);
        if (c.last == CSStatus::END) {
            core->DoGroup();  // the end stays the end
            EXPECT_EQ(core->Status(), CSStatus::END);
            EXPECT_EQ(core->ChallengeSuccess(), c.champion);
        } else {
            // The later pairings of the stage are formed but the player is in none of them.
            auto snapshot =
                core->Status() == CSStatus::FINAL ? core->FinalGroups() : core->SemifinalGroups();
            core->DoAI();  // nothing to draw for a player who is out
            auto after =
                core->Status() == CSStatus::FINAL ? core->FinalGroups() : core->SemifinalGroups();
            for (size_t k = 0; k < after.size(); ++k)
                EXPECT_EQ(after[k].score1 + after[k].score2, 0);
            EXPECT_EQ(snapshot.size(), after.size());
        }
    }
}

TEST_F(Bracket, RemovedTournamentCountsAsAbsentAtOnceAndFeeAndPrizeAreClaimedOnce) {
    EXPECT_TRUE(core->TakeEntryFee(2));
    EXPECT_FALSE(core->TakeEntryFee(5));
    EXPECT_EQ(core->Venue(), 2);
    EXPECT_FALSE(core->TakePrize());  // no prize before the end
    PlayMine(2, 0);
    PlayMine(2, 0);
    PlayMine(2, 0);
    EXPECT_TRUE(core->TakePrize());
    EXPECT_FALSE(core->TakePrize());
    gd->RemoveCSMatchCore();
    EXPECT_EQ(CSMatchCore::Live(), nullptr);  // before the end of the frame
    Frames(1);
    EXPECT_FALSE(CSMatchCore::share);
    EXPECT_EQ(gd->GetComponent<CSMatchCore>(), nullptr);
}
