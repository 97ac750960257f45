// One tournament match in the real venue as the program builds it: the set
// intro, the sets with both shooters throwing, the cup flight, the game-over
// layer, the record in the bracket and the way back to it. Sets are short
// (5 s) and decided by giving one side a lead the other cannot catch in the
// last second; every throw still flies and lands in the physics world.
#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "real_venue.h"
#include "scenes/registry.h"
#include "scenes/start_scene.h"
#include "services/scene_flow.h"
#include "state/global_data.h"
#include "versus/championships_controller.h"
#include "versus/cs_match_core.h"
#include "versus/cs_match_screens.h"

using namespace swish;

namespace {
class TournamentMatch : public RealVenueTest {
protected:
    CSMatchCore* core = nullptr;
    ChampionshipsController* c = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        c = dynamic_cast<ChampionshipsController*>(EnterVenue(ControllerMode::Tourament, [this] {
            gd->_touramentGameTime[0] = 5;
            gd->AddCSMatchCore();
            Frames(1);
            core = CSMatchCore::Live();
            core->DoAI();  // as the bracket's hand-over does
        }));
        ASSERT_TRUE(c);
    }
    static eng::GameObject* Ui(const std::string& name) { return eng::GameObject::Find(name); }
    static std::string Text(const std::string& name) {
        eng::GameObject* go = Ui(name);
        return go ? go->GetComponent<eng::Text>()->text : "<hidden>";
    }
    // Plays one set to its decision; the winner gets a lead in the set's last second.
    void PlaySet(bool playerWins) {
        int round = c->Round();
        for (int i = 0; i < 60 * 20 && c->LeftTime() > 1; ++i) Frames(1);
        GamePlayer& w = playerWins ? c->_player : c->_competitor;
        const GamePlayer& l = playerWins ? c->_competitor : c->_player;
        w.SetScore(l.Score() + 60);
        // Decision 1.5 s after the clock, the cup's flight, 1 s, then the next intro or the end.
        for (int i = 0; i < 60 * 20 && c->Round() == round && !Ui("CSGameOverPanel"); ++i)
            Frames(1);
    }
};
}  // namespace

TEST_F(TournamentMatch, SetIntroNamesAndSlotsThenTwoStraightSetsEndTheMatch) {
    EXPECT_EQ(c->Round(), 1);
    EXPECT_EQ(c->_roundText->text, "SET 1");  // on the match screen, shown once the set starts
    EXPECT_EQ(Text("RoundText"), "Round 1");
    EXPECT_EQ(c->_player.nameText->text, core->Player()->name);
    EXPECT_EQ(c->_competitor.nameText->text, core->Competitor()->name);
    EXPECT_EQ(c->_gameTime, 5);
    // The intro lasts 2 s, then the 3-2-1 countdown opens throwing.
    Frames(100);
    EXPECT_FALSE(Ui("CountDown"));
    Frames(30);
    EXPECT_EQ(Text("CountDown"), "3");

    PlaySet(true);
    EXPECT_EQ(c->Round(), 2);
    EXPECT_EQ(c->_playerWinTimes, 1);
    EXPECT_EQ(c->_playerCups[0]->sprite.name, "icon_trophy");
    EXPECT_NE(c->_competitorCups[0]->sprite.name, "icon_trophy");
    EXPECT_FALSE(c->_actionCup->gameObject()->activeSelf());  // landed
    EXPECT_EQ(Text("RoundText"), "Round 2");
    EXPECT_EQ(c->_player.Score(), 0);  // the new set starts afresh

    PlaySet(true);
    ASSERT_TRUE(Ui("CSGameOverPanel"));
    EXPECT_TRUE(c->IsPlayerWin());
    EXPECT_EQ(Text("ResultText"), "VICTORY!");
    EXPECT_EQ(Text("SetsText"), "0 : 2");
    // The third set was not played: 0 and 0, and neither of its cups changes.
    EXPECT_EQ(Text("SetRow_3_Player"), "0");
    EXPECT_EQ(Text("SetRow_3_Competitor"), "0");
    EXPECT_EQ(Ui("PlayerCup_3")->GetComponent<eng::Image>()->sprite.name, "circle_navy");
    EXPECT_EQ(Ui("CompetitorCup_3")->GetComponent<eng::Image>()->sprite.name, "circle_navy");
    EXPECT_EQ(Ui("PlayerCup_2")->GetComponent<eng::Image>()->sprite.name, "icon_trophy");
    EXPECT_TRUE(Ui("PlayerWinTag") && !Ui("CompetitorWinTag"));
    // Recorded in the bracket at once; the stage moves on as the layer goes back to the bracket.
    CSMatchGroup* mine = core->MyselfGroup();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->player1 == core->Player() ? mine->score1 : mine->score2, 2);
    EXPECT_EQ(mine->player1 == core->Player() ? mine->score2 : mine->score1, 0);
    Frames(185);
    EXPECT_EQ(core->Status(), CSStatus::SEMIFINAL);
    EXPECT_TRUE(core->Promoted());
    EXPECT_EQ(MainMenuManager::share->currentMenu, MenuType::CSMath);
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "MenuScene");
}

TEST_F(TournamentMatch, ADroppedFirstSetGoesToAThirdAndLosingItEndsTheTournamentForThePlayer) {
    Frames(100);
    PlaySet(false);
    EXPECT_EQ(c->_competitorCups[0]->sprite.name, "icon_trophy");
    PlaySet(true);
    EXPECT_EQ(c->Round(), 3);
    PlaySet(false);
    ASSERT_TRUE(Ui("CSGameOverPanel"));
    EXPECT_FALSE(c->IsPlayerWin());
    EXPECT_EQ(Text("ResultText"), "DEFEAT");
    EXPECT_EQ(Text("SetsText"), "2 : 1");
    EXPECT_TRUE(Ui("CompetitorWinTag") && !Ui("PlayerWinTag"));
    for (int k = 0; k < 3; ++k)
        EXPECT_NE(c->_scoreSets[k]._playerScore, c->_scoreSets[k]._competitorScore);
    Frames(185);
    EXPECT_EQ(core->Status(), CSStatus::SEMIFINAL);
    EXPECT_FALSE(core->Promoted());
    EXPECT_EQ(core->MyselfGroup(), nullptr);
}

TEST_F(TournamentMatch, QuitMatchAsksFirstThenForfeitsTheMatchAndTheBracketShowsItLost) {
    Frames(100);
    PlaySet(true);  // the player leads 1 : 0 in sets
    Frames(200);
    auto press = [](const char* name) {
        eng::Button* b = eng::FindButton(name);
        EXPECT_TRUE(b) << name;
        if (b) b->Press();
        Frames(20);
    };
    press("Btn_Pause");
    EXPECT_TRUE(eng::FindButton("Btn_QuitTournament"));
    // The question first; "No" keeps the match and its quit on offer.
    press("Btn_Quit");
    ASSERT_TRUE(Ui("ConfirmDialog"));
    EXPECT_EQ(Text("ConfirmDialog_Text"), "Quit and lose this match?");
    press("Btn_DialogCancel");
    EXPECT_FALSE(Ui("ConfirmDialog"));
    EXPECT_EQ(core->Status(), CSStatus::QUARTERFINAL);
    EXPECT_TRUE(core->Promoted());
    press("Btn_Quit");
    press("Btn_DialogConfirm");
    // Lost as if played out: the player is out, the pairing reads 1 : 2, the bracket is next.
    EXPECT_EQ(core->Status(), CSStatus::SEMIFINAL);
    EXPECT_FALSE(core->Promoted());
    const CSMatchGroup* mine = nullptr;
    for (const CSMatchGroup& g : core->QuarterfinalGroups())
        if (g.Has(core->Player())) mine = &g;
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->player1 == core->Player() ? mine->score1 : mine->score2, 1);
    EXPECT_EQ(mine->player1 == core->Player() ? mine->score2 : mine->score1, 2);
    EXPECT_EQ(MainMenuManager::share->currentMenu, MenuType::CSMath);
}

class TournamentForfeit : public EngineTest {};

TEST_F(TournamentForfeit, AForfeitedFinalEndsTheTournamentAsARunnerUp) {
    RegisterGame();
    GlobalData* gd = CreateSharedState();
    Frames(1);
    gd->AddCSMatchCore();
    Frames(1);
    CSMatchCore& core = *CSMatchCore::Live();
    for (CSStatus stage : {CSStatus::QUARTERFINAL, CSStatus::SEMIFINAL}) {
        ASSERT_EQ(core.Status(), stage);
        core.DoAI();
        core.RecordMatch(2, 0);
        core.DoGroup();
    }
    ASSERT_EQ(core.Status(), CSStatus::FINAL);
    EXPECT_TRUE(core.Forfeit(0));
    EXPECT_EQ(core.Status(), CSStatus::END);
    EXPECT_FALSE(core.ChallengeSuccess());
    EXPECT_FALSE(core.Forfeit(0));  // nothing left to give up
}

// "Quit tournament" belongs to a tournament match's pause only, even while a tournament waits.
TEST_F(TournamentForfeit, AWagerMatchPauseOffersNoTournamentQuit) {
    eng::AudioBackend::Install(nullptr);
    RegisterGame();
    GlobalData* gd = CreateSharedState();
    Frames(1);
    gd->AddCSMatchCore();
    Frames(1);
    gd->_playModel = ControllerMode::Classic;
    gd->SetGameSceneID(1);
    ASSERT_TRUE(eng::SceneManager::LoadScene("S1"));
    eng::Engine::Get().Frame(0.f);
    Frames(2);
    ASSERT_TRUE(eng::FindButton("Btn_Pause"));
    eng::FindButton("Btn_Pause")->Press();
    Frames(20);
    EXPECT_TRUE(eng::FindButton("Btn_Quit"));
    EXPECT_FALSE(eng::FindButton("Btn_QuitTournament"));
    ASSERT_TRUE(CSMatchCore::Live());
}
