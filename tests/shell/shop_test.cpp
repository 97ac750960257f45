// The shop: pack texts, pages rebuilt without doubles, billing answers paying
// exactly what the pack says (and only for known packs), the award rain only
// over an open shop, and the desktop native side's test-mode billing dialog.
#include <algorithm>

#include "economy_fixture.h"
#include "platform/input/focus.h"
#include "platform/services/automation.h"
#include "services/dialogs.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "shell/wallet.h"

using namespace swish;

TEST(ShopTexts, BonusIsTruncatedAndPricesUseTheirShortestForm) {
    struct Case {
        int oldCount, nowCount;
        const char* text;
    } bonus[] = {{1000, 1250, "+25%"},
                 {1000, 1339, "+33%"},
                 {1000, 1000, "+0%"},
                 {3, 4, "+33%"},
                 {1000, 2999, "+199%"}};
    for (const Case& c : bonus)
        EXPECT_EQ(BonusText(c.oldCount, c.nowCount), c.text) << c.oldCount << " " << c.nowCount;
    struct Price {
        float price;
        const char* text;
    } prices[] = {{0.99f, "$ 0.99"}, {5.f, "$ 5"}, {19.99f, "$ 19.99"}, {4.5f, "$ 4.5"}};
    for (const Price& p : prices) EXPECT_EQ(PriceText(p.price), p.text);
}

TEST(ShopTexts, TheShippedPacksReadAndABadPackIsRefused) {
    std::string err;
    auto packs = LoadPurchaseCatalogue(&err);
    EXPECT_EQ(err, "");
    ASSERT_GE(packs.size(), 2u);
    std::string why;
    // Everything but oldCount is valid here, so the refusal can only come from the zero. The bonus
    // is a share of oldCount, and a zero would leave nothing to divide by.
    EXPECT_TRUE(
        ParsePurchaseCatalogue(
            R"({"packs": [{"purchaseID": "p", "type": "Coin", "price": 1, "oldCount": 0, "nowCount": 5}]})",
            &why)
            .empty());
    EXPECT_NE(why.find("oldCount"), std::string::npos);
    // This time the counts are fine and only the type is unknown. In both cases the result is
    // empty and the message names the field at fault.
    EXPECT_TRUE(
        ParsePurchaseCatalogue(
            R"({"packs": [{"purchaseID": "p", "type": "Gems", "price": 1, "oldCount": 1, "nowCount": 5}]})",
            &why)
            .empty());
    EXPECT_NE(why.find("type"), std::string::npos);
}

namespace {
class ShopTest : public EconomyTest {
protected:
    // Goes through the Canvas transform because a closed shop stays in the scene as an inactive
    // object. It is looked up anew on each call, so no pointer is kept across a scene load.
    eng::Transform* Shop() { return eng::GameObject::Find("Canvas")->transform()->Find("Shop"); }
    int Rain(const char* name) { return CountNamed(Shop(), name); }
    // Plays the native side's answer directly; no purchase has to be started first.
    void Bill(const std::string& id) { eng::NativeInbox::Deliver("OnMessageBillingSuccess", id); }
};
}  // namespace

TEST_F(ShopTest, ABillingAnswerPaysItsPackOnceAndAnUnknownIdNothingWithTheRainOnlyOverAnOpenShop) {
    eng::PlayerPrefs::SetInt("Coin_Count", 7);
    OpenMenu();
    const PurchaseProfile* coins = FindPurchase("coins_pack_1");
    const PurchaseProfile* cash = FindPurchase("cash_pack_1");
    ASSERT_TRUE(coins && cash);

    Bill("coins_pack_1");  // the shop is closed: paid, no rain
    // Read without running a frame: the pack is paid while the message is being delivered.
    EXPECT_EQ(Coins(), 7 + coins->nowCount);
    Frames(5);
    EXPECT_EQ(Rain("AwardCoin"), 0);
    Bill("no_such_pack");
    Bill("");
    // Compared with the balance after the first pack, so a payment for either of the two ids above
    // would show.
    EXPECT_EQ(Coins(), 7 + coins->nowCount);
    EXPECT_EQ(Cash(), 0);

    ASSERT_TRUE(Click("Btn_Shop"));  // opens on the coin page
    Frames(20);
    ASSERT_TRUE(eng::FindButton("Btn_Pack_coins_pack_1"));
    // The rain must follow the type of the pack that was paid, not the page that happens to be
    // open: cash falls and no coins do.
    Bill("cash_pack_1");  // a cash pack while the coin page shows
    EXPECT_EQ(Cash(), cash->nowCount);
    Frames(10);
    EXPECT_GT(Rain("AwardCash"), 0);
    EXPECT_EQ(Rain("AwardCoin"), 0);
    Frames(120);
    EXPECT_EQ(Rain("AwardCash"), 0);  // every picture is gone once it has fallen
}

TEST_F(ShopTest, TheMoneyBarShowsGroupedBalancesAndItsButtonsOpenTheShopOnTheirPage) {
    eng::PlayerPrefs::SetInt("Coin_Count", 1234567);
    OpenMenu();
    EXPECT_EQ(eng::GameObject::Find("MoneyBar_Coin_Text")->GetComponent<eng::Text>()->text,
              "1,234,567");
    // The balance is changed in the store alone, with no call to the bar, which has to pick it up
    // by the next frame.
    eng::PlayerPrefs::SetInt("Cash_Count", 1000);
    Frames(1);
    EXPECT_EQ(eng::GameObject::Find("MoneyBar_Cash_Text")->GetComponent<eng::Text>()->text,
              "1,000");
    struct Case {
        const char* button;
        const char* page;
        const char* row;
    } cases[] = {{"Btn_AddCash", "Panel_Cash", "Btn_Pack_cash_pack_1"},
                 {"Btn_AddCoin", "Panel_Gold", "Btn_Pack_coins_pack_1"}};
    // The shop is not closed between the cases, so the second one also shows that a money bar
    // button changes the page of a shop that is already open.
    for (const Case& c : cases) {
        ASSERT_TRUE(Click(c.button)) << c.button;
        Frames(30);
        EXPECT_TRUE(Shop()->gameObject()->activeSelf());
        EXPECT_TRUE(Shop()->Find(c.page)->gameObject()->activeSelf()) << c.page;
        EXPECT_TRUE(eng::FindButton(c.row)) << c.row;
    }
    // Every page is rebuilt when it opens again; no pack is listed twice.
    for (int i = 0; i < 3; ++i) {
        // Each round ends on the coins, the page counted below. By then it has been asked for four
        // times, once by Btn_AddCoin and three times here, and a rebuild that kept its old rows
        // would list the pack more than once.
        ASSERT_TRUE(Click("Btn_ShopCash"));
        Frames(20);
        ASSERT_TRUE(Click("Btn_ShopCoins"));
        Frames(20);
    }
    EXPECT_EQ(CountNamed(Shop()->Find("Panel_Gold"), "PurchaseItem_coins_pack_1"), 1);
    ASSERT_TRUE(Click("Btn_ShopBack"));
    Frames(30);
    EXPECT_FALSE(Shop()->gameObject()->activeSelf());
}

TEST_F(ShopTest, TheDesktopSideConfirmsATestPurchaseAndACancelSendsNothing) {
    // Installed before the purchase, so that there is a side to answer the request with its
    // dialog.
    InstallNativeSide(true);
    OpenMenu();
    ASSERT_TRUE(Click("Btn_Shop"));
    Frames(20);
    const PurchaseProfile* p = FindPurchase("coins_pack_2");
    ASSERT_TRUE(p);
    ASSERT_TRUE(Click("Btn_Pack_coins_pack_2"));
    Frames(2);
    ASSERT_TRUE(eng::GameObject::Find("NativeBilling"));
    // Only this phrase is looked for, so the rest of the note can be reworded freely.
    EXPECT_NE(eng::GameObject::Find("NativeBilling_Note")
                  ->GetComponent<eng::Text>()
                  ->text.find("no money is taken"),
              std::string::npos);
    // The count and price are written out here, so a change to coins_pack_2 in the catalogue has
    // to be made in this text as well; the payment check at the end reads the catalogue itself.
    EXPECT_EQ(eng::GameObject::Find("NativeBilling_Pack")->GetComponent<eng::Text>()->text,
              "6,500 Coins  for  $ 4.99");
    ASSERT_TRUE(Click("Btn_BillingCancel"));
    Frames(3);
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(eng::GameObject::Find("NativeBilling"));

    // Doubles as a check on the cancel: the pack must be on offer again after it.
    ASSERT_TRUE(Click("Btn_Pack_coins_pack_2"));
    Frames(2);
    ASSERT_TRUE(Click("Btn_BillingConfirm"));
    // The result is ignored on purpose, since the button may or may not still be there; what
    // counts is that the balance below holds one payment, not two.
    Click("Btn_BillingConfirm");  // a second press in the same frame: the dialog answers once
    Frames(3);
    EXPECT_EQ(Coins(), p->nowCount);
}

TEST_F(ShopTest, EveryVenueCarriesTheShopUnderItsCanvasWithTheNamesOtherScreensLookUp) {
    OpenMenu();
    // Calls the page's handler directly instead of going through its buttons, as only the venue it
    // leads to matters here.
    SinglePlayerPage::ChooseMode(static_cast<int>(SingleType::ARCADE));
    ASSERT_TRUE(ReachScene("S2"));
    Frames(2);
    // The canvas is found by its tag here, not by name as in Shop().
    eng::Transform* shop = eng::GameObject::FindWithTag("Canvas")->transform()->Find("Shop");
    ASSERT_TRUE(shop);
    // The panel manager opens a panel through its Animator, as the OpenSubPanel call further down
    // does, so the shop could not be opened without one.
    EXPECT_TRUE(shop->gameObject()->GetComponent<eng::Animator>());
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    ASSERT_TRUE(shop->Find("ShopPanelManager"));
    EXPECT_TRUE(shop->Find("ShopPanelManager")->gameObject()->GetComponent<PanelManager>());
    for (const char* page : {"Panel_Gold", "Panel_Cash"}) {
        ASSERT_TRUE(shop->Find(page)) << page;
        EXPECT_TRUE(shop->Find(page)->gameObject()->GetComponent<eng::Animator>()) << page;
    }
    EXPECT_TRUE(CoinsAnimate::share);
    // A pack bought during a game pays at once; its rain falls only once the shop is open.
    Bill("cash_pack_1");
    EXPECT_EQ(Cash(), FindPurchase("cash_pack_1")->nowCount);
    // The venue's own manager opens the shop, and the shop's back button has to be able to close
    // it again there.
    auto* mgr = eng::GameObject::Find("MenuManager")->GetComponent<PanelManager>();
    mgr->OpenSubPanel(shop->gameObject()->GetComponent<eng::Animator>());
    Frames(20);
    ASSERT_TRUE(Click("Btn_ShopBack"));
    Frames(30);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
}

TEST_F(ShopTest, APackAsksForOneBillingAPurchaseUntilItIsAnswered) {
    std::vector<std::string> bridge;
    eng::NativeOutbox::log = [&](const std::string& line) { bridge.push_back(line); };
    // The quotes are part of the search, so a longer message name that merely contains DoBilling
    // is not counted.
    auto billings = [&] {
        return std::count_if(bridge.begin(), bridge.end(), [](const std::string& l) {
            return l.find("\"DoBilling\"") != std::string::npos;
        });
    };
    OpenMenu();
    ASSERT_TRUE(Click("Btn_Shop"));
    Frames(20);
    eng::Button* pack = eng::FindButton("Btn_Pack_coins_pack_2");
    ASSERT_TRUE(pack);
    EXPECT_TRUE(pack->Press());
    // Press returns false when the button takes no press, which it does not while the first
    // request is still waiting for an answer.
    EXPECT_FALSE(pack->Press());  // a double tap
    Frames(5);
    EXPECT_EQ(billings(), 1);
    // Answered: the pack is paid, and it may be bought again.
    Bill("coins_pack_2");
    Frames(1);
    EXPECT_EQ(Coins(), FindPurchase("coins_pack_2")->nowCount);
    EXPECT_TRUE(pack->Press());
    EXPECT_EQ(billings(), 2);
    // A phone's billing sheet takes the focus; cancelled, the app comes back and the pack is
    // offered again.
    EXPECT_FALSE(pack->Press());
    // Losing the focus and getting it back ends the wait even though no answer came. Without this
    // a cancelled purchase would leave the pack locked. No frame runs before the next press, so
    // the focus change itself frees the button.
    eng::AppFocus::Set(false);
    eng::AppFocus::Set(true);
    EXPECT_TRUE(pack->Press());
    // Three requests for the three presses that were accepted: the first, the one after the
    // payment and the one after the focus came back.
    EXPECT_EQ(billings(), 3);
    // The callback refers to the local vector, so it must not stay in place after the test
    // returns.
    eng::NativeOutbox::log = nullptr;
}

// On a desktop no tap is dead: what a phone would open is said in a short message.
TEST_F(ShopTest, TheDesktopSideAnswersTheSocialButtonsWithAMessage) {
    // The taps are made in order, each leading to the next button; the last one brings the message
    // and also names the case in a failure.
    struct Case {
        std::vector<const char*> taps;
        const char* message;
    } cases[] = {{{"Btn_Leaderboard"}, "Opening the leaderboard\u2026"},
                 {{"Btn_Google", "Btn_GoogleRank"}, "Opening the leaderboard\u2026"},
                 {{"Btn_Google", "Btn_GoogleShare"}, "Shared"},
                 {{"Btn_Google", "Btn_GoogleLike"}, "Liked"},
                 {{"Btn_Facebook", "Btn_FacebookLike"}, "Liked"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.taps.back());
        // The framework has already run SetUp for this test and will run TearDown after it, so
        // each case tears down first and sets up second, which keeps the calls in pairs.
        TearDown();
        SetUp();
        InstallNativeSide(true);
        OpenMenu();
        for (const char* tap : k.taps) {
            ASSERT_TRUE(Click(tap)) << tap;
            Frames(20);
        }
        // Found by its type, so the check does not depend on what the message object is called.
        auto* m = eng::GameObject::FindObjectOfType<MessageDialog>();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->message->text, k.message);
    }
}
