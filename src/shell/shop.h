#pragma once
// The shop: packs of coins and cash bought with real money through the native
// billing service. The game only sends a pack's product id; when the native
// side reports success the pack's amount is paid in, and an award rain falls
// over the shop while it is open.
#include <map>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "state/types.h"

namespace swish {

class PanelManager;

/// One pack of the catalogue.
struct PurchaseProfile {
    eng::Sprite image;
    /// 1-based catalogue number, assigned at registration.
    int id = 0;
    /// The product id known to the billing service.
    std::string purchaseID;
    /// The currency the pack pays into.
    MoneyType type = MoneyType::Coin;
    /// The price shown, in dollars.
    float price = 0.f;
    /// The former amount shown crossed out; positive.
    int oldCount = 1;
    /// The amount actually paid in.
    int nowCount = 0;
    PurchaseProfile GetClone() const { return *this; }
};

/// A catalogue object: registers its pack at creation and removes itself.
class Purchase : public eng::Component {
public:
    PurchaseProfile profile;
    static std::map<int, PurchaseProfile> all;
    void Awake() override;
};

/// Parses a pack catalogue (the records' own field names); on a bad entry sets `error`
/// and returns nothing.
std::vector<PurchaseProfile> ParsePurchaseCatalogue(const std::string& json, std::string* error);
/// Reads assets/purchases.json; a bad file logs why and yields no packs.
std::vector<PurchaseProfile> LoadPurchaseCatalogue(std::string* error = nullptr);
eng::GameObject* BuildPurchaseCatalogue(const std::vector<PurchaseProfile>& packs);
/// Builds the catalogue of assets/purchases.json unless it is registered already.
void EnsurePurchaseCatalogue();
/// The first pack, in id order, with this product id; null for none.
const PurchaseProfile* FindPurchase(const std::string& productId);
/// "+25%": the bonus of `nowCount` over `oldCount`, truncated.
std::string BonusText(int oldCount, int nowCount);
/// "$ 0.99", "$ 5": the price in its shortest decimal form.
std::string PriceText(float price);

/// One row of a shop page.
class PurchaseItem : public eng::Component {
public:
    PurchaseProfile profile;
    eng::Handle<eng::Image> _image;
    eng::Handle<eng::Text> _addText, _oldCountText, _nowCountText, _priceText;

    void InitItem(const PurchaseProfile& p);
    /// The row's button: asks the native billing service for the pack.
    void Buy();
};

/// A page listing the packs of one currency; rebuilt each time it is enabled.
class PackPage : public eng::Component {
public:
    eng::Prefab _itemPrefab;
    std::vector<eng::Handle<eng::GameObject>> _itemList;
    /// Design units between the tops of two rows.
    float _rowPitch = 132.f;
    /// Where the first row's top sits in the page.
    float _top = 250.f;

    void OnEnable() override;

protected:
    explicit PackPage(MoneyType type) : type_(type) {}

private:
    MoneyType type_;
};

class GoldStore : public PackPage {
public:
    GoldStore() : PackPage(MoneyType::Coin) {}
};

class CashStore : public PackPage {
public:
    CashStore() : PackPage(MoneyType::Cash) {}
};

/// A rain of award pictures falling across a panel: 50 copies of `tpl`, one per frame.
eng::Routine AwardRain(eng::Handle<eng::Transform> under, eng::Prefab tpl);

class ShopPanel : public eng::Component {
public:
    static eng::Handle<ShopPanel> share;
    eng::Handle<PanelManager> _menuManager;
    eng::Handle<eng::Animator> _shopMenu;
    eng::Prefab _coinPrefab, _cashPrefab;

    void Awake() override;
    void OnDestroy() override;
    /// A phone's billing sheet takes the app's focus; the app back means the sheet has gone.
    void OnEnable() override;
    /// A pack's button acts once per purchase: it may act again once the purchase has been
    /// answered, or once the billing flow that covered the shop has gone.
    void Update() override;
    /// The back button.
    void Return();
    /// Coin sound, then the award rain of the currency.
    void RechargeEvent(MoneyType type);

private:
    void RearmPacks();
    bool billingSeen_ = false;
};

class ShopTitle : public eng::Component {
public:
    eng::Handle<eng::Image> _titleImage;
    eng::Sprite _titleSprite;
    void OnEnable() override;
};

/// Pays a pack the native side reports as bought: the first pack with that product id pays
/// its amount (one store transaction) and rains over the shop when it is open. An unknown
/// id changes nothing. Returns whether a pack was paid.
bool PayBilledPack(const std::string& productId);

}  // namespace swish
