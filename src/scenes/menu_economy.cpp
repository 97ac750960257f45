/*
 * Builds the money side of the menus in code: the shop, the ball store page, the reward center,
 * the money bars and the templates for store rows and flying money. RegisterEconomyTemplates ties
 * the builders to their names and has to run before the two composing functions, which load them
 * by name. BuildMenuEconomy adds the pages to the canvas, money bars to the panels it finds there
 * and three entries to the main panel; BuildVenueEconomy adds the shop and the flying money for a
 * venue. The button callbacks hold handles to panels and components, and do nothing once their
 * target is gone.
 */
#include <algorithm>

#include "platform/core/log.h"
#include "platform/scene/render_data.h"
#include "platform/services/config_reader.h"
#include "scenes/economy_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/ui_kit.h"
#include "services/dialogs.h"
#include "services/panel_manager.h"
#include "services/sound_controller.h"
#include "shell/ball_store.h"
#include "shell/reward_center.h"
#include "shell/shop.h"
#include "shell/wallet.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

using ui::kGold;
using ui::kPale;
const Color kRowColour{0.12f, 0.17f, 0.38f, 0.95f};

// ---- scene values ---------------------------------------------------------------------------

struct RewardConfig {
    int timeReward = 100;
    int videoReward = 5;
    // Both cooldowns are in seconds: half an hour for the free coins, ten minutes for the video.
    float freeCoinCD = 1800.f;
    float videoCD = 600.f;
    // Handed to the two CDManagers as their _name. The keys differ so that the two cooldowns are
    // kept apart.
    std::string freeCoinKey = "RewardCD_FreeCoin";
    std::string videoKey = "RewardCD_Video";
};

// Begins with the struct's values and lets rewards.json replace them one at a time. Nothing is
// cached: the file is read again whenever a reward center is built.
RewardConfig LoadRewardConfig() {
    RewardConfig c;
    eng::ConfigReader r = eng::ConfigReader::Load("rewards.json");
    if (!r.Readable()) return c;
    // The lower bound of 1 keeps out a reward of zero or a negative one, which would take money
    // away.
    r.Int("timeReward", c.timeReward, 1, 1000000);
    r.Int("videoReward", c.videoReward, 1, 1000000);
    // Cooldowns in seconds: from 1 to a week.
    r.Float("freeCoinCD", c.freeCoinCD, 1.f, 7 * 86400.f);
    r.Float("videoCD", c.videoCD, 1.f, 7 * 86400.f);
    r.Text("freeCoinKey", c.freeCoinKey);
    r.Text("videoKey", c.videoKey);
    r.LogErrors("using the built-in value");
    return c;
}

// Accepts null, so the result of a Find can be passed straight in; a missing object and an object
// without an Animator both give null.
eng::Animator* AnimatorOf(eng::Transform* t) {
    return t ? t->gameObject()->GetComponent<eng::Animator>() : nullptr;
}

eng::Button* PlusButton(eng::Transform* parent, const std::string& name, Vec2 pos,
                        std::function<void()> fn) {
    eng::Button* b = ui::Btn(parent, name, "", "button_green", pos, {46, 46}, std::move(fn));
    ui::Picture(b->transform(), name + "_Icon", "icon_plus", {0, 0}, {30, 30});
    return b;
}

// ---- the money bar --------------------------------------------------------------------------

MoneyBarCore* BuildMoneyBar(eng::Transform* parent) {
    eng::GameObject* bar = ui::Node(parent, "MoneyBar", {0, -14}, {600, 58}, {0.5f, 1.f});
    auto* core = bar->AddComponent<MoneyBarCore>();
    // The callbacks take this handle by value. If a button is pressed after the bar is gone, the
    // handle reads empty, where a plain pointer would dangle.
    eng::Handle<MoneyBarCore> h = core;
    // Makes one half of the bar and returns its amount text for the core to write to. The key goes
    // into the object names: "Coin" gives "MoneyBar_Coin" and "Btn_AddCoin". The lambda captures
    // by reference, which holds because it is used up inside this function.
    auto pill = [&](const char* key, const char* icon, float x, std::function<void()> fn) {
        std::string n = std::string("MoneyBar_") + key;
        eng::Image* bg = ui::Picture(bar->transform(), n, "pill", {x, 0}, {270, 54},
                                     {0.02f, 0.04f, 0.12f, 0.85f});
        ui::Picture(bg->transform(), n + "_Icon", icon, {-108, 0}, {44, 44});
        eng::Text* t = ui::Label(bg->transform(), n + "_Text", "0", {-4, 0}, {150, 44}, 30);
        PlusButton(bg->transform(), std::string("Btn_Add") + key, {108, 0}, std::move(fn));
        return t;
    };
    // The pills are 270 wide and centred at -150 and 150, so they cover -285 to -15 and 15 to 285:
    // a gap of 30 between them, inside the bar's 600.
    core->_coinText = pill("Coin", "icon_coin", -150, [h] {
        if (h) h->AddCoin();
    });
    core->_cashText = pill("Cash", "icon_cash", 150, [h] {
        if (h) h->AddCash();
    });
    return core;
}

// ---- store rows ---------------------------------------------------------------------------------

eng::Image* RatingBar(eng::Transform* row, const std::string& name, const std::string& label,
                      float y) {
    // The label's box is 80 wide around -100 and so begins at -140, the same x as the ball's name
    // above it; left alignment keeps the two flush.
    auto* l = ui::Label(row, name + "_Label", label, {-100, y}, {80, 30}, 20, kPale);
    l->alignment = eng::Text::Align::Left;
    ui::Picture(row, name + "_Bg", "bar_bg", {25, y}, {150, 16});
    // The fill is 4 smaller than the background each way, which leaves a rim of 2. Being of type
    // Filled, it shows the share given by its fillAmount, so the caller sets the rating through
    // the returned image.
    eng::Image* fill =
        ui::Picture(row, name, "bar_fill", {25, y}, {146, 12}, {1.f, 0.62f, 0.15f, 1});
    fill->type = eng::Image::Type::Filled;
    return fill;
}

// Builds one row of the ball list with placeholder texts; BallItem is given the parts that change
// from ball to ball.
eng::GameObject* BuildBallItem() {
    eng::GameObject* root = eng::GameObject::Create("BallItem");
    // Anchored to the middle of the top edge, so a row's position counts down from the top of the
    // list's content.
    ui::Rect(root, {0, 0}, {530, 140}, {0.5f, 1.f});
    ui::Picture(root->transform(), "BallItem_Bg", "rounded", {0, 0}, {530, 140}, kRowColour);
    auto* item = root->AddComponent<BallItem>();
    eng::Handle<BallItem> h = item;
    eng::Transform* t = root->transform();
    item->_ballImage = ui::Picture(t, "BallItem_Ball", "icon_ball", {-205, 0}, {100, 100});
    item->_itemName = ui::Label(t, "BallItem_Name", "", {-10, 40}, {260, 40}, 30);
    item->_itemName->alignment = eng::Text::Align::Left;
    item->_speedBar = RatingBar(t, "BallItem_Speed", "Speed", 0);
    item->_gripBar = RatingBar(t, "BallItem_Grip", "Grip", -34);
    // Both currency icons are kept on the item, so that the one cost picture can be switched
    // between coins and cash without a second picture in the row.
    item->_goldSprite = {"icon_coin", 34, 34};
    item->_cashSprite = {"icon_cash", 40, 34};

    eng::GameObject* p1 = ui::Node(t, "BallItem_Price", {185, 0}, {150, 130});
    // The price panel and the owned panel take the same place, {185, 0}, and so must not be shown
    // together. A new row starts with the price; the owned panel is switched off once its children
    // are in.
    item->_panel1 = p1;
    item->_costImage =
        ui::Picture(p1->transform(), "BallItem_CostIcon", "icon_coin", {-45, 30}, {34, 34});
    item->_costText =
        ui::Label(p1->transform(), "BallItem_Cost", "0", {15, 30}, {100, 40}, 30, kGold);
    ui::Btn(p1->transform(), "Btn_BallBuy", "Buy", "button_orange", {0, -25}, {130, 56}, [h] {
        if (h) h->Buy();
    });

    eng::GameObject* p2 = ui::Node(t, "BallItem_Owned", {185, 0}, {150, 130});
    item->_panel2 = p2;
    eng::Button* use =
        ui::Btn(p2->transform(), "Btn_BallUse", "Use", "button_green", {0, -10}, {130, 56}, [h] {
            if (h) h->Use();
        });
    // The Use button and the "In use" tag also share a spot, at {0, -10}. The tag starts hidden,
    // so that opening the owned panel alone shows the button.
    item->_buttonUse = use->gameObject();
    eng::GameObject* tag = ui::Node(p2->transform(), "BallItem_InUse", {0, -10}, {150, 56});
    ui::Picture(tag->transform(), "BallItem_InUse_Icon", "icon_check", {-45, 0}, {40, 40});
    ui::Label(tag->transform(), "BallItem_InUse_Text", "In use", {18, 0}, {100, 40}, 26,
              {0.5f, 0.95f, 0.5f, 1});
    item->_inUsingTag = tag;
    tag->SetActive(false);
    p2->SetActive(false);
    return root;
}

// Builds one pack row: picture, the amount now, the amount it was, a bonus badge and a buy button
// carrying the price. The texts are placeholders for PurchaseItem to fill in.
eng::GameObject* BuildPurchaseItem() {
    eng::GameObject* root = eng::GameObject::Create("PurchaseItem");
    ui::Rect(root, {0, 0}, {540, 110});
    ui::Picture(root->transform(), "PurchaseItem_Bg", "rounded", {0, 0}, {540, 110}, kRowColour);
    auto* item = root->AddComponent<PurchaseItem>();
    eng::Handle<PurchaseItem> h = item;
    eng::Transform* t = root->transform();
    item->_image = ui::Picture(t, "PurchaseItem_Image", "icon_coin", {-210, 0}, {90, 90});
    // This box is 190 wide around -55 and "was" is 50 wide around -125, so both begin at x -150.
    // Left alignment lets a long amount grow to the right from there.
    item->_nowCountText = ui::Label(t, "PurchaseItem_Now", "0", {-55, 18}, {190, 44}, 36, kGold);
    item->_nowCountText->alignment = eng::Text::Align::Left;
    auto* was = ui::Label(t, "PurchaseItem_WasLabel", "was", {-125, -24}, {50, 30}, 20, kPale);
    was->alignment = eng::Text::Align::Left;
    item->_oldCountText = ui::Label(t, "PurchaseItem_Old", "0", {-45, -24}, {120, 30}, 22, kPale);
    item->_oldCountText->alignment = eng::Text::Align::Left;
    eng::Image* badge =
        ui::Picture(t, "PurchaseItem_Badge", "pill", {70, 0}, {92, 40}, {0.92f, 0.26f, 0.22f, 1});
    item->_addText =
        ui::Label(badge->transform(), "PurchaseItem_Bonus", "+0%", {0, 0}, {92, 36}, 24);
    eng::Button* buy =
        ui::Once(ui::Btn(t, "Btn_Pack", "", "button_green", {190, 0}, {140, 64}, [h] {
            if (h) h->Buy();
        }));
    item->_priceText =
        ui::Label(buy->transform(), "PurchaseItem_Price", "$ 0", {0, 0}, {140, 50}, 28);
    return root;
}

// The picture is no raycast target, so one that crosses the screen does not catch a tap meant for
// a button beneath it.
eng::GameObject* AwardPicture(const char* name, const char* sprite, Vec2 size) {
    eng::GameObject* go = eng::GameObject::Create(name);
    ui::Rect(go, {0, 0}, size);
    auto* img = go->AddComponent<eng::Image>();
    img->sprite = {sprite, size.x, size.y};
    img->raycastTarget = false;
    return go;
}

// A mesh object for the 3D scene, unlike AwardPicture, which makes a UI image for a canvas. The
// name serves for the object and its material alike.
eng::GameObject* FlyingMoney(const char* name, eng::MeshRef mesh, Color c) {
    eng::GameObject* go = eng::GameObject::Create(name);
    go->AddComponent<eng::MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<eng::MeshRenderer>()->material = eng::MakeMaterial(name, c);
    return go;
}

// ---- the shop
// -------------------------------------------------------------------------------------

eng::Animator* ShopPage(eng::Transform* shop, const char* name, const char* title,
                        const char* icon) {
    eng::Animator* page = ui::Panel(shop, name, false);
    eng::Transform* p = page->transform();
    eng::Image* img = ui::Picture(p, std::string(name) + "_TitleImage", icon, {-90, 215}, {56, 56});
    auto* st = page->gameObject()->AddComponent<ShopTitle>();
    st->_titleImage = img;
    st->_titleSprite = {icon, 56, 56};
    ui::Label(p, std::string(name) + "_Title", title, {30, 215}, {200, 50}, 36, kGold);
    return page;
}

eng::GameObject* BuildShop() {
    // Made without a parent, as this is the template; AddShop puts a copy under the canvas.
    eng::Animator* a = ui::Panel(nullptr, "Shop", true);
    eng::GameObject* root = a->gameObject();
    eng::Transform* t = root->transform();
    ui::Frame(t, "Shop_Frame", {0, -10}, {600, 780});
    ui::Label(t, "Shop_Title", "SHOP", {0, 340}, {400, 60}, 48, kGold);
    auto* shop = root->AddComponent<ShopPanel>();
    // The award pictures, and the pack rows further down, are themselves templates, so their names
    // have to be registered by the time this builder runs.
    shop->_coinPrefab = eng::Resources::Load(kAwardCoinTemplate);
    shop->_cashPrefab = eng::Resources::Load(kAwardCashTemplate);
    eng::Handle<ShopPanel> hs = shop;

    // The manager gets an object of its own below the shop. BuildMenuEconomy finds it by this
    // name, so a renamed object would leave the menu's Shop entry unable to choose the page.
    auto* mgr = eng::GameObject::Create("ShopPanelManager", t)->AddComponent<PanelManager>();
    mgr->gameObject()->AddComponent<eng::RectTransform>();
    eng::Animator* gold = ShopPage(t, "Panel_Gold", "COINS", "icon_coin");
    auto* goldStore = gold->gameObject()->AddComponent<GoldStore>();
    eng::Animator* cash = ShopPage(t, "Panel_Cash", "CASH", "icon_cash");
    auto* cashStore = cash->gameObject()->AddComponent<CashStore>();
    // The casts give both stores their common base type, which the braced list needs, so that the
    // two pages get the same template and spacing.
    for (PackPage* pp : {static_cast<PackPage*>(goldStore), static_cast<PackPage*>(cashStore)}) {
        pp->_itemPrefab = eng::Resources::Load(kPurchaseItemTemplate);
        pp->_top = 128.f;
        // Pack rows are 110 high, so a pitch of 116 leaves 6 between neighbours.
        pp->_rowPitch = 116.f;
    }
    // A shop opened without naming a page shows the coins.
    mgr->initiallyOpen = gold;

    eng::Handle<PanelManager> hm = mgr;
    eng::Handle<eng::Animator> hg = gold, hc = cash;
    // The tabs keep handles to the manager and their page, taken after both exist. Without the
    // manager a press does nothing, not even the click.
    ui::Btn(t, "Btn_ShopCoins", "Coins", "button_yellow", {-110, 280}, {200, 56}, [hm, hg] {
        if (!hm) return;
        hm->ButtonClick();
        hm->OpenPanel(hg.get());
    });
    ui::Btn(t, "Btn_ShopCash", "Cash", "button_green", {110, 280}, {200, 56}, [hm, hc] {
        if (!hm) return;
        hm->ButtonClick();
        hm->OpenPanel(hc.get());
    });
    // The sound is optional and Return is not: with no sound controller around, the shop still
    // gets its call.
    ui::AsBack(ui::Btn(t, "Btn_ShopBack", "Back", "button_gray", {0, -335}, {240, 70}, [hs] {
        if (!hs) return;
        if (GameSoundController* s = GameSoundController::share.get()) s->PlayButton();
        hs->Return();
    }));
    // Added last, so that the bar is drawn over the frame and the pages.
    BuildMoneyBar(t);
    return root;
}

// ---- the ball store page ------------------------------------------------------------------------

// Marks the tab of the list being shown.
class BallStoreTabs : public eng::Component {
public:
    eng::Handle<BallStore> store;
    // The order has to match the store's _index: 0 coins, 1 cash, 2 owned. BuildBallStorePage
    // fills the array in that order.
    eng::Handle<eng::Image> tabs[3];
    // Reads the index anew on each update, so the marked tab follows the list however it was
    // changed, by a tap or by the store's own code.
    void Update() override {
        if (!store) return;
        for (int i = 0; i < 3; ++i)
            if (tabs[i])
                tabs[i]->sprite.name = store->_index == i ? "button_orange" : "button_gray";
    }
};

// `hm` is the menu's manager and `mainPanel` the panel that Back leads to. Both come as handles
// because the button callbacks keep them long after this call.
eng::Animator* BuildBallStorePage(eng::Transform* canvas, eng::Handle<PanelManager> hm,
                                  eng::Handle<eng::Animator> mainPanel) {
    eng::Animator* page = ui::Panel(canvas, "BallStorePanel", false);
    eng::Transform* p = page->transform();
    ui::Frame(p, "BallStorePanel_Frame", {0, -20}, {580, 820});
    ui::Label(p, "BallStorePanel_Title", "BALL STORE", {0, 340}, {520, 70}, 50, kGold);
    auto* store = page->gameObject()->AddComponent<BallStore>();
    store->_itemPrefab = eng::Resources::Load(kBallItemTemplate);
    store->_dialogPrefab = eng::Resources::Load(kTextDialogTemplate);
    eng::Handle<BallStore> hs = store;

    auto* tabs = page->gameObject()->AddComponent<BallStoreTabs>();
    tabs->store = store;
    const char* names[3] = {"Btn_TabCoin", "Btn_TabCash", "Btn_TabOwned"};
    const char* labels[3] = {"Coins", "Cash", "Owned"};
    for (int i = 0; i < 3; ++i) {
        // The tabs stand at -180, 0 and 180; at 170 wide that leaves 10 between them. The callback
        // copies i, because the loop variable is gone by the time of a tap.
        eng::Button* b = ui::Btn(p, names[i], labels[i], "button_gray", {-180.f + 180.f * i, 270},
                                 {170, 60}, [hs, hm, i] {
                                     if (hm) hm->ButtonClick();
                                     if (!hs) return;
                                     if (i == 0)
                                         hs->StandardCLick(true);
                                     else if (i == 1)
                                         hs->PremiumClick(true);
                                     else
                                         hs->OwnedClick(true);
                                 });
        // The button's own image is kept, not a child's, since its sprite is what BallStoreTabs
        // swaps to mark the tab.
        tabs->tabs[i] = b->GetComponent<eng::Image>();
    }
    // Index 2 is the "Owned" tab. This has to come after the loop, as the handle is empty until
    // the tab is made.
    store->_animEnd = tabs->tabs[2]->GetComponent<eng::RectTransform>();

    eng::GameObject* list = ui::Node(p, "BallList", {0, -55}, {540, 540});
    auto* scroll = list->AddComponent<eng::ScrollRect>();
    // The content hangs from the middle of the list's top edge and starts with no height, as there
    // are no rows yet. The list node itself serves as the viewport.
    eng::GameObject* content =
        ui::Node(list->transform(), "BallList_Content", {0, 0}, {540, 0}, {0.5f, 1.f});
    scroll->content = content->GetComponent<eng::RectTransform>();
    scroll->viewport = list->GetComponent<eng::RectTransform>();
    store->_scroll = scroll;

    // Made after the list, so that it is drawn above the rows, and switched off until the store
    // has a use for it.
    eng::Image* icon = ui::Picture(p, "BallStore_FlyingBall", "icon_ball", {0, 0}, {110, 110});
    icon->gameObject()->SetActive(false);
    store->_animIcon = icon;

    ui::AsBack(ui::Btn(p, "BallStorePanel_Back", "Back", "button_gray", {0, -375}, {240, 70},
                       [hm, mainPanel] {
                           if (!hm) return;
                           hm->ButtonClick();
                           hm->OpenPanel(mainPanel.get());
                       }));
    BuildMoneyBar(p);
    return page;
}

// ---- the reward center
// -----------------------------------------------------------------------------

eng::Animator* BuildRewardCenter(eng::Transform* canvas) {
    // The settings are read here and copied into the components, so the panel needs nothing of
    // `cfg` once it is built.
    const RewardConfig cfg = LoadRewardConfig();
    eng::Animator* dlg = ui::Panel(canvas, "RewardCenterPanel", true);
    eng::Transform* d = dlg->transform();
    ui::Frame(d, "RewardCenter_Frame", {0, 0}, {540, 640});
    ui::Label(d, "RewardCenter_Title", "REWARDS", {0, 260}, {440, 64}, 48, kGold);
    auto* rc = dlg->gameObject()->AddComponent<RewardCenter>();
    eng::Handle<RewardCenter> h = rc;
    // Makes one cooldown as a child of the panel, so it goes when the panel goes. The captures by
    // reference are fine because both calls happen right below.
    auto cd = [&](const char* name, float seconds, const std::string& key) {
        auto* c = eng::GameObject::Create(name, d)->AddComponent<CDManager>();
        c->_CD = seconds;
        c->_name = key;
        return c;
    };
    rc->_freeCoinCD = cd("FreeCoinCD", cfg.freeCoinCD, cfg.freeCoinKey);
    rc->_videoCD = cd("VideoCD", cfg.videoCD, cfg.videoKey);
    rc->_timeReward = cfg.timeReward;
    rc->_videoReward = cfg.videoReward;
    rc->_coinPrefab = eng::Resources::Load(kAwardCoinTemplate);
    rc->_cashPrefab = eng::Resources::Load(kAwardCashTemplate);

    ui::Picture(d, "RewardCenter_GiftIcon", "icon_gift", {-170, 110}, {110, 110});
    ui::Label(d, "RewardCenter_FreeLabel", "Free coins", {60, 155}, {260, 40}, 28, kPale);
    eng::Button* free =
        ui::Once(ui::Btn(d, "Btn_FreeCoin", "", "button_orange", {60, 95}, {260, 76}, [h] {
            if (h) h->TimeRewardButtonCallback();
        }));
    rc->_timeRewardButton = free;
    // The button was made with an empty caption and this text laid over it, so that RewardCenter
    // holds the text and can change it.
    rc->_timeRewardText = ui::Label(free->transform(), "FreeCoin_Text", "", {0, 0}, {250, 60}, 32);

    ui::Picture(d, "RewardCenter_VideoIcon", "icon_video", {-170, -80}, {110, 110});
    ui::Label(d, "RewardCenter_VideoLabel", "Watch a video", {60, -35}, {260, 40}, 28, kPale);
    eng::Button* video =
        ui::Once(ui::Btn(d, "Btn_VideoReward", "", "button_blue", {60, -95}, {260, 76}, [h] {
            if (h) h->VideoRewardButtonCallback();
        }));
    rc->_videoButton = video;
    rc->_videoRewardText =
        ui::Label(video->transform(), "VideoReward_Text", "", {0, 0}, {250, 60}, 32);
    // Two looks for the same button, blue when a video is there and gray when none is. The "No
    // video yet" text sits exactly where the reward text does, so it starts hidden and one of the
    // two is to be shown at a time.
    rc->_hasVideoSprite = {"button_blue", 260, 76};
    rc->_noVideoSprite = {"button_gray", 260, 76};
    rc->_noVideoText = ui::Label(video->transform(), "VideoReward_None", "No video yet", {0, 0},
                                 {250, 60}, 26, {0.2f, 0.23f, 0.3f, 1.f});
    rc->_noVideoText->gameObject()->SetActive(false);

    ui::AsBack(ui::Btn(d, "Btn_RewardClose", "Close", "button_gray", {0, -250}, {220, 70}, [h] {
        if (h) h->CloseDialog();
    }));
    return dlg;
}

// Keeps the main panel's logo and title in the band between the money bar and the first
// entry: a wide screen has less height there and gets them smaller.
class MenuHeaderFit : public eng::Component {
public:
    // All three handles are needed; with one of them gone the header is left as it is.
    eng::Handle<eng::RectTransform> logo, title;
    eng::Handle<eng::Text> titleText;
    void LateUpdate() override {
        if (!logo || !title || !titleText) return;
        const float natural = 236.f;  // logo 140 and the title's 120, overlapping by 24
        // Distances here are measured down from the top edge. A money bar 58 high and hung 14
        // below the edge ends at 72, so 80 leaves 8 free under it.
        float top = 80.f;
        // Menu slots count up from the canvas middle, so the entry's upper edge is turned into a
        // distance from the top, less 10 of air. With a canvas 1280 high and an entry 100 high at
        // y 100, that is 640 - 150 - 10 = 480.
        float bottom = eng::Canvas::Size().y * 0.5f -
                       (MainMenuSlot(MainSlot::SinglePlayer).y + kMainLargeSize.y * 0.5f) - 10.f;
        float band = bottom - top;
        // The scale never goes above 1, so a tall screen gives more space and not a bigger logo. A
        // band of 118 gives 0.5; below about 94 it stays at 0.4 and the header no longer fits the
        // band completely.
        float k = std::clamp(band / natural, 0.4f, 1.f);
        // Centres the header in what is left of the band. With a bottom of 480 the band is 400,
        // the scale 1, and the logo starts at 80 + 164 / 2 = 162. For a band that is too small,
        // the max keeps the start at 80.
        float y0 = top + std::max(0.f, band - natural * k) * 0.5f;
        logo->anchoredPosition = {0.f, -y0};
        logo->sizeDelta = {140.f * k, 140.f * k};
        // 116 is the logo's 140 less the overlap of 24, scaled like the rest, so the title keeps
        // its place against the logo at any size.
        title->anchoredPosition = {0.f, -(y0 + 116.f * k)};
        // The height and the font shrink together; the width stays, as the text needs less of it
        // when it is smaller.
        title->sizeDelta.y = 120.f * k;
        titleText->fontSize = 96.f * k;
    }
};

}  // namespace

// ---- composition
// ---------------------------------------------------------------------------------------

void RegisterEconomyTemplates() {
    // The names bound here are the ones the builders above load, so all of them have to be in
    // place before the first shop or store page is made.
    eng::Resources::Register(kShopTemplate, BuildShop);
    eng::Resources::Register(kBallItemTemplate, BuildBallItem);
    eng::Resources::Register(kPurchaseItemTemplate, BuildPurchaseItem);
    // A lambda stands in between because these builders take arguments, while a template's builder
    // is called with none.
    eng::Resources::Register(kAwardCoinTemplate, [] {
        return AwardPicture("AwardCoin", "icon_coin", {52, 52});
    });
    eng::Resources::Register(kAwardCashTemplate, [] {
        return AwardPicture("AwardCash", "icon_cash", {64, 48});
    });
    eng::Resources::Register(kFlyingCoinTemplate, [] {
        return FlyingMoney("FlyingCoin", eng::Mesh::Cylinder(0.08f, 0.015f),
                           {1.f, 0.78f, 0.16f, 1});
    });
    eng::Resources::Register(kFlyingCashTemplate, [] {
        return FlyingMoney("FlyingCash", eng::Mesh::Box({0.16f, 0.005f, 0.08f}),
                           {0.35f, 0.78f, 0.35f, 1});
    });
}

void AddShop(eng::Transform* canvas) {
    // A canvas holds one shop at most: a second call finds the first and leaves. This relies on
    // the copy being named "Shop" like its template.
    if (!canvas || canvas->Find("Shop")) return;
    // Done before the copy is made, so that the packs are there for any page of the shop that asks
    // for them.
    EnsurePurchaseCatalogue();
    eng::Instantiate(eng::Resources::Load(kShopTemplate), canvas);
}

void BuildMenuEconomy(eng::Transform* canvas, eng::Transform* mainPanel,
                      PanelManager* menuManager) {
    // The canvas and the main panel are required. The manager may be null: the pages are still
    // built, but the entries and the store's Back then do nothing.
    if (!canvas || !mainPanel) return;
    EnsureBallCatalogue();
    AddShop(canvas);
    eng::Handle<PanelManager> hm = menuManager;
    eng::Handle<eng::Animator> main = AnimatorOf(mainPanel);
    // The store page is given the main panel's animator so that its Back button has somewhere to
    // lead.
    eng::Handle<eng::Animator> store = BuildBallStorePage(canvas, hm, main);
    eng::Handle<eng::Animator> rewards = BuildRewardCenter(canvas);
    // Looked up after AddShop, which may have made it just now or found it there already. If it is
    // missing, the handles below are empty and nothing here fails.
    eng::Transform* shopT = canvas->Find("Shop");
    eng::Handle<eng::Animator> shop = AnimatorOf(shopT);
    // The shop has a manager of its own for its two pages, separate from the menu's. The entry
    // below needs both: the menu's to open the shop and this one to choose the page.
    eng::Handle<PanelManager> shopMgr =
        shopT && shopT->Find("ShopPanelManager")
            ? shopT->Find("ShopPanelManager")->gameObject()->GetComponent<PanelManager>()
            : nullptr;
    eng::Handle<eng::Animator> gold = AnimatorOf(shopT ? shopT->Find("Panel_Gold") : nullptr);

    BuildMoneyBar(mainPanel);
    eng::Transform* logo = mainPanel->Find("Logo");
    eng::Transform* title = mainPanel->Find("Title");
    // The header is fitted just when both parts are found, as the fit works out one place from the
    // other.
    if (logo && title) {
        auto* fit = mainPanel->gameObject()->AddComponent<MenuHeaderFit>();
        fit->logo = logo->gameObject()->GetComponent<eng::RectTransform>();
        fit->title = title->gameObject()->GetComponent<eng::RectTransform>();
        fit->titleText = title->gameObject()->GetComponent<eng::Text>();
    }
    // The panels are found by name and those not on the canvas are passed over. A panel that
    // should get a money bar has to be built before this function is called.
    if (eng::Transform* single = canvas->Find("SinglePlayerPanel")) BuildMoneyBar(single);
    if (eng::Transform* missions = canvas->Find("MissionsPanel")) BuildMoneyBar(missions);
    if (eng::Transform* wager = canvas->Find("ClassicSelectPanel")) BuildMoneyBar(wager);
    if (eng::Transform* tournament = canvas->Find("CSSelectPanel")) BuildMoneyBar(tournament);
    if (eng::Transform* bracket = canvas->Find("CS_Match")) BuildMoneyBar(bracket);

    // The callbacks capture handles by value, since the local variables end with this function
    // while the buttons stay.
    MainMenuSmallEntry(mainPanel, "Btn_BallStore", "Balls", "button_purple", "icon_ball",
                       MainSlot::BallStore, [hm, store] {
                           if (!hm) return;
                           hm->ButtonClick();
                           hm->OpenPanel(store.get());
                       });
    MainMenuSmallEntry(mainPanel, "Btn_Shop", "Shop", "button_yellow", "icon_shop", MainSlot::Shop,
                       [hm, shop, shopMgr, gold] {
                           if (!hm) return;
                           hm->ButtonClick();
                           // The shop and the rewards, both made with `true` in ui::Panel, are
                           // opened as sub-panels; the ball store, made with `false`, goes through
                           // OpenPanel.
                           hm->OpenSubPanel(shop.get());
                           // Chooses the coins page on every press of this entry, so a player who
                           // left the shop on Cash last time still starts with Coins.
                           if (shopMgr) shopMgr->OpenPanel(gold.get());
                       });
    MainMenuSmallEntry(mainPanel, "Btn_RewardCenter", "Rewards", "button_red", "icon_gift",
                       MainSlot::RewardCenter, [hm, rewards] {
                           if (!hm) return;
                           hm->ButtonClick();
                           hm->OpenSubPanel(rewards.get());
                       });
}

void BuildVenueEconomy(eng::Transform* canvas) {
    // The same order as in the menu: the ball catalogue first, then the shop. A null canvas is
    // caught in AddShop, and the flying money below is made in any case.
    EnsureBallCatalogue();
    AddShop(canvas);
    // Created at the root and not under the canvas, because the pieces it is given are 3D meshes
    // and belong in the scene's own space.
    auto* coins = eng::GameObject::Create("CoinsAnimate")->AddComponent<CoinsAnimate>();
    // Coin first, cash second; the list tells the two apart by position alone, so the order
    // matters.
    coins->mCoinPrefab = {eng::Resources::Load(kFlyingCoinTemplate),
                          eng::Resources::Load(kFlyingCashTemplate)};
}

}  // namespace swish
