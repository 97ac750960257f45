/*
 * Shows the venues as cards and leads from a chosen card to the match panel.
 * ClassicScenePageManager creates one card per venue, gives each a click callback and compares the
 * purse with the fee before opening the match or the shop. ClassicScenePage is a separate card
 * that finds the same panel and opens it by itself. Both open the panel first and then pass a
 * zero-based venue index to its SetIndex(), which starts the staged search.
 */
#include "versus/classic_scene_pages.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "services/panel_manager.h"
#include "state/global_data.h"
#include "state/venues.h"
#include "versus/classic_match_panel.h"

namespace swish {

namespace {
// Returns null when either the canvas or the child is absent; On() accepts that null, so lookups
// can be chained without a test between them.
eng::Transform* CanvasChild(const char* name) {
    eng::GameObject* canvas = eng::GameObject::FindWithTag("Canvas");
    return canvas ? canvas->transform()->Find(name) : nullptr;
}
template <class T>
T* On(eng::Transform* t) {
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

std::string ClassicScenePageManager::Description(int gameTime) {
    std::string d = "Player who scores the most points in ";
    d += std::to_string(gameTime);
    d += " seconds wins.";
    return d;
}

void ClassicScenePageManager::Lookup() {
    // Only empty handles are searched for, so references already set are kept and a repeated call
    // retries just the missing ones.
    if (!_menuMgr) _menuMgr = On<PanelManager>(CanvasChild("MenuManager"));
    if (!_matchPage) _matchPage = On<eng::Animator>(CanvasChild("Classic_Match"));
    // The shop is another screen's; without it a short purse simply opens nothing.
    eng::Transform* shop = CanvasChild("Shop");
    if (!shop) return;
    if (!_shopMenu) _shopMenu = On<eng::Animator>(shop);
    if (!_shopPanelMgr) _shopPanelMgr = On<PanelManager>(shop->Find("ShopPanelManager"));
    if (!_goldPanel) _goldPanel = On<eng::Animator>(shop->Find("Panel_Gold"));
}

void ClassicScenePageManager::Awake() {
    Lookup();
}

void ClassicScenePageManager::OnEnable() {
    if (pageView) Listen(pageView->onPageChanged, [this](int i) { OnPageChanged(i); });
}

void ClassicScenePageManager::Start() {
    // Without global data there are no fees or prizes to print, and without the template nothing
    // to copy, so no cards are made.
    GlobalData* gd = GlobalData::share.get();
    if (!gd || !defPage) return;
    std::vector<eng::GameObject*> made;
    for (int i = 0; i < VenueCount(); ++i) {
        eng::GameObject* go = eng::Instantiate(defPage);
        ScenePage* page = go ? go->GetComponent<ScenePage>() : nullptr;
        if (!page) continue;
        // Both lists grow together, so a card has the same position in the page view as in pages.
        // OnPageChanged() relies on this when it compares indexes.
        made.push_back(go);
        pages.push_back(page);
        // Fee, prize and match time belong to the venue, but the fourth argument is drawn at
        // random each time a card is made.
        page->InitPage(i, gd->GetClassicEntryFee(i), gd->GetClassicPrize(i),
                       eng::Random::Range(100, 2000), Description(gd->GetClassicGameTime(i)));
        // The callback holds a handle instead of a bare this, and tests it, so a click that
        // arrives after the manager is gone does nothing.
        eng::Handle<ClassicScenePageManager> self = this;
        page->AddClickListener([self](int index) {
            if (self) self->SelectScene(index);
        });
    }
    if (!pageView) return;
    // The view gets its pages before it is sent to the first one.
    pageView->SetPages(made);
    pageView->GoToPage(0, true);
}

void ClassicScenePageManager::OnPageChanged(int index) {
    // Turns back the cards that are not in view, so a card left showing its back is on its front
    // when the player returns to it.
    for (size_t i = 0; i < pages.size(); ++i)
        if (static_cast<int>(i) != index && pages[i]) pages[i]->TurnToFront();
}

void ClassicScenePageManager::SelectScene(int index) {
    // Searches again at the time of the click, which picks up objects that were not there during
    // Awake().
    Lookup();
    GlobalData* gd = GlobalData::share.get();
    if (!_menuMgr || !_matchPage || !gd) return;
    // A purse equal to the fee is enough: 500 coins pay a fee of 500. Nothing is deducted here;
    // the match panel takes the fee after its search.
    if (gd->GetUserMoney(MoneyType::Coin) < gd->GetClassicEntryFee(index)) {
        eng::Log::Info("not enough coins for the entry fee");
        // The shop and its gold page are optional separately, so whichever was found is opened and
        // the match stays closed.
        if (_shopMenu) _menuMgr->OpenSubPanel(_shopMenu.get());
        if (_shopPanelMgr && _goldPanel) _shopPanelMgr->OpenPanel(_goldPanel.get());
        return;
    }
    // The panel has to be open before SetIndex(), which starts coroutines on it that OnDisable()
    // would stop.
    _menuMgr->OpenPanel(_matchPage.get());
    if (auto* panel = _matchPage->GetComponent<ClassicMatchPanel>()) panel->SetIndex(index);
}

// ---- the card that opens the match by itself -------------------------------------------------

void ClassicScenePage::Start() {
    eng::GameObject* canvas = eng::GameObject::Find("Canvas");
    if (!canvas) return;
    menuMgr = On<PanelManager>(canvas->transform()->Find("MenuManager"));
    matchPage = On<eng::Animator>(canvas->transform()->Find("Classic_Match"));
}

void ClassicScenePage::InitPage(int index) {
    _index = index;
    auto show = [index](const eng::Handle<eng::Image>& img, const std::vector<eng::Sprite>& v) {
        // An index outside the list leaves the present picture in place, so the three sprite lists
        // may differ in length.
        if (img && index >= 0 && index < static_cast<int>(v.size()))
            img->sprite = v[static_cast<size_t>(index)];
    };
    show(_titleImage, _titleSprites);
    // Resizing comes after the sprite change, so the size is that of the new title.
    if (_titleImage) _titleImage->SetNativeSize();
    show(_frontImage, _frontSprites);
    show(_backImage, _backSprites);
}

void ClassicScenePage::OnPointerClick() {
    // A click on a turned card only turns it back; a further click on the front opens the match.
    if (BackShown()) {
        TurnToFront();
        return;
    }
    if (!menuMgr || !matchPage) return;
    menuMgr->OpenPanel(matchPage.get());
    if (auto* panel = matchPage->GetComponent<ClassicMatchPanel>()) panel->SetIndex(_index);
}

}  // namespace swish
