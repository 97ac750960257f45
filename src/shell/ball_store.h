#pragma once
// The balls a player can own and play with: the catalogue (one scene object per
// ball, registered once per run), the store's rows, and the store with its three
// tabs (coin balls, cash balls, owned balls) and its purchase flight.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/scene/render_data.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"
#include "state/types.h"

namespace swish {

/// One ball of the catalogue.
struct BallProfile {
    /// 1-based catalogue number, assigned at registration.
    int id = 0;
    /// Product id reported to analytics.
    std::string ballID;
    /// Display name; also the key of the ownership entry ("Ball_" + name).
    std::string name;
    /// Picture in the store.
    eng::Sprite imageSprite;
    /// The 3D ball's material.
    eng::MaterialRef mat;
    /// Display ratings 0..100, shown as bars only.
    float speed = 50.f, grip = 50.f;
    /// `Coin` for coin balls; any other value is paid in cash.
    MoneyType costType = MoneyType::Coin;
    /// Cost in that currency; 0 = free (owned from the first start).
    int price = 0;

    /// Whether the ball is owned (the profile entry "Ball_" + name).
    bool IsBuy() const;
    void SetIsBuy(bool owned) const;
    BallProfile GetClone() const { return *this; }
};

/// A catalogue object: registers its profile at creation and removes itself.
class Ball : public eng::Component {
public:
    BallProfile profile;
    /// The catalogue, by id; filled once per run.
    static std::map<int, BallProfile> all;
    /// The catalogue entry for `id`, or null.
    static const BallProfile* GetProfile(int id);

    void Awake() override;
};

/// Reads the ball catalogue of assets/balls.json (the records' own field names). A bad
/// file logs why and yields the one built-in free ball, so the game always has a ball.
std::vector<BallProfile> LoadBallCatalogue(std::string* error = nullptr);
/// Parses a catalogue; on a bad entry sets `error` and returns nothing.
std::vector<BallProfile> ParseBallCatalogue(const std::string& json, std::string* error);
/// The store picture of a look: "ballpic_<pattern>_<rrggbb>_<rrggbb>".
eng::Sprite BallPicture(const std::string& pattern, const eng::Color& a, const eng::Color& b);
/// Creates the catalogue objects (siblings under one root, in catalogue order).
eng::GameObject* BuildBallCatalogue(const std::vector<BallProfile>& balls);
/// Builds the catalogue of assets/balls.json unless it is registered already.
void EnsureBallCatalogue();

/// One row of the store list.
class BallItem : public eng::Component {
public:
    using Listener = std::function<void(BallItem*)>;

    eng::Handle<eng::Image> _ballImage, _speedBar, _gripBar, _costImage;
    eng::Sprite _goldSprite, _cashSprite;
    eng::Handle<eng::Text> _itemName, _costText;
    /// Shown for a ball not owned (price and buy button) / for an owned ball.
    eng::Handle<eng::GameObject> _panel1, _panel2;
    eng::Handle<eng::GameObject> _inUsingTag;
    eng::Handle<eng::GameObject> _buttonUse;
    Listener _buyListener, _useListener;
    BallProfile pf;

    void InitItem(const BallProfile& ball);
    void AddBuyListener(Listener l) { _buyListener = std::move(l); }
    void AddUseListener(Listener l) { _useListener = std::move(l); }
    /// Row buttons.
    void Buy();
    void Use();
};

class BallStore : public eng::Component {
public:
    eng::Prefab _itemPrefab, _dialogPrefab;
    eng::Handle<eng::ScrollRect> _scroll;
    /// The picture that flies to `_animEnd` when a ball is bought.
    eng::Handle<eng::Image> _animIcon;
    eng::Handle<eng::RectTransform> _animEnd;
    std::vector<eng::Handle<eng::GameObject>> _itemList;
    /// 0 standard (coin balls not owned), 1 premium (cash balls not owned), 2 owned.
    int _index = 0;
    /// Vertical scroll position (1 = top) restored by a rebuild.
    float _currentNorPos = 1.f;
    /// Design units between the tops of two rows.
    float _rowPitch = 150.f;

    void OnEnable() override;

    void StandardCLick(bool isOn);
    void PremiumClick(bool isOn);
    void OwnedClick(bool isOn);
    /// Destroys the rows and lists the balls of the current tab.
    void Rebuild();
    void BuyHandler(BallItem* row);
    void UseHandler(BallItem* row);
    /// True while a purchase flight plays.
    bool animating() const { return animating_; }

private:
    void PlayPurchase(BallItem* row);
    /// Shows the Buy buttons of the rows (but `except`) on, or visibly off.
    void SetBuyOpen(bool open, const BallItem* except);
    bool animating_ = false;
    eng::Sequence flight_;
};

// ---- canvas helpers shared by the economy screens ------------------------------------------

/// Centre of a UI element on the design canvas.
eng::Vec2 CanvasCentre(const eng::RectTransform* rt);
/// Moves a UI element so that its centre lies at a canvas point.
void PlaceCentreAt(eng::RectTransform* rt, eng::Vec2 canvasPoint);

}  // namespace swish
