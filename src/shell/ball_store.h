#pragma once
// The ball store: its rows, and the store with its three tabs (coin balls, cash
// balls, owned balls) and its purchase flight. The balls themselves are the
// catalogue's (shooting/ball_catalogue.h).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/scene/render_data.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"
#include "shooting/ball_catalogue.h"
#include "state/types.h"

namespace swish {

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
