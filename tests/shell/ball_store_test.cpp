// The ball store: what each tab lists, paying and owning, the purchase flight,
// choosing the ball in use, and the player's shooter taking that ball's look in
// the real venue.
#include "economy_fixture.h"
#include "platform/scene/render_data.h"
#include "services/dialogs.h"
#include "shooting/player_shooter.h"

using namespace swish;

namespace {
using Rows_ = std::vector<std::string>;
}

// Ball ids count from 1 in list order: Free is 1, Mid 2, Prem 3 and Odd 4. The row and button
// names end in these ids.
TEST_F(EconomyTest, EachTabListsItsBallsAndAFreeBallIsOwnedFromTheFirstStart) {
    Balls({MakeBall("Free", MoneyType::Coin, 0), MakeBall("Mid", MoneyType::Coin, 500),
           MakeBall("Prem", MoneyType::Cash, 20), MakeBall("Odd", MoneyType::None, 7)});
    // Ownership is stored as the text "True" under "Ball_" plus the ball's name. The free ball
    // gets its key before the menu is opened, while a ball that has not been bought has no key at
    // all.
    EXPECT_EQ(eng::PlayerPrefs::GetString("Ball_Free"), "True");
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("Ball_Mid"));
    OpenMenu();
    ASSERT_TRUE(Click("Btn_BallStore"));
    Frames(2);
    struct Case {
        const char* tab;
        Rows_ rows;
    } cases[] = {{"Btn_TabCoin", {"BallItem_2"}},
                 {"Btn_TabCash", {"BallItem_3"}},
                 {"Btn_TabOwned", {"BallItem_1"}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Click(c.tab)) << c.tab;
        Frames(1);
        EXPECT_EQ(Rows(), c.rows) << c.tab;  // the ball of no currency is in neither shop tab
    }
    // The catalogue of a scene loaded again leaves the registered one alone.
    GlobalData::share->SetUsingBall(1);
    eng::SceneManager::LoadScene("MenuScene");
    Frames(3);
    // Loading the menu again must neither add to the four registered balls nor replace them, or
    // the ids saved as the ball in use would point at other balls.
    EXPECT_EQ(Ball::all.size(), 4u);
    EXPECT_EQ(Ball::GetProfile(2)->name, "Mid");
}

TEST_F(EconomyTest, BuyingPaysOnceOwnsTheBallAndMoneyNeverGoesBelowZero) {
    Balls({MakeBall("Free", MoneyType::Coin, 0), MakeBall("Mid", MoneyType::Coin, 500),
           MakeBall("Prem", MoneyType::Cash, 20), MakeBall("Odd", MoneyType::None, 7)});
    // The coins match Mid's price exactly and the cash is one short of Prem's 20, so both sides of
    // the price check are tried at its edge.
    eng::PlayerPrefs::SetInt("Coin_Count", 500);
    eng::PlayerPrefs::SetInt("Cash_Count", 19);
    OpenMenu();
    ASSERT_TRUE(Click("Btn_BallStore"));
    Frames(2);
    auto* store = eng::GameObject::FindObjectOfType<BallStore>();
    ASSERT_TRUE(store);

    ASSERT_TRUE(Click("Btn_BallBuy_2"));
    // Paid and owned before the flight has moved a frame.
    EXPECT_EQ(Coins(), 0);
    // The stored key is checked with no frame in between: quitting during the flight must not lose
    // a ball that has been paid for.
    EXPECT_EQ(eng::PlayerPrefs::GetString("Ball_Mid"), "True");
    EXPECT_TRUE(store->animating());
    // The row being bought still accepts the tap, so this one really reaches the store, which has
    // to ignore it. A second payment would take the balance below zero.
    EXPECT_TRUE(Click("Btn_BallBuy_2"));  // a double tap during the flight
    EXPECT_EQ(Coins(), 0);
    // 90 frames are one and a half seconds, enough for the flight to end and the list to be
    // rebuilt.
    Frames(90);
    EXPECT_FALSE(store->animating());
    EXPECT_EQ(Rows(), Rows_{});  // the bought ball left the coin tab

    // One cash short: the notice, and nothing changes.
    ASSERT_TRUE(Click("Btn_TabCash"));
    Frames(1);
    ASSERT_TRUE(Click("Btn_BallBuy_3"));
    Frames(1);
    auto* notice = eng::GameObject::FindObjectOfType<TextDialogPanel>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->_tipsText->text, "Not Enough Cash!");
    EXPECT_EQ(Cash(), 19);
    EXPECT_FALSE(Ball::GetProfile(3)->IsBuy());
    // A ball of no currency is paid in cash.
    Frames(1);
    // Ball 4 has no row in either shop tab, so the test makes one by hand and calls the handler
    // directly. InitItem has to come first, as it ties the row to the ball that BuyHandler will
    // charge for.
    eng::GameObject* row =
        eng::Instantiate(eng::Resources::Load("Prefabs/BallItem"), store->transform());
    row->GetComponent<BallItem>()->InitItem(*Ball::GetProfile(4));
    store->BuyHandler(row->GetComponent<BallItem>());
    // 19 - 7 = 12: the price came out of the cash, which the refused purchase above had left
    // alone.
    EXPECT_EQ(Cash(), 12);
    EXPECT_TRUE(Ball::GetProfile(4)->IsBuy());
}

TEST_F(EconomyTest, DuringAPurchaseFlightTheOtherRowsBuyButtonsAreVisiblyOff) {
    // Both balls cost 100 and the player has 500, so money can never be the reason why the second
    // purchase is refused.
    Balls({MakeBall("Free", MoneyType::Coin, 0), MakeBall("A", MoneyType::Coin, 100),
           MakeBall("B", MoneyType::Coin, 100)});
    eng::PlayerPrefs::SetInt("Coin_Count", 500);
    OpenMenu();
    ASSERT_TRUE(Click("Btn_BallStore"));
    Frames(2);
    auto* store = eng::GameObject::FindObjectOfType<BallStore>();
    ASSERT_TRUE(Click("Btn_BallBuy_2"));
    ASSERT_TRUE(store->animating());
    // Not a silent tap: the other row's Buy is off, and shows it.
    EXPECT_FALSE(Click("Btn_BallBuy_3"));
    eng::GameObject* other = eng::GameObject::Find("Btn_BallBuy_3");
    ASSERT_TRUE(other);
    EXPECT_LT(other->GetComponent<eng::Image>()->color.a, 0.5f);
    EXPECT_EQ(Coins(), 400);
    Frames(90);
    ASSERT_FALSE(store->animating());
    ASSERT_TRUE(Click("Btn_BallBuy_3"));
    // 500 - 100 - 100 = 300: once the flight is over the same button sells again, and the tap made
    // during the flight has cost nothing.
    EXPECT_EQ(Coins(), 300);
}

// The ownership key is made from the name and not the id. Buying ball 2 writes Ball_Twin, which
// ball 3 reads too, so the cash twin is listed as owned while the cash stays at 0.
TEST_F(EconomyTest, TwoBallsWithOneNameShareTheirOwnership) {
    Balls({MakeBall("Free", MoneyType::Coin, 0), MakeBall("Twin", MoneyType::Coin, 100),
           MakeBall("Twin", MoneyType::Cash, 5)});
    eng::PlayerPrefs::SetInt("Coin_Count", 100);
    OpenMenu();
    ASSERT_TRUE(Click("Btn_BallStore"));
    Frames(2);
    ASSERT_TRUE(Click("Btn_BallBuy_2"));
    Frames(90);
    ASSERT_TRUE(Click("Btn_TabOwned"));
    Frames(1);
    EXPECT_EQ(Rows(), (Rows_{"BallItem_1", "BallItem_2", "BallItem_3"}));
    EXPECT_EQ(Cash(), 0);
}

TEST_F(EconomyTest, ChoosingABallKeepsTheScrollAndMovesTheMarkerWhileATabStartsAtTheTop) {
    std::vector<BallProfile> balls;
    // A price of 0 makes all eight balls owned from the start, which fills the owned tab with
    // enough rows to scroll.
    for (int i = 0; i < 8; ++i)
        balls.push_back(MakeBall("B" + std::to_string(i), MoneyType::Coin, 0));
    Balls(balls);
    OpenMenu();
    ASSERT_TRUE(Click("Btn_BallStore"));
    Frames(2);
    auto* store = eng::GameObject::FindObjectOfType<BallStore>();
    ASSERT_TRUE(Click("Btn_TabOwned"));
    Frames(1);
    ASSERT_EQ(Rows().size(), 8u);
    // 0 is the bottom of the list and 1 the top.
    store->_scroll->verticalNormalizedPosition = 0.f;  // scrolled to the bottom
    Frames(1);
    ASSERT_TRUE(Click("Btn_BallUse_8"));
    Frames(1);
    EXPECT_EQ(GlobalData::share->UsingBall(), 8);
    // Choosing a ball updates the list, and the position has to survive that; otherwise the row
    // just tapped would jump out of view.
    EXPECT_FLOAT_EQ(store->_scroll->verticalNormalizedPosition, 0.f);
    // Looks the row up by name under the scroll content and reads its in-use mark. A row that is
    // not found counts as unmarked.
    auto marker = [&](int id) {
        eng::Transform* row =
            store->_scroll->content->transform()->Find("BallItem_" + std::to_string(id));
        return row && row->Find("BallItem_Owned/BallItem_InUse")->gameObject()->activeSelf();
    };
    EXPECT_TRUE(marker(8));
    EXPECT_FALSE(marker(1));
    // The ball in use offers no Use button, so it cannot be chosen a second time.
    EXPECT_EQ(eng::FindButton("Btn_BallUse_8"), nullptr);
    ASSERT_TRUE(Click("Btn_TabCoin"));
    // Leaving the tab and coming back builds a new list, which starts at the top although the old
    // one was left at the bottom.
    ASSERT_TRUE(Click("Btn_TabOwned"));
    EXPECT_FLOAT_EQ(store->_scroll->verticalNormalizedPosition, 1.f);
}

// With New_Guide at 1 the start scene leads straight to the tutorial venue S3. With 0 it goes to
// the menu, where arcade mode has to be chosen before S2 loads.
TEST_F(EconomyTest, ThePlayersShooterTakesTheLookOfTheBallInUseInAGameAndInTheTutorial) {
    struct Case {
        int newGuide;
        int ball;
        const char* venue;
    } cases[] = {{0, 3, "S2"}, {1, 4, "S3"}, {0, 99, "S2"}};  // 99: a damaged profile names no ball
    for (const Case& c : cases) {
        eng::Engine::Get().Reset();
        eng::PlayerPrefs::Use(eng::KeyValueStore::InMemory());
        // The catalogue is static and may still hold the balls of an earlier test, so it is
        // emptied before RegisterGame. The profile values are written before StartScene loads,
        // since the game reads them on its way to the venue.
        Ball::all.clear();
        RegisterGame();
        eng::PlayerPrefs::SetInt("New_Guide", c.newGuide);
        eng::PlayerPrefs::SetInt("Using_Ball_ID", c.ball);
        eng::SceneManager::LoadScene("StartScene");
        if (c.newGuide == 0) {
            ASSERT_TRUE(ReachScene("MenuScene", 5));
            SinglePlayerPage::ChooseMode(static_cast<int>(SingleType::ARCADE));
        }
        ASSERT_TRUE(ReachScene(c.venue)) << c.venue;
        // Two seconds let the venue build its balls and bring in the player before they are looked
        // at.
        Frames(120);
        ShootTest* s = ShootTest::instance.get();
        ASSERT_TRUE(s) << c.venue;
        ASSERT_FALSE(s->_balls.empty());
        // Id 99 has no profile, so this is null and the balls have to keep the look that their
        // template gave them.
        const BallProfile* p = Ball::GetProfile(c.ball);
        if (!p) {  // the template's own ball
            EXPECT_EQ(s->_balls[0]->GetComponent<eng::MeshRenderer>()->material->texture,
                      "ball_seams");
            continue;
        }
        ASSERT_TRUE(p->mat);
        // Compares the material itself and not just its texture, so each ball has to use the very
        // one from the catalogue.
        for (auto& b : s->_balls)
            EXPECT_EQ(b->GetComponent<eng::MeshRenderer>()->material, p->mat) << c.venue;
        ASSERT_TRUE(s->CurrentPlayer) << c.venue;
        // The ball in the player's hands is a separate object from those in _balls and needs the
        // material set on its own.
        eng::Transform* held = s->CurrentPlayer->transform()->Find("HeldBall");
        ASSERT_TRUE(held);
        EXPECT_EQ(held->gameObject()->GetComponent<eng::MeshRenderer>()->material, p->mat);
    }
}

// Needs no engine fixture, as it only reads catalogue text into profiles. Errors come back through
// the string argument, which stays empty on success.
TEST(BallCatalogue, TheShippedCatalogueReadsAndBadEntriesAreRefusedWithTheirReason) {
    std::string err;
    std::vector<BallProfile> shipped = LoadBallCatalogue(&err);
    EXPECT_EQ(err, "");
    ASSERT_GE(shipped.size(), 8u);
    // Price decides first: a ball at 0 counts as free whatever its currency. Of the rest, coin
    // balls are counted apart and all others go to cash.
    int coin = 0, cash = 0, free = 0;
    for (auto& b : shipped) {
        (b.price == 0 ? free : b.costType == MoneyType::Coin ? coin : cash) += 1;
        // rfind with start 0 can match only at the beginning, so this is a test for the prefix
        // "ball_".
        EXPECT_EQ(b.mat->texture.rfind("ball_", 0), 0u) << b.name;
    }
    EXPECT_GE(free, 1);
    EXPECT_GE(coin, 1);
    EXPECT_GE(cash, 1);
    // Each text breaks one rule, and the second field is a piece of the message it must produce.
    // One bad entry makes the whole result empty, so no partly read catalogue is handed on.
    struct Case {
        const char* json;
        const char* why;
    } cases[] = {
        {R"({"balls": []})", "non-empty list"},
        {R"({"balls": [{"name": "A", "price": -1, "mat": {}}]})", "\"price\""},
        {R"({"balls": [{"name": "A", "price": 1, "costType": "Gold", "mat": {}}]})",
         "\"costType\""},
        {R"({"balls": [{"name": "A", "price": 1, "mat": {"pattern": "zigzag", "color": "#ffffff", "secondary": "#000000"}}]})",
         "pattern"},
        {R"({"balls": [{"name": "A", "price": 1, "speed": 140, "mat": {}}]})", "\"speed\""},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_TRUE(ParseBallCatalogue(c.json, &why).empty()) << c.json;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}
