/*
 * Turns the pack catalogue into shop rows, sends purchases to billing and pays for them when
 * billing reports success. Packs are parsed from JSON, built as short-lived objects that register
 * themselves in Purchase::all, and read from there by the pages and by FindPurchase. A row's Buy
 * only starts billing; the money is added in PayBilledPack, which the SDK manager's message
 * handler calls with the product id. An open panel then rearms its one-shot buttons and lets the
 * award rain fall. The catalogue must be registered before a page is enabled or a product is
 * looked up.
 */
#include "shell/shop.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/services/assets.h"
#include "platform/services/config_reader.h"
#include "platform/services/json_reader.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "services/sound_controller.h"
#include "shell/ball_store.h"
#include "state/global_data.h"

namespace swish {

std::map<int, PurchaseProfile> Purchase::all;
eng::Handle<ShopPanel> ShopPanel::share;

// ---- catalogue -------------------------------------------------------------------------------

void Purchase::Awake() {
    // Ids follow the order of the objects under their parent, starting at 1: the first child has
    // index 0 and becomes pack 1. Lookups and pages count up from 1 and rely on this.
    profile.id = transform()->GetSiblingIndex() + 1;
    // The first registration of an id wins, so building the catalogue again leaves existing
    // entries alone. The object is needed only until its profile has been copied into the map.
    if (!all.count(profile.id)) all.emplace(profile.id, profile);
    eng::GameObject::Destroy(gameObject());
}

std::vector<PurchaseProfile> ParsePurchaseCatalogue(const std::string& text, std::string* error) {
    using Need = eng::ConfigReader::Need;
    // Text that does not parse reaches the reader as a discarded value, so bad JSON and a bad
    // shape share one error path.
    eng::ConfigReader r(eng::ReadJson(text, nullptr).value_or(nlohmann::json::value_t::discarded),
                        "purchases.json");
    const size_t n = r.List("packs", 0, eng::ConfigReader::kAnyCount, Need::Required);
    std::vector<PurchaseProfile> out;
    // One bad pack and the shop has none: a catalogue with holes would renumber the rest.
    for (size_t i = 0; i < n && r.Ok(); ++i) {
        eng::ConfigReader e = r.Entry("packs", i);
        PurchaseProfile p;
        std::string type;
        e.Text("purchaseID", p.purchaseID, Need::Required);
        if (e.Word("type", type, {"Coin", "Cash"}, Need::Required))
            p.type = type == "Coin" ? MoneyType::Coin : MoneyType::Cash;
        e.Float("price", p.price, 0.f, std::numeric_limits<float>::infinity(), Need::Required);
        // The bonus divides by the former amount.
        e.Int("oldCount", p.oldCount, 1, 100000000, Need::Required);
        e.Int("nowCount", p.nowCount, 1, 100000000, Need::Required);
        // The currency's own icon is the default, since "image" is not marked as required. The
        // type has to be read first for this choice.
        std::string image = p.type == MoneyType::Coin ? "icon_coin" : "icon_cash";
        e.Text("image", image);
        p.image = eng::Sprite{image, 90, 90};
        // Carries an entry's error over to the list's reader, which is what stops the loop and
        // decides between the full list and an empty one.
        r.Absorb(e);
        out.push_back(std::move(p));
    }
    if (r.Ok()) return out;
    if (error) *error = r.Error();
    return {};
}

std::vector<PurchaseProfile> LoadPurchaseCatalogue(std::string* error) {
    std::string why;
    nlohmann::json j = eng::Assets::Load("purchases.json", &why);
    std::vector<PurchaseProfile> packs;
    // The loaded JSON goes back to text so that the file passes through the same checks as any
    // other catalogue text.
    if (!j.is_null()) packs = ParsePurchaseCatalogue(j.dump(), &why);
    if (!why.empty()) {
        eng::Log::Error(why + "; the shop has no packs");
        if (error) *error = why;
    }
    return packs;
}

eng::GameObject* BuildPurchaseCatalogue(const std::vector<PurchaseProfile>& packs) {
    // Each profile is in place before its object registers it.
    eng::LifecycleBatch batch;
    eng::GameObject* root = eng::GameObject::Create("PurchaseCatalogue");
    for (const PurchaseProfile& p : packs)
        eng::GameObject::Create("Purchase_" + p.purchaseID, root->transform())
            ->AddComponent<Purchase>()
            ->profile = p;
    return root;
}

void EnsurePurchaseCatalogue() {
    if (!Purchase::all.empty()) return;
    // The static keeps the file to one load per run, even when that load gave no packs; a registry
    // found empty later is refilled from the same list.
    static const std::vector<PurchaseProfile> packs = LoadPurchaseCatalogue();
    if (!packs.empty()) BuildPurchaseCatalogue(packs);
}

// Walks the ids from 1 to the map's size, so the lowest id wins if two packs share a product id.
// The pointer leads into the map and holds as long as that entry stays; an unknown product gives
// null.
const PurchaseProfile* FindPurchase(const std::string& productId) {
    int count = static_cast<int>(Purchase::all.size());
    for (int id = 1; id <= count; ++id) {
        auto it = Purchase::all.find(id);
        if (it != Purchase::all.end() && it->second.purchaseID == productId) return &it->second;
    }
    return nullptr;
}

std::string BonusText(int oldCount, int nowCount) {
    if (oldCount <= 0) return "+0%";
    // The subtraction is done in double and the cast drops the fraction: 300 raised to 400 gives
    // 33.33 and reads "+33%". The guard above keeps a zero former amount out of the division.
    double bonus = (static_cast<double>(nowCount) - oldCount) * 100.0 / oldCount;
    return "+" + std::to_string(static_cast<long long>(bonus)) + "%";
}

std::string PriceText(float price) {
    // The fewest decimals that read back as the same float: 0.99, 5, 19.99. (Not
    // std::to_chars: the web build's C++ library has no floating-point form of it.)
    char buf[64];
    // For 0.99 the tries are "1", "1.0" and "0.99"; the third reads back as the same float and
    // ends the loop. A price of 5 stops at once with "5". If nothing matches, the text with nine
    // decimals stays in the buffer.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(price));
        if (std::strtof(buf, nullptr) == price) break;
    }
    return "$ " + std::string(buf);
}

// ---- rows and pages --------------------------------------------------------------------------

void PurchaseItem::InitItem(const PurchaseProfile& p) {
    profile = p;
    if (_image) {
        _image->sprite = p.image;
        _image->SetNativeSize();
    }
    if (_addText) _addText->text = BonusText(p.oldCount, p.nowCount);
    if (_oldCountText) _oldCountText->text = FormatMoney(p.oldCount);
    if (_nowCountText) _nowCountText->text = FormatMoney(p.nowCount);
    if (_priceText) _priceText->text = PriceText(p.price);
}

void PurchaseItem::Buy() {
    if (GameSoundController::share) GameSoundController::share->PlayButton();
    // Nothing is paid here: the cash or coins come only with the billing success message, through
    // PayBilledPack.
    GameSDKManager::DoBilling(profile.purchaseID);
}

void PackPage::OnEnable() {
    // Rows are rebuilt from the registry at every enable, so the old ones go first and the list
    // starts empty.
    for (auto& h : _itemList)
        if (h) eng::GameObject::Destroy(h.get());
    _itemList.clear();
    int count = static_cast<int>(Purchase::all.size());
    for (int id = 1; id <= count; ++id) {
        auto it = Purchase::all.find(id);
        if (it == Purchase::all.end() || it->second.type != type_) continue;
        eng::GameObject* row = eng::Instantiate(_itemPrefab, transform());
        if (!row) continue;
        row->transform()->setLocalPosition(eng::Vec3(0.f));
        row->transform()->setLocalScale(eng::Vec3(1.f));
        // Rows stack down the page; the names let scripts press a row's button.
        row->setName("PurchaseItem_" + it->second.purchaseID);
        // The list does not hold this row yet, so its size is the row's index: the first row sits
        // at _top, the third at _top minus two pitches.
        if (auto* rt = row->GetComponent<eng::RectTransform>())
            rt->anchoredPosition = {0.f, _top - _rowPitch * static_cast<float>(_itemList.size())};
        if (auto* b = row->GetComponentInChildren<eng::Button>(true))
            b->gameObject()->setName("Btn_Pack_" + it->second.purchaseID);
        _itemList.push_back(row);
        if (auto* item = row->GetComponent<PurchaseItem>()) item->InitItem(it->second);
    }
}

// ---- award rain ---------------------------------------------------------------------------------

eng::Routine AwardRain(eng::Handle<eng::Transform> under, eng::Prefab tpl) {
    const int count = 50;
    float scale = eng::Canvas::Scale();
    if (!(scale > 0)) scale = 1;
    // Halves of the screen in whole pixels, then in canvas units.
    float halfWidth = static_cast<float>(eng::Screen::width / 2) / scale;
    float top = static_cast<float>(eng::Screen::height / 2) / scale;
    for (int i = 0; i < count; ++i) {
        // The coroutine lives across frames and the parent may be destroyed in between, so the
        // handle is checked before each drop.
        if (!under) co_return;
        eng::GameObject* img = eng::Instantiate(tpl, under.get());
        if (auto* rt = img ? img->GetComponent<eng::RectTransform>() : nullptr) {
            rt->anchoredPosition = {eng::Random::Range(-halfWidth, halfWidth), top};
            // Down to just below the bottom of the screen.
            float fallTo = rt->anchoredPosition.y + (-10.f - CanvasCentre(rt).y);
            // A handle and not a bare pointer, because the image may be destroyed along with its
            // parent before the fall ends.
            eng::Handle<eng::GameObject> h(img);
            // The target moves the anchored y by the distance from the image's canvas centre to
            // -10: anchored at 400 with its centre at 800, it falls by 810 to -410.
            eng::Tweens::AnchorPosY(rt, fallTo, eng::Random::Range(0.3f, 0.8f))
                .SetEase(eng::Ease::InQuad)
                .SetUpdate(true)
                .OnComplete([h] {
                    if (h) eng::GameObject::Destroy(h.get());
                });
        }
        // One image per frame spreads the 50 over as many frames instead of dropping them as one
        // row.
        co_await eng::NextFrame();
    }
}

// ---- the panel
// ------------------------------------------------------------------------------------

void ShopPanel::Awake() {
    share = this;
    if (eng::GameObject* m = eng::GameObject::Find("MenuManager"))
        _menuManager = m->GetComponent<PanelManager>();
    _shopMenu = GetComponent<eng::Animator>();
}

void ShopPanel::OnDestroy() {
    // Only the panel that is still registered clears the handle, so a newer panel's registration
    // survives the end of an older one.
    if (share == this) share.reset();
}

void ShopPanel::Return() {
    // Awake may have run before the menu manager existed, so the search is repeated; with no
    // manager at all the panel simply hides itself.
    if (!_menuManager)
        if (eng::GameObject* m = eng::GameObject::Find("MenuManager"))
            _menuManager = m->GetComponent<PanelManager>();
    if (_menuManager)
        _menuManager->CloseSubPanel(_shopMenu.get());
    else
        gameObject()->SetActive(false);
}

void ShopPanel::OnEnable() {
    Listen(eng::AppFocus::EventFocusChanged, [this](bool focused) {
        if (focused) RearmPacks();
    });
}

void ShopPanel::Update() {
    // A spent one-shot button means a purchase is under way. It is rearmed only after the shop was
    // seen covered and then uncovered: in the frames between the press and the dialog's arrival
    // billingSeen_ is still false, so the button stays spent and cannot start a second purchase.
    bool pending = false;
    for (auto* b : gameObject()->GetComponentsInChildren<eng::Button>())
        if (b->actsOnce && b->spent()) pending = true;
    if (!pending) {
        // With no purchase pending the mark is dropped, so a dialog seen earlier cannot count for
        // the next purchase.
        billingSeen_ = false;
        return;
    }
    // The billing flow (the store's sheet, the desktop's test dialog) lies over the shop
    // while it runs; the shop on top again means it has gone, bought or cancelled.
    eng::Layer* top = eng::Layer::Top();
    // Layers inside the shop itself do not count as covering it, nor does having no layer at all.
    bool covered = top && !top->transform()->IsChildOf(transform());
    if (covered)
        billingSeen_ = true;
    else if (billingSeen_)
        RearmPacks();
}

void ShopPanel::RearmPacks() {
    billingSeen_ = false;
    for (auto* b : gameObject()->GetComponentsInChildren<eng::Button>(true))
        if (b->actsOnce) b->Rearm();
}

void ShopPanel::RechargeEvent(MoneyType type) {
    // The payment has arrived, so the packs are offered again without waiting for Update to see
    // the billing layer go.
    RearmPacks();
    if (GameSoundController::share) GameSoundController::share->PlayGetCoins();
    eng::StartCoroutine(
        this, AwardRain(transform(), type == MoneyType::Cash ? _cashPrefab : _coinPrefab));
}

void ShopTitle::OnEnable() {
    if (!_titleImage) return;
    _titleImage->sprite = _titleSprite;
    _titleImage->SetNativeSize();
}

bool PayBilledPack(const std::string& productId) {
    // A success message may come when no shop page has filled the registry yet, and the lookup
    // below needs it.
    EnsurePurchaseCatalogue();
    const PurchaseProfile* p = FindPurchase(productId);
    if (!p) {
        eng::Log::Warning("billing success for \"" + productId +
                          "\", which is no pack of the shop; nothing is paid");
        return false;
    }
    GameSDKManager::UmengPay(p->price, p->purchaseID, 1);
    if (GlobalData* gd = GlobalData::share.get()) {
        eng::PrefsTransaction tx;
        gd->AddUserMoney(p->type, p->nowCount);
    } else {
        eng::Log::Error("billing success for \"" + productId +
                        "\" before the game state exists; nothing is paid");
        return false;
    }
    // The rain is only for show: the money has been added by now, and a closed or absent shop
    // changes nothing about the payment.
    if (ShopPanel* shop = ShopPanel::share.get(); shop && shop->gameObject()->activeInHierarchy())
        shop->RechargeEvent(p->type);
    return true;
}

namespace {
// Initialising this constant is what registers the handler, during static initialisation; its
// value is not read.
[[maybe_unused]] const bool kBillingAnswered = GameSDKManager::SetAnswer(
    "OnMessageBillingSuccess",
    [](GameSDKManager&, const std::string& productId) { PayBilledPack(productId); });
}  // namespace

}  // namespace swish
