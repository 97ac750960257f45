// The wager's menu side: the venue pages, the search, the stakes and the fee;
// the venue card; the versus pause panel.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/core/scene.h"
#include "platform/ui/page_view.h"
#include "rules/game_controller.h"
#include "scenes/start_scene.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "services/scene_page.h"
#include "shell/pause_panel.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"
#include "versus/classic_match_panel.h"
#include "versus/classic_scene_pages.h"
#include "versus/cs_match_core.h"

namespace swish_test {

using namespace swish;

/// A menu canvas with the names the wager looks up: "MenuManager",
/// "Classic_Match" (with its roller) and, when asked, the shop.
class WagerMenu : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::AudioBackend::Install(nullptr);
        gd = CreateSharedState();
        // The timeline ends by loading the venue through the loading scene. Scene
        // builders outlive the engine's reset, so an earlier test may have registered
        // the real one: here it is empty, and the canvas lives across the load.
        eng::SceneManager::Register("LoadingScene", [] {});
        canvas = eng::GameObject::Create("Canvas");
        eng::GameObject::DontDestroyOnLoad(canvas);
        canvas->setTag("Canvas");
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::RectTransform>();
        menu = Child(canvas, "MenuManager")->AddComponent<PanelManager>();
        venues = Panel(canvas, "ClassicSelect");
        match = Panel(canvas, "Classic_Match");
        // Panel() has already deactivated this object, so the fields set below are in place before
        // the match panel is first opened.
        panel = match->gameObject()->AddComponent<ClassicMatchPanel>();
        eng::GameObject* r = Child(match->gameObject(), "Roller");
        roller = r->AddComponent<CircularRolling>();
        eng::GameObject* sv = Child(r, "Scroll");
        roller->scrollView = sv->AddComponent<eng::ScrollRect>();
        roller->defaultHead = Child(r, "Head")->AddComponent<eng::Image>();
        panel->_competitorMatcher = roller;
        panel->_returnButton = Child(match->gameObject(), "Back");
        panel->_goldImage = Child(match->gameObject(), "Pot");
        eng::GameObject* pg = Child(canvas, "Pages");
        pageView = pg->AddComponent<eng::PageView>();
        // Pages() uses this card as the row's default page, and the tap test instantiates it
        // directly. The builder captures nothing, which works because Child is static.
        eng::Resources::Register("Prefabs/TestCard", [] {
            eng::GameObject* card = eng::GameObject::Create("Card");
            card->AddComponent<eng::RectTransform>();
            auto* p = card->AddComponent<ScenePage>();
            p->_frontSide = Child(card, "Front");
            p->_backSide = Child(card, "Back");
            p->_backSide->SetActive(false);
            p->_onlineText = Child(card, "Online")->AddComponent<eng::Text>();
            return card;
        });
    }
    // The parent must not be null, since its transform is read at once. Each child gets a
    // RectTransform here, so callers don't add one.
    static eng::GameObject* Child(eng::GameObject* parent, const char* name) {
        eng::GameObject* go = eng::GameObject::Create(name, parent->transform());
        go->AddComponent<eng::RectTransform>();
        return go;
    }
    // Returns the Animator because that is what OpenPanel takes. The panel starts inactive, so a
    // later activeSelf() check shows that something opened it.
    eng::Animator* Panel(eng::GameObject* parent, const char* name) {
        eng::GameObject* go = Child(parent, name);
        auto* a = go->AddComponent<eng::Animator>();
        go->SetActive(false);
        return a;
    }
    // Optional: tests that skip this run without a shop. Call it before SelectScene, which goes to
    // the shop when the purse is short.
    void AddShop() {
        shop = Panel(canvas, "Shop");
        shopMgr = Child(shop->gameObject(), "ShopPanelManager")->AddComponent<PanelManager>();
        gold = Panel(shop->gameObject(), "Panel_Gold");
    }
    // Builds the row of venue cards and opens its panel. The two frames give the row time to be
    // set up before a test reads `pages`.
    ClassicScenePageManager* Pages() {
        ClassicScenePageManager* m = nullptr;
        {
            // The batch ends with this inner scope, so the component has its pageView and defPage
            // before the panel is opened.
            eng::LifecycleBatch batch;
            m = venues->gameObject()->AddComponent<ClassicScenePageManager>();
            m->pageView = pageView;
            m->defPage = eng::Resources::Load("Prefabs/TestCard");
        }
        menu->OpenPanel(venues);
        Frames(2);
        return m;
    }
    // Writes the stored value directly, while Coins() reads through the shared state, so the
    // checks also cover that the two agree.
    void SetCoins(int n) { eng::PlayerPrefs::SetInt("Coin_Count", n); }
    int Coins() const { return gd->GetUserMoney(MoneyType::Coin); }
    /// Opens the match panel for venue `index` as the venue pages do.
    void Open(int index) {
        menu->OpenPanel(match);
        panel->SetIndex(index);
    }
    // Sixty frames make a second. Adding 0.5 rounds to the nearest frame, so a product just under
    // a whole number, such as 173.9999 for 2.9 s, still gives 174.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

    GlobalData* gd = nullptr;
    eng::GameObject* canvas = nullptr;
    PanelManager* menu = nullptr;
    // `shop`, `gold` and `shopMgr` stay null until AddShop() is called.
    eng::Animator *venues = nullptr, *match = nullptr, *shop = nullptr, *gold = nullptr;
    PanelManager* shopMgr = nullptr;
    ClassicMatchPanel* panel = nullptr;
    CircularRolling* roller = nullptr;
    eng::PageView* pageView = nullptr;
};

TEST_F(WagerMenu, TheFeeIsTakenOnceAtTheEndOfTheTimelineAndTheVenueLoads) {
    const int fee = gd->GetClassicEntryFee(1);
    SetCoins(500);
    Open(1);
    Frames(1);
    EXPECT_EQ(panel->PlayerFee(), fee);
    EXPECT_TRUE(panel->_returnButton->activeSelf());
    Seconds(3.1f);
    EXPECT_TRUE(roller->matchOver);
    panel->SetIndex(1);  // a second tap while the first timeline runs restarts it
    Seconds(2.9f);
    EXPECT_FALSE(panel->_returnButton->activeSelf());
    EXPECT_EQ(Coins(), 500);  // not before the end
    // This reaches 7.4 s after the restart but 10.5 s after the first opening. Had the first
    // timeline kept running, it would have ended too and taken a second fee.
    Seconds(4.5f);
    EXPECT_EQ(Coins(), 500 - fee);
    EXPECT_TRUE(panel->FeeTaken());
    EXPECT_EQ(gd->_playModel, ControllerMode::Classic);
    // Index 1 is the second venue: the scene ID counts from 1, which gives 2 and the scene name
    // "S2".
    EXPECT_EQ(gd->GameSceneID(), 2);
    EXPECT_EQ(GameSceneManager::share->NextScene, "S2");
    // Both stakes have flowed into the pot, so the sides show zero and the pot shows twice the
    // fee.
    EXPECT_EQ(panel->PlayerFee(), 0);
    EXPECT_EQ(panel->CompetitorFee(), 0);
    EXPECT_EQ(panel->PrizeCount(), 2 * fee);
    // The canvas survives the scene load, so the panel is still there and a late second charge
    // would show.
    Seconds(10.f);
    EXPECT_EQ(Coins(), 500 - fee);
}

TEST_F(WagerMenu, LeavingDuringTheSearchTakesNothing) {
    SetCoins(500);
    Open(0);
    Seconds(2.5f);
    menu->OpenPanel(venues);  // the back button
    // The test above has its fee taken within 7.4 s, so 15 s is long enough to expose a timeline
    // that went on after the panel was left.
    Seconds(15.f);
    EXPECT_EQ(Coins(), 500);
    EXPECT_FALSE(panel->FeeTaken());
    EXPECT_NE(gd->_playModel, ControllerMode::Classic);
}

TEST_F(WagerMenu, TheCountersFinishWhateverTheFee) {
    // The small fees exercise the one-coin minimum step, 35 and 36 make pots of 70 and 72 around
    // the slowest case, and 999 tries a large pot.
    for (int fee : {1, 10, 35, 36, 100, 999}) {
        SCOPED_TRACE(fee);
        // The fee is replaced before Open, so the timeline started there works with the new value.
        // The purse is refilled each round and covers even the largest fee.
        gd->_classicEntryFee[0] = fee;
        SetCoins(5000);
        Open(0);
        // The stakes start flowing 3.5 s in; a step is at least one coin, so the
        // slowest (a pot of 70 counted one by one) is done 3.5 s later.
        Seconds(7.1f);
        EXPECT_EQ(panel->PlayerFee(), 0);
        EXPECT_EQ(panel->CompetitorFee(), 0);
        EXPECT_EQ(panel->PrizeCount(), 2 * fee);
        // Going back to the venues closes the match panel, so the next round's Open starts it
        // afresh instead of reusing finished counters.
        menu->OpenPanel(venues);
        Frames(30);
    }
}

TEST_F(WagerMenu, AShortPurseOpensTheCoinShopAndExactlyTheFeeOpensTheMatch) {
    AddShop();
    ClassicScenePageManager* m = Pages();
    // One coin short is the nearest failing purse. Together with the exact fee below, it pins the
    // comparison as "at least the fee".
    SetCoins(gd->GetClassicEntryFee(2) - 1);
    m->SelectScene(2);
    Frames(2);
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    EXPECT_TRUE(gold->gameObject()->activeSelf());
    EXPECT_FALSE(match->gameObject()->activeSelf());
    SetCoins(gd->GetClassicEntryFee(2));
    // The shop is still open from the first try; the match panel has to open all the same.
    m->SelectScene(2);
    Frames(2);
    EXPECT_TRUE(match->gameObject()->activeSelf());
    // SelectScene takes the card's position from 0, while the panel keeps the venue number from 1,
    // so 2 becomes 3.
    EXPECT_EQ(panel->_index, 3);
}

TEST_F(WagerMenu, WithoutAShopAShortPurseOpensNothing) {
    ClassicScenePageManager* m = Pages();
    SetCoins(0);
    // AddShop() was not called, so there is no shop to find. The venue pages must simply stay
    // open.
    m->SelectScene(0);
    Frames(2);
    EXPECT_FALSE(match->gameObject()->activeSelf());
    EXPECT_TRUE(venues->gameObject()->activeSelf());
}

TEST_F(WagerMenu, TheRowHoldsFiveCardsWithFixedOnlineNumbersAndPagingTurnsTheOthersFront) {
    ClassicScenePageManager* m = Pages();
    ASSERT_EQ(m->pages.size(), 5u);
    ASSERT_EQ(pageView->pageCount(), 5);
    std::vector<std::string> online;
    for (size_t i = 0; i < 5; ++i) {
        ScenePage* p = m->pages[i].get();
        EXPECT_EQ(p->_index, static_cast<int>(i));
        // Removes the thousands comma so that stoi reads the whole number: "1,234" becomes "1234",
        // where stoi would otherwise stop at 1. Without a comma the position is the text's size,
        // and erasing there does nothing. The erase changes the card's own text, so `online` below
        // holds the stripped form.
        int n = std::stoi(p->_onlineText->text.erase(
            p->_onlineText->text.find(',') == std::string::npos ? p->_onlineText->text.size()
                                                                : p->_onlineText->text.find(','),
            1));
        EXPECT_GE(n, 100);
        EXPECT_LE(n, 1999);
        online.push_back(p->_onlineText->text);
    }
    // Two cards show their backs: the one being left and the one paged to. Only the first may
    // turn.
    m->pages[0]->TurnToBack();
    m->pages[3]->TurnToBack();
    Frames(30);
    ASSERT_TRUE(m->pages[0]->BackShown());
    pageView->GoToPage(3);
    Frames(30);
    EXPECT_FALSE(m->pages[0]->BackShown());
    EXPECT_TRUE(m->pages[3]->BackShown());  // the card paged to keeps its face
    // Paging must not draw new numbers. Text written again with its comma would also differ from
    // the stripped copy.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m->pages[i]->_onlineText->text, online[i]);
}

TEST_F(WagerMenu, TheDescriptionNamesTheMatchLength) {
    EXPECT_EQ(ClassicScenePageManager::Description(60),
              "Player who scores the most points in 60 seconds wins.");
}

TEST_F(WagerMenu, ACardShowingItsBackOnlyFlipsOnATap) {
    eng::GameObject* go = eng::Instantiate(eng::Resources::Load("Prefabs/TestCard"));
    auto* card = go->GetComponent<ScenePage>();
    // The prefab has no pay text, so one is added before InitPage fills it.
    card->_payText = Child(go, "Pay")->AddComponent<eng::Text>();
    card->_onlineText = Child(go, "Online")->AddComponent<eng::Text>();
    card->InitPage(2, 12000, 24000, 1234, "desc");
    EXPECT_EQ(card->_payText->text, "12,000");
    EXPECT_EQ(card->_onlineText->text, "1,234");
    std::vector<int> clicks;
    card->AddClickListener([&](int i) { clicks.push_back(i); });
    card->TurnToBack();
    Frames(30);
    ASSERT_TRUE(card->BackShown());
    // Half a turn may wrap to 180 or -180, which face the same way, so the sign is dropped.
    EXPECT_NEAR(std::fabs(eng::WrapAngle(card->transform()->localEulerAngles().y)), 180.f, 0.5f);
    // The first tap only turns the card to its front and calls no listener. The second, with the
    // front showing, reports index 2 at once, without waiting for a frame.
    card->OnPointerClick();
    Frames(30);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(card->BackShown());
    card->OnPointerClick();
    EXPECT_EQ(clicks, std::vector<int>{2});
}

TEST_F(WagerMenu, ThePausePanelStopsOnlyThePlayersThrowingAndCanDropTheTournament) {
    auto* c = eng::GameObject::Create("Controller")->AddComponent<GameController>();
    Frames(1);
    eng::GameObject* go = Child(canvas, "Pause");
    // Deactivated while the component is added, so that SetActive(true) below acts as the opening
    // that pauses the controller.
    go->SetActive(false);
    auto* pause = go->AddComponent<PausePanel>();
    go->SetActive(true);
    EXPECT_TRUE(c->IsPause());
    // The time scale stays at 1, so scaled time keeps running for the rest of the match while the
    // player's throwing is paused.
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    pause->Resume();
    EXPECT_FALSE(c->IsPause());
    gd->AddCSMatchCore();
    ASSERT_TRUE(CSMatchCore::share);
    // Starts from a menu other than Main, so the last check shows that quitting changed it.
    MainMenuManager::share->currentMenu = MenuType::CSMath;
    pause->QuitChampionShips();
    Frames(1);
    EXPECT_FALSE(CSMatchCore::share);
    EXPECT_EQ(MainMenuManager::share->currentMenu, MenuType::Main);
}

}  // namespace swish_test
