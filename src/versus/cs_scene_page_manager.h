#pragma once
// The tournament's row of venue cards: five cards with each venue's entry fee,
// prize and players online. Touching a card's front picks the venue: with
// enough coins the tournament page opens, otherwise the shop's coin page.
#include <string>

#include "platform/core/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/page_view.h"

namespace swish {

class PanelManager;
class ScenePage;

class CSScenePageManager : public eng::Component {
public:
    /// The rule on the back of a card: how a tournament of sets of `setSeconds` is won.
    static std::string Description(int setSeconds);

    /// The paged row and the template of one card (holding a ScenePage).
    eng::Handle<eng::PageView> pageView;
    eng::Prefab defPage;
    eng::Prefab dialogPrefab;  // read by nothing
    // Looked up by name under the canvas when the manager comes alive; the shop's
    // stay empty in a scene without a shop.
    eng::Handle<PanelManager> _menuMgr;
    eng::Handle<eng::Animator> _matchPage;
    eng::Handle<PanelManager> _shopPanelMgr;
    eng::Handle<eng::Animator> _shopMenu;
    eng::Handle<eng::Animator> _goldPanel;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    /// A card's front was touched.
    void SelectScene(int index);
    /// Every card but the one at `index` shows its front again.
    void OnPageChanged(int index);

    const std::vector<eng::Handle<ScenePage>>& cards() const { return cards_; }

private:
    std::vector<eng::Handle<ScenePage>> cards_;
};

}  // namespace swish
