/*
 * Lists the balls of the chosen tab as rows and carries out purchases. Rebuild() is the centre:
 * tab clicks, Use and the end of a purchase all lead to it, and it makes every row anew from the
 * catalogue, so rows never need updating in place. A row's buttons call listeners that lead back
 * to the store. A purchase is paid and recorded first, then shown as a flying picture, and
 * animating_ blocks further purchases until that flight completes.
 */
#include "shell/ball_store.h"

#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "services/dialogs.h"
#include "services/game_sdk_manager.h"
#include "services/sound_controller.h"
#include "state/global_data.h"

namespace swish {

namespace {

void PlayButtonSound() {
    if (GameSoundController::share) GameSoundController::share->PlayButton();
}

void Toggle(const eng::Handle<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// ---- canvas helpers --------------------------------------------------------------------------

eng::Vec2 CanvasCentre(const eng::RectTransform* rt) {
    eng::Vec4 r = rt->CanvasRect();
    // The rect holds a corner in x, y and a size in z, w: {100, 200, 50, 80} has its centre at
    // {125, 240}.
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

void PlaceCentreAt(eng::RectTransform* rt, eng::Vec2 p) {
    // Shifting by the difference works whatever the element's anchors and pivot are, as long as
    // its parent is not scaled against the canvas.
    rt->anchoredPosition += p - CanvasCentre(rt);
}

// ---- rows -------------------------------------------------------------------------------------

void BallItem::InitItem(const BallProfile& ball) {
    pf = ball;
    if (_ballImage) _ballImage->sprite = ball.imageSprite;
    // Speed and grip are on a scale of 100, so 75 fills three quarters of the bar.
    if (_speedBar) _speedBar->fillAmount = ball.speed / 100.f;
    if (_gripBar) _gripBar->fillAmount = ball.grip / 100.f;
    if (_itemName) _itemName->text = ball.name;
    if (_costText) _costText->text = FormatMoney(ball.price);
    if (_costImage) {
        _costImage->sprite = ball.costType == MoneyType::Coin ? _goldSprite : _cashSprite;
        // This has to follow the sprite assignment, since the size is taken from the sprite now
        // set.
        _costImage->SetNativeSize();
    }
    // Nothing is switched for a ball not owned, so the row template must come with the price panel
    // shown, and with the tag hidden and the use button shown for owned balls not in use.
    if (ball.IsBuy()) {
        Toggle(_panel1, false);
        Toggle(_panel2, true);
        if (GlobalData::share && ball.id == GlobalData::share->UsingBall()) {
            Toggle(_inUsingTag, true);
            Toggle(_buttonUse, false);
        }
    }
}

void BallItem::Buy() {
    PlayButtonSound();
    // The local copy keeps the callable alive while it runs, even if the handler gets rid of this
    // row.
    if (Listener fn = _buyListener) fn(this);
}

void BallItem::Use() {
    PlayButtonSound();
    // The choice is stored before the listener runs, because the rebuild it triggers reads
    // UsingBall() to place the in-use tag.
    if (GlobalData::share) GlobalData::share->SetUsingBall(pf.id);
    if (Listener fn = _useListener) fn(this);
}

// ---- the store ---------------------------------------------------------------------------------

void BallStore::OnEnable() {
    Rebuild();
}

void BallStore::StandardCLick(bool isOn) {
    // The tab being switched off is ignored, and only the one switched on resets the scroll to the
    // top and rebuilds.
    if (!isOn) return;
    _index = 0;
    _currentNorPos = 1.f;
    Rebuild();
}

void BallStore::PremiumClick(bool isOn) {
    if (!isOn) return;
    _index = 1;
    _currentNorPos = 1.f;
    Rebuild();
}

void BallStore::OwnedClick(bool isOn) {
    if (!isOn) return;
    _index = 2;
    _currentNorPos = 1.f;
    Rebuild();
}

void BallStore::Rebuild() {
    for (auto& h : _itemList)
        if (h) eng::GameObject::Destroy(h.get());
    _itemList.clear();
    eng::ScrollRect* scroll = _scroll.get();
    eng::RectTransform* content = scroll ? scroll->content.get() : nullptr;
    if (scroll) scroll->verticalNormalizedPosition = _currentNorPos;
    // Ids are taken to run from 1 to the catalogue's size, and an id without a profile is skipped.
    int count = static_cast<int>(Ball::all.size());
    for (int id = 1; id <= count; ++id) {
        const BallProfile* p = Ball::GetProfile(id);
        if (!p) continue;
        bool owned = p->IsBuy();
        bool show = _index == 0   ? p->costType == MoneyType::Coin && !owned
                    : _index == 1 ? p->costType == MoneyType::Cash && !owned
                                  : owned;
        if (!show) continue;
        eng::GameObject* row =
            eng::Instantiate(_itemPrefab, content ? content->transform() : transform());
        if (!row) continue;
        row->transform()->setLocalScale(eng::Vec3(1.f));
        row->transform()->setLocalPosition(eng::Vec3(0.f));
        // Rows stack from the top of the content; the names let scripts press a row's buttons.
        row->setName("BallItem_" + std::to_string(id));
        for (auto* b : row->GetComponentsInChildren<eng::Button>(true))
            b->gameObject()->setName(b->gameObject()->name() + "_" + std::to_string(id));
        // The list size before the push is this row's index: at a pitch of 150 the first three
        // rows sit at 0, -150 and -300, and the content becomes 450 high.
        if (auto* rt = row->GetComponent<eng::RectTransform>())
            rt->anchoredPosition = {0.f, -_rowPitch * static_cast<float>(_itemList.size())};
        _itemList.push_back(row);
        auto* item = row->GetComponent<BallItem>();
        if (!item) continue;
        item->InitItem(*p);
        // The listeners hold a handle rather than a bare pointer, so a call after the store has
        // gone does nothing.
        eng::Handle<BallStore> self(this);
        item->AddBuyListener([self](BallItem* r) {
            if (self) self->BuyHandler(r);
        });
        item->AddUseListener([self](BallItem* r) {
            if (self) self->UseHandler(r);
        });
    }
    if (content) content->sizeDelta.y = _rowPitch * static_cast<float>(_itemList.size());
    // Applied only now, because the same normalised position means a different offset once the
    // content height has changed.
    if (scroll) scroll->ApplyPosition();
    // Switching tabs during a flight creates rows with live Buy buttons, so they are shut again
    // here. No row is excepted, as the bought one has been replaced.
    if (animating_) SetBuyOpen(false, nullptr);
}

void BallStore::SetBuyOpen(bool open, const BallItem* except) {
    for (auto& h : _itemList) {
        auto* item = h ? h->GetComponent<BallItem>() : nullptr;
        if (!item || item == except || !item->_panel1) continue;
        for (auto* b : item->_panel1->GetComponentsInChildren<eng::Button>(true)) {
            b->interactable = open;
            for (auto* g : b->gameObject()->GetComponentsInChildren<eng::Graphic>(true))
                g->color.a = open ? 1.f : 0.4f;
        }
    }
}

void BallStore::UseHandler(BallItem* row) {
    // Saved first so that the rebuilt list opens where the player left it.
    if (_scroll) _currentNorPos = _scroll->verticalNormalizedPosition;
    Rebuild();
}

void BallStore::BuyHandler(BallItem* row) {
    if (!row) return;
    const BallProfile& p = row->pf;
    // A double tap buys nothing; while a flight plays the other rows' Buy buttons are
    // shown off and take no tap.
    if (p.IsBuy() || animating_) return;
    GlobalData* gd = GlobalData::share.get();
    if (!gd) return;
    bool coin = p.costType == MoneyType::Coin;
    MoneyType currency = coin ? MoneyType::Coin : MoneyType::Cash;
    // A balance equal to the price is enough: 500 coins buy a ball costing 500.
    if (gd->GetUserMoney(currency) < p.price) {
        ShowTextDialog(_dialogPrefab, transform()->parent() ? transform()->parent() : transform(),
                       coin ? "Not Enough Coin!" : "Not Enough Cash!");
        return;
    }
    {
        // The payment and the ownership land together, before anything moves on screen.
        eng::PrefsTransaction tx;
        gd->AddUserMoney(currency, -p.price);
        p.SetIsBuy(true);
    }
    GameSDKManager::UmengBuy(p.ballID, 1, p.price);
    PlayPurchase(row);
}

void BallStore::PlayPurchase(BallItem* row) {
    eng::Image* icon = _animIcon.get();
    if (!icon) {
        // Without a picture to fly, the list is refreshed at once and animating_ stays false.
        Rebuild();
        return;
    }
    animating_ = true;
    // The bought row is left out because it fades as a whole below, and a second tap on it already
    // fails the ownership check.
    SetBuyOpen(false, row);
    // The start point is measured before the row's picture is hidden.
    eng::Vec2 from = row->_ballImage
                         ? CanvasCentre(row->_ballImage->GetComponent<eng::RectTransform>())
                         : CanvasCentre(row->GetComponent<eng::RectTransform>());
    eng::Sprite sprite = row->pf.imageSprite;
    if (row->_ballImage) row->_ballImage->gameObject()->SetActive(false);
    for (auto* g : row->gameObject()->GetComponentsInChildren<eng::Graphic>())
        eng::Tweens::Fade(g, 0.f, 1.f).SetEase(eng::Ease::InCubic).SetUpdate(true);

    icon->color.a = 1.f;
    icon->sprite = sprite;
    icon->transform()->setLocalScale(eng::Vec3(1.f));
    icon->gameObject()->SetActive(true);
    auto* irt = icon->GetComponent<eng::RectTransform>();
    PlaceCentreAt(irt, from);
    // Without an end point the target equals the start, so the picture only shrinks in place.
    eng::Vec2 to = _animEnd ? CanvasCentre(_animEnd.get()) : from;
    // This relies on the icon already standing at the start point. Flying from {100, 200} to {400,
    // 50} adds {300, -150} to its anchored position.
    eng::Vec2 target = irt->anchoredPosition + (to - from);
    eng::Handle<BallStore> self(this);
    flight_ = eng::Tweens::NewSequence();
    flight_.Append(eng::Tweens::AnchorPos(irt, target, 1.f))
        .Join(eng::Tweens::Scale(icon->transform(), 0.6f, 1.f))
        .SetEase(eng::Ease::InCubic)
        .SetUpdate(true)
        .SetLink(this)
        .OnComplete([self] {
            BallStore* s = self.get();
            if (!s) return;
            if (s->_animEnd)
                eng::Tweens::Scale(s->_animEnd->transform(), 1.2f, 0.2f)
                    .SetLoops(2, eng::LoopType::Yoyo)
                    .SetUpdate(true);
            if (s->_animIcon) s->_animIcon->gameObject()->SetActive(false);
            if (s->_scroll) s->_currentNorPos = s->_scroll->verticalNormalizedPosition;
            // Cleared before the rebuild, otherwise the new rows would come up with their Buy
            // buttons shut.
            s->animating_ = false;
            s->Rebuild();
        });
}

}  // namespace swish
