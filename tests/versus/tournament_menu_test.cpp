// The menu's tournament page as the program builds it: the opponent search,
// the entry fee, the bracket with its outcome notice, the prize, and the way
// back from a match.
#include <algorithm>
#include <functional>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/page_view.h"
#include "platform/ui/widgets.h"
#include "scenes/registry.h"
#include "scenes/start_scene.h"
#include "services/dialogs.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "services/scene_page.h"
#include "shell/menu_pages.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"
#include "versus/cs_match_core.h"
#include "versus/cs_screens.h"

using namespace swish;

namespace {
// Venue 2's fee, as assets/global_tables.json sets it.
const int kFee = LoadVenueTables().touramentEntryFee[1];

class TournamentMenu : public EngineTest {
protected:
    GlobalData* gd = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        StartSceneCore::entryChosen = false;
        RegisterGame();
        eng::PlayerPrefs::SetInt("New_Guide", 0);
        eng::PlayerPrefs::SetInt("Coin_Count", 1000);
        eng::SceneManager::LoadScene("StartScene");
        ASSERT_TRUE(ReachScene("MenuScene"));
        Frames(2);
        gd = GlobalData::share.get();
        gd->SetGameSceneID(2);  // chosen on the venue cards
    }
    void TearDown() override {
        StartSceneCore::entryChosen = false;
        EngineTest::TearDown();
    }
    bool ReachScene(const std::string& name, int maxFrames = 400) {
        for (int i = 0; i < maxFrames && eng::SceneManager::GetActiveScene()->name() != name; ++i)
            Frames(1);
        return eng::SceneManager::GetActiveScene()->name() == name;
    }
    static eng::GameObject* Child(const std::string& path) {
        eng::Transform* t = eng::GameObject::Find("Canvas")->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    static void OpenTournamentPage() {
        auto* mgr = eng::GameObject::Find("MenuManager")->GetComponent<PanelManager>();
        mgr->OpenPanel(Child("CS_Match")->GetComponent<eng::Animator>());
    }
    static std::string Text(const std::string& path) {
        return Child(path)->GetComponent<eng::Text>()->text;
    }
    static bool Shown(const std::string& path) { return Child(path)->activeInHierarchy(); }
    static std::string Notice() {
        auto* layer = Child("CS_Match/CS_Bracket")->GetComponent<CSMathLayer>();
        return layer->dialog ? layer->dialog->_tipsText->text : "";
    }
    int Coins() const { return gd->GetUserMoney(MoneyType::Coin); }
    // A tournament drawn afresh and played through the given stages (the player's sets
    // against the opponent's in each); `beforePlay` runs on it before the stages are played.
    CSMatchCore* Play(const std::vector<std::pair<int, int>>& matches,
                      const std::function<void(CSMatchCore*)>& beforePlay = {}) {
        gd->AddCSMatchCore();
        Frames(1);
        CSMatchCore* core = CSMatchCore::Live();
        if (beforePlay) beforePlay(core);
        for (auto [mine, theirs] : matches) {
            core->DoAI();
            core->RecordMatch(mine, theirs);
            core->DoGroup();
        }
        return core;
    }
    // Back to the menu as a finished match does, reopening the tournament page.
    void ReturnFromMatch() {
        GameSceneManager::share->GotoMainMenuScene(MenuType::CSMath);
        Frames(1);
        ASSERT_TRUE(ReachScene("MenuScene"));
        Frames(30);
    }
};
}  // namespace

TEST_F(TournamentMenu, SearchTakesTheFeeOnceShowsTheQuarterFinalsAndHandsOverToTheMatch) {
    OpenTournamentPage();
    Frames(2);
    EXPECT_TRUE(Shown("CS_Match/CS_Search"));
    ASSERT_TRUE(CSMatchCore::Live());
    EXPECT_TRUE(CSMatchCore::Live()->MatchSuccess());  // the draw is done at once...
    Frames(30);
    EXPECT_TRUE(Child("CS_Match/CS_Search")->GetComponent<eng::Animator>()->IsInState("Opened"));
    Frames(140);  // ...but the search lasts 3 seconds
    EXPECT_EQ(Coins(), 1000);
    EXPECT_FALSE(Shown("CS_Match/CS_Bracket"));
    Frames(20);
    EXPECT_EQ(Coins(), 1000 - kFee);
    Frames(30);
    EXPECT_TRUE(Child("CS_Match/CS_Bracket")->GetComponent<eng::Animator>()->IsInState("Opened"));

    // First showing: only the quarter-final boxes are filled, none played yet.
    CSMatchCore* core = CSMatchCore::Live();
    for (int i = 0; i < 4; ++i) {
        std::string box = "CS_Match/CS_Bracket/CS_QF_" + std::to_string(i + 1);
        EXPECT_EQ(Text(box + "/" + "CS_QF_" + std::to_string(i + 1) + "_1_Name"),
                  core->QuarterfinalGroups()[i].player1->name);
        EXPECT_EQ(Text(box + "/" + "CS_QF_" + std::to_string(i + 1) + "_2_Name"),
                  core->QuarterfinalGroups()[i].player2->name);
        EXPECT_FALSE(Shown(box + "/CS_QF_" + std::to_string(i + 1) + "_1_Medal"));
        EXPECT_FALSE(Shown(box + "/CS_QF_" + std::to_string(i + 1) + "_2_Medal"));
    }
    EXPECT_EQ(Text("CS_Match/CS_Bracket/CS_SF_1/CS_SF_1_1_Name"), "\u2014");    // undecided slots
    EXPECT_EQ(Text("CS_Match/CS_Bracket/CS_Final/CS_Final_2_Name"), "\u2014");  // undecided slots
    EXPECT_EQ(Notice(), "The Quarter-Final will begin!");
    EXPECT_FALSE(Shown("CS_Match/CS_Bracket/Btn_CSBracketBack"));

    // Three seconds later the other pairings are drawn and the venue's match loads.
    Frames(155);
    for (const CSMatchGroup& g : core->QuarterfinalGroups())
        EXPECT_EQ(g.Decided(), !g.Has(core->Player()));
    EXPECT_EQ(gd->_playModel, ControllerMode::Tourament);
    EXPECT_EQ(GameSceneManager::share->NextScene, "S2");
    EXPECT_EQ(Coins(), 1000 - kFee);
}

TEST_F(TournamentMenu, LeavingTheSearchWithinThreeSecondsRemovesTheTournamentAndTakesNothing) {
    OpenTournamentPage();
    Frames(150);  // 2.5 s of the search
    ASSERT_TRUE(eng::FindButton("Btn_CSSearchBack"));
    eng::FindButton("Btn_CSSearchBack")->Press();
    EXPECT_EQ(CSMatchCore::Live(), nullptr);
    Frames(200);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_FALSE(CSMatchCore::share);
    EXPECT_FALSE(Shown("CS_Match"));
    // A new search is a new tournament, with its own fee.
    OpenTournamentPage();
    Frames(200);
    EXPECT_EQ(Coins(), 1000 - kFee);
    int cores = 0;
    for (auto& comp : gd->gameObject()->components())
        cores += dynamic_cast<CSMatchCore*>(comp.get()) != nullptr;
    EXPECT_EQ(cores, 1);
}

TEST_F(TournamentMenu, TheBackKeyDuringTheSearchLeavesItAsItsBackButtonDoes) {
    eng::FindButton("Btn_Tournament")->Press();
    Frames(30);
    ASSERT_TRUE(eng::FindButton("CSCard_1"));
    eng::FindButton("CSCard_1")->Press();
    Frames(60);
    ASSERT_TRUE(Shown("CS_Match/CS_Search"));
    eng::Input::Queue(eng::Input::Kind::Back);
    Frames(30);
    // No tournament, no fee, and the venue cards again, as after the search's back button.
    EXPECT_FALSE(CSMatchCore::share);
    EXPECT_TRUE(Shown("CSSelectPanel"));
    EXPECT_FALSE(Shown("CS_Match"));
    Frames(200);
    EXPECT_EQ(Coins(), 1000);
    // The next card starts a search of its own: no bracket before the search and its fee.
    ASSERT_TRUE(eng::FindButton("CSCard_1"));
    eng::FindButton("CSCard_1")->Press();
    Frames(30);
    EXPECT_TRUE(Shown("CS_Match/CS_Search"));
    EXPECT_FALSE(Shown("CS_Match/CS_Bracket"));
    Frames(200);
    EXPECT_EQ(Coins(), 1000 - gd->GetTouramentEntryFee(0));  // venue 1's fee
}

TEST_F(TournamentMenu, ACardsBackSaysHowTheTournamentIsWon) {
    eng::FindButton("Btn_Tournament")->Press();
    Frames(30);
    const std::string seconds = std::to_string(gd->GetTouramentGameTime(0));
    EXPECT_EQ(Text("CSSelectPanel/CSSelect_Row/Content/CSCard_1/Back/BackDesc"),
              "Best of 3 sets of " + seconds + " seconds. Win 3 matches to be the champion!");
}

TEST_F(TournamentMenu, TheBracketAppliesTheOutcomeAndPaysThePrizeOncePerTournament) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> matches;  // the player's sets in each stage played
        const char* notice;
        int prize;
        bool back;
    } cases[] = {
        {"next round", {{2, 1}}, "Congratulations! The Semi-Final will begin!", 0, false},
        {"final", {{2, 1}, {2, 0}}, "Congratulations! The Final will begin!", 0, false},
        {"knocked out", {{1, 2}}, "You lose! Try again win the reward!", 0, true},
        {"champion",
         {{2, 0}, {2, 0}, {2, 1}},
         "Congratulations! You won the tournament!",
         4 * kFee,
         true},
        {"runner-up",
         {{2, 0}, {2, 1}, {0, 2}},
         "Congratulations! You won the runner up!",
         kFee,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.matches);
        int before = Coins();
        ReturnFromMatch();
        EXPECT_TRUE(Shown("CS_Match/CS_Bracket"));
        EXPECT_EQ(Notice(), c.notice);
        EXPECT_EQ(Shown("CS_Match/CS_Bracket/Btn_CSBracketBack"), c.back);
        EXPECT_EQ(Coins(), before + c.prize);
        if (!c.back) {
            // Promoted: the next match is on its way; go no further here.
            gd->RemoveCSMatchCore();
            Frames(1);
            continue;
        }
        // The bracket shown again (another way back to the menu) pays nothing more.
        ReturnFromMatch();
        EXPECT_EQ(Notice(), c.notice);
        EXPECT_EQ(Coins(), before + c.prize);
        eng::FindButton("Btn_CSBracketBack")->Press();
        Frames(1);
        EXPECT_FALSE(CSMatchCore::share);
    }
}

// Another venue's card chosen while the tournament runs changes nothing of what it pays:
// the prize is that of the venue its fee was paid at.
TEST_F(TournamentMenu, ThePrizeIsThatOfTheVenueTheFeeWasPaidAt) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> matches;
        int prize;
    } cases[] = {
        {"champion", {{2, 0}, {2, 0}, {2, 1}}, 4 * kFee},
        {"runner-up", {{2, 0}, {2, 1}, {0, 2}}, kFee},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.matches, [this](CSMatchCore* core) {
            EXPECT_TRUE(core->TakeEntryFee(2));  // as the search takes it, at venue 2
            gd->SetGameSceneID(4);
        });
        int before = Coins();
        ReturnFromMatch();
        EXPECT_EQ(Coins(), before + c.prize);
        eng::FindButton("Btn_CSBracketBack")->Press();
        Frames(1);
    }
}

TEST_F(TournamentMenu, VenueCardsOpenTheShopWhenCoinsFallShortAndTheTournamentWithExactlyTheFee) {
    // The menu's own coin shop (the economy's screens) is what a short purse opens.
    ASSERT_TRUE(Child("Shop"));
    eng::FindButton("Btn_Tournament")->Press();
    Frames(30);
    ASSERT_TRUE(Shown("CSSelectPanel"));
    std::vector<std::string> online;
    for (int i = 0; i < 5; ++i) {
        std::string card =
            "CSSelectPanel/CSSelect_Row/Content/CSCard_" + std::to_string(i + 1) + "/Front/";
        int fee = gd->GetTouramentEntryFee(i);
        EXPECT_EQ(Text(card + "FeeText"), FormatMoney(fee));
        EXPECT_EQ(Text(card + "PrizeText"), FormatMoney(4 * fee));
        online.push_back(Text(card + "OnlineText"));
        std::string digits = online.back();
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());  // "1,234"
        int n = std::stoi(digits);
        EXPECT_TRUE(n >= 100 && n <= 1999) << n;
    }
    const int fee3 = gd->GetTouramentEntryFee(2);
    eng::PlayerPrefs::SetInt("Coin_Count", fee3 - 1);
    eng::FindButton("CSCard_3")->Press();
    Frames(20);
    EXPECT_TRUE(Shown("Shop"));
    EXPECT_TRUE(Shown("Shop/Panel_Gold"));
    EXPECT_FALSE(Shown("CS_Match"));
    EXPECT_EQ(gd->GameSceneID(), 2);  // unchanged
    EXPECT_EQ(CSMatchCore::Live(), nullptr);

    // Turning the row flips a card shown from its back to its front.
    auto* row = Child("CSSelectPanel/CSSelect_Row")->GetComponent<eng::PageView>();
    auto* card3 = Child("CSSelectPanel/CSSelect_Row/Content/CSCard_3")->GetComponent<ScenePage>();
    row->GoToPage(2, true);
    card3->TurnToBack();
    Frames(40);
    EXPECT_TRUE(card3->BackShown());
    row->GoToPage(1);
    Frames(40);
    EXPECT_FALSE(card3->BackShown());
    for (int i = 0; i < 5; ++i)  // the players online stay as drawn while the row is shown
        EXPECT_EQ(Text("CSSelectPanel/CSSelect_Row/Content/CSCard_" + std::to_string(i + 1) +
                       "/Front/OnlineText"),
                  online[static_cast<size_t>(i)]);

    eng::PlayerPrefs::SetInt("Coin_Count", fee3);
    eng::FindButton("CSCard_3")->Press();
    Frames(20);
    EXPECT_TRUE(Shown("CS_Match"));
    EXPECT_EQ(gd->GameSceneID(), 3);
    EXPECT_TRUE(CSMatchCore::Live());
}

TEST_F(TournamentMenu, LeavingAMatchWithoutQuittingKeepsTheTournamentItsVenueAndItsDrawnResults) {
    OpenTournamentPage();
    Frames(60 * 7);  // search, bracket, hand-over
    ASSERT_EQ(GameSceneManager::share->NextScene, "S2");
    CSMatchCore* core = CSMatchCore::Live();
    ASSERT_TRUE(core);
    std::vector<std::pair<int, int>> drawn;
    for (const CSMatchGroup& g : core->QuarterfinalGroups()) drawn.emplace_back(g.score1, g.score2);
    ASSERT_TRUE(ReachScene("S2"));
    Frames(10);
    // The pause panel's "Quit match": back to the main panel, the tournament stays.
    GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
    ASSERT_TRUE(ReachScene("MenuScene"));
    Frames(30);
    ASSERT_EQ(CSMatchCore::Live(), core);
    // Through another venue's card the bracket comes back, the player still in.
    eng::FindButton("Btn_Tournament")->Press();
    Frames(30);
    eng::FindButton("CSCard_1")->Press();
    Frames(30);
    EXPECT_TRUE(Shown("CS_Match/CS_Bracket"));
    EXPECT_EQ(Notice(), "The Quarter-Final will begin!");
    Frames(60 * 3 + 10);
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(core->QuarterfinalGroups()[i].score1, drawn[i].first);
        EXPECT_EQ(core->QuarterfinalGroups()[i].score2, drawn[i].second);
    }
    EXPECT_EQ(GameSceneManager::share->NextScene, "S2");  // the venue paid for
    EXPECT_EQ(Coins(), 1000 - kFee);                      // and no second fee
}

// The bracket is seen on its own for two seconds: the notice (its text set at once) comes
// over it only then, and until then it neither shows nor takes the finger or the back key.
TEST_F(TournamentMenu, TheNoticeComesOverTheBracketOnlyAfterTwoSeconds) {
    // The bracket of the menu scene shown (each return to the menu builds it anew).
    auto layer = [] { return Child("CS_Match/CS_Bracket")->GetComponent<CSMathLayer>(); };
    auto drawn = [&] {
        return layer()->dialog && layer()->dialog->_tipsText->EffectiveAlpha() > 0.f;
    };
    // What a finger at the notice's OK would press.
    auto underOk = [&]() -> eng::Button* {
        TextDialogPanel* d = layer()->dialog.get();
        eng::Transform* ok = d ? d->transform()->Find("TextDialog_Box/Btn_DialogClose") : nullptr;
        eng::Vec2 at;
        if (!ok || !eng::ScreenCentre(ok->gameObject(), &at)) return nullptr;
        return eng::ButtonAt(eng::Canvas::ScreenToCanvas(at));
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> matches;  // none: the first showing, from the search
        bool handOver;
    } cases[] = {
        {"first showing", {}, true},
        {"after a won quarter-final", {{2, 1}}, true},
        {"knocked out", {{0, 2}}, false},
        {"champion", {{2, 0}, {2, 0}, {2, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSceneManager::share->NextScene.clear();
        if (c.matches.empty()) {
            OpenTournamentPage();
        } else {
            Play(c.matches);
            GameSceneManager::share->GotoMainMenuScene(MenuType::CSMath);
            Frames(1);
            ASSERT_TRUE(ReachScene("MenuScene"));
        }
        int waited = 0;
        while (!(Shown("CS_Match/CS_Bracket") && layer()->dialog) && waited++ < 400) Frames(1);
        ASSERT_TRUE(layer()->dialog);
        EXPECT_FALSE(Notice().empty());  // the outcome's text is there from the start
        Frames(114);                     // 1.9 s
        EXPECT_FALSE(drawn());
        EXPECT_EQ(underOk(), nullptr);
        Frames(12);  // 2.1 s
        EXPECT_TRUE(drawn());
        ASSERT_NE(underOk(), nullptr);
        EXPECT_EQ(underOk()->gameObject()->name(), "Btn_DialogClose");
        // The hand-over keeps its three seconds.
        Frames(48);  // 2.9 s
        EXPECT_FLOAT_EQ(layer()->dialog->_tipsText->EffectiveAlpha(), 1.f);
        EXPECT_NE(GameSceneManager::share->NextScene, "S2");
        Frames(12);  // 3.1 s
        EXPECT_EQ(GameSceneManager::share->NextScene == "S2", c.handOver);
        if (c.handOver) {
            ASSERT_TRUE(ReachScene("S2"));
            GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
            Frames(1);
            ASSERT_TRUE(ReachScene("MenuScene"));
            Frames(2);
        }
        gd->RemoveCSMatchCore();
        Frames(1);
    }
}

// Until its notice comes, a bracket that offers the way back takes it at a tap and at
// the back key; once the notice is over it, the back key closes the notice first.
TEST_F(TournamentMenu, TheBracketsWayBackAnswersBeforeTheNoticeAndTheNoticeFirstAfter) {
    for (bool tap : {true, false}) {
        SCOPED_TRACE(tap ? "tap" : "back key");
        Play({{1, 2}});
        ReturnFromMatch();  // half a second of the bracket
        ASSERT_TRUE(Shown("CS_Match/CS_Bracket/Btn_CSBracketBack"));
        if (tap)
            eng::TapCentre(Child("CS_Match/CS_Bracket/Btn_CSBracketBack"));
        else
            eng::Input::Queue(eng::Input::Kind::Back);
        Frames(3);
        EXPECT_FALSE(CSMatchCore::share);
        EXPECT_TRUE(Shown("CSSelectPanel"));
    }
    Play({{1, 2}});
    ReturnFromMatch();
    Frames(120);
    auto* layer = Child("CS_Match/CS_Bracket")->GetComponent<CSMathLayer>();
    ASSERT_TRUE(layer->dialog);
    eng::Input::Queue(eng::Input::Kind::Back);
    Frames(3);
    EXPECT_FALSE(layer->dialog);  // the notice went
    EXPECT_TRUE(CSMatchCore::share);
    eng::Input::Queue(eng::Input::Kind::Back);
    Frames(3);
    EXPECT_FALSE(CSMatchCore::share);
}

// The player's own row is lit in every box the player stands in, and in no other.
TEST_F(TournamentMenu, ThePlayersRowIsLitInEveryRoundThePlayerReached) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> matches;
        int boxes;  // the boxes the player stands in
    } cases[] = {
        {"first showing", {}, 1},
        {"after a won quarter-final", {{2, 0}}, 2},
        {"out in the semi-final", {{2, 0}, {1, 2}}, 2},
        {"champion", {{2, 1}, {2, 0}, {2, 1}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSMatchCore* core = Play(c.matches);
        ReturnFromMatch();
        auto* layer = Child("CS_Match/CS_Bracket")->GetComponent<CSMathLayer>();
        const std::vector<CSMatchGroup>* stages[] = {
            &core->QuarterfinalGroups(), &core->SemifinalGroups(), &core->FinalGroups()};
        const std::vector<eng::Handle<CSMathPanel>>* boxes[] = {&layer->_panels1, &layer->_panels2,
                                                                &layer->_panels3};
        int lit = 0;
        for (int s = 0; s < 3; ++s) {
            ASSERT_FALSE(boxes[s]->empty());
            for (size_t i = 0; i < boxes[s]->size(); ++i) {
                const CSMathPanel* box = (*boxes[s])[i].get();
                int want = -1;
                if (i < stages[s]->size()) {
                    const CSMatchGroup& g = (*stages[s])[i];
                    want = g.player1 == core->Player() ? 0 : g.player2 == core->Player() ? 1 : -1;
                }
                EXPECT_EQ(box->PlayerRow(), want) << "stage " << s << " box " << i;
                if (want >= 0) {
                    ++lit;
                    EXPECT_EQ(box->_names[static_cast<size_t>(want)]->text, core->Player()->name);
                }
            }
        }
        EXPECT_EQ(lit, c.boxes);
        gd->RemoveCSMatchCore();
        Frames(1);
    }
}
