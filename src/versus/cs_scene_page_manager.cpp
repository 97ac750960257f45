/*
 * Builds the tournament's row of venue cards and handles touches on them. Awake finds the panels,
 * Start creates the cards from the venue tables, and a touched card calls SelectScene, which
 * compares the player's coins with the entry fee and opens either the match page or the shop.
 * Cards and venue tables count from 0, while the stored game scene ID counts from 1.
 */
#include "versus/cs_scene_page_manager.h"

#include "platform/core/random.h"
#include "services/panel_manager.h"
#include "services/scene_page.h"
#include "state/global_data.h"
#include "state/venues.h"

namespace swish {

namespace {
template <class T>
T* ComponentOfChild(eng::Transform* parent, const char* name) {
    // A null parent or a missing child gives null, so lookups under an absent shop simply leave
    // their handles empty.
    eng::Transform* t = parent ? parent->Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void CSScenePageManager::Awake() {
    eng::GameObject* canvas = eng::GameObject::FindWithTag("Canvas");
    eng::Transform* c = canvas ? canvas->transform() : nullptr;
    _menuMgr = ComponentOfChild<PanelManager>(c, "MenuManager");
    _matchPage = ComponentOfChild<eng::Animator>(c, "CS_Match");
    _shopMenu = ComponentOfChild<eng::Animator>(c, "Shop");
    eng::Transform* shop = _shopMenu ? _shopMenu->transform() : nullptr;
    _shopPanelMgr = ComponentOfChild<PanelManager>(shop, "ShopPanelManager");
    _goldPanel = ComponentOfChild<eng::Animator>(shop, "Panel_Gold");
}

void CSScenePageManager::OnEnable() {
    if (pageView) Listen(pageView->onPageChanged, [this](int i) { OnPageChanged(i); });
}

std::string CSScenePageManager::Description(int setSeconds) {
    return "Best of 3 sets of " + std::to_string(setSeconds) +
           " seconds. Win 3 matches to be the champion!";
}

void CSScenePageManager::Start() {
    GlobalData* gd = GlobalData::share.get();
    // Without the shared data, the row or the template, no cards are made and cards_ stays empty.
    if (!gd || !pageView || !defPage) return;
    std::vector<eng::GameObject*> pages;
    for (int i = 0; i < VenueCount(); ++i) {
        eng::GameObject* go = eng::Instantiate(defPage);
        auto* card = go ? go->GetComponent<ScenePage>() : nullptr;
        if (!card) continue;
        go->setName("CSCard_" + std::to_string(i + 1));
        // Players online: drawn once per card each time the row is built.
        card->InitPage(i, gd->GetTouramentEntryFee(i), gd->GetTouramentPrize(i),
                       eng::Random::Range(100, 2000), Description(gd->GetTouramentGameTime(i)));
        // The listener holds a handle rather than a bare this, so a touch after the manager is
        // gone does nothing.
        eng::Handle<CSScenePageManager> self = this;
        card->AddClickListener([self](int index) {
            if (self) self->SelectScene(index);
        });
        pages.push_back(go);
        cards_.push_back(card);
    }
    pageView->SetPages(pages);
    pageView->GoToPage(0, true);
}

void CSScenePageManager::OnPageChanged(int index) {
    // Before Start has filled cards_, a page change finds nothing to turn.
    for (size_t i = 0; i < cards_.size(); ++i)
        if (static_cast<int>(i) != index && cards_[i]) cards_[i]->TurnToFront();
}

void CSScenePageManager::SelectScene(int index) {
    GlobalData* gd = GlobalData::share.get();
    if (!_menuMgr || !_matchPage || !gd) return;
    // Coins equal to the fee are enough. Nothing is deducted here; CSMatchStart takes the fee once
    // the draw is complete.
    if (gd->GetUserMoney(MoneyType::Coin) < gd->GetTouramentEntryFee(index)) {
        if (_shopMenu) _menuMgr->OpenSubPanel(_shopMenu.get());
        // The coin page lies inside the shop, so the shop is opened first and its own manager then
        // selects the page.
        if (_shopPanelMgr && _goldPanel) _shopPanelMgr->OpenPanel(_goldPanel.get());
        return;
    }
    // Card 0 is stored as 1, and WaitMatch subtracts 1 again to look up the fee. It is set before
    // the page opens, because the search started from there reads it.
    gd->SetGameSceneID(index + 1);
    _menuMgr->OpenPanel(_matchPage.get());
}

}  // namespace swish
