#pragma once
// The wager's venue pages: a paged row of five venue cards built from the
// venue tables. Touching a card's front picks its venue: with enough coins
// the match panel opens, otherwise the coin shop.
#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/page_view.h"
#include "services/scene_page.h"

namespace swish {

class PanelManager;

class ClassicScenePageManager : public eng::Component {
public:
    eng::Handle<eng::PageView> pageView;
    /// The card template (holds a ScenePage).
    eng::Prefab defPage;
    /// Read by no operation.
    eng::Prefab dialogPrefab;
    eng::Handle<PanelManager> _menuMgr;
    /// "Classic_Match".
    eng::Handle<eng::Animator> _matchPage;
    eng::Handle<PanelManager> _shopPanelMgr;
    eng::Handle<eng::Animator> _shopMenu;
    eng::Handle<eng::Animator> _goldPanel;
    /// The cards, venue index order.
    std::vector<eng::Handle<ScenePage>> pages;

    /// Finds the menu's panel manager, the match page and the shop by their names.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    /// Every card but the one at `index` turns to its front.
    void OnPageChanged(int index);
    /// A card's front was touched.
    void SelectScene(int index);

    /// The description on a wager card's back.
    static std::string Description(int gameTime);

private:
    void Lookup();
};

/// A venue card that opens the wager's match panel by itself (it does not check the coins).
class ClassicScenePage : public ScenePage {
public:
    eng::Handle<PanelManager> menuMgr;
    eng::Handle<eng::Animator> matchPage;

    void Start() override;
    /// Shows venue `index`'s pictures.
    void InitPage(int index);
    void OnPointerClick() override;
};

}  // namespace swish
