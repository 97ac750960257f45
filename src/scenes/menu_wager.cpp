/*
 * Builds the menu's wager screens out of UI nodes and connects their buttons. BuildMenuWager makes
 * the venue pages first, because the match panel built after them needs a handle to those pages
 * for its Back button. BuildMatchPanel lays out both players and the pot, and stores the pieces in
 * the fields of ClassicMatchPanel, so the panel finds them there and not by name. All three
 * buttons go through the same PanelManager: a click is reported, then the target panel is opened.
 */
#include "scenes/menu_wager.h"

#include "platform/core/random.h"
#include "platform/scene/particles.h"
#include "scenes/menu_scene.h"
#include "scenes/ui_kit.h"
#include "scenes/venue_cards.h"
#include "scenes/wager_scene.h"
#include "services/panel_manager.h"
#include "shell/menu_pages.h"
#include "state/global_data.h"
#include "state/venues.h"
#include "versus/classic_match_panel.h"
#include "versus/classic_scene_pages.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

using ui::kGold;
const Color kPlayerColor{0.45f, 0.8f, 1.f, 1.f};
const Color kCompetitorColor{1.f, 0.5f, 0.4f, 1.f};

// The rival's name once the search has found one.
class FoundName : public eng::Component {
public:
    // Both handles are filled in after the component has been added, so Update does nothing until
    // they are set.
    eng::Handle<CircularRolling> roller;
    eng::Handle<eng::Text> text;
    void Update() override {
        // The text is rewritten on every update from matchOver, so it returns to "searching..."
        // when the flag is cleared, and text written here by other code does not last.
        if (roller && text) text->text = roller->matchOver ? "Rival" : "searching...";
    }
};

// The search roller: a column of faces scrolling behind a round window.
CircularRolling* BuildRoller(eng::Transform* parent, Vec2 pos) {
    // The root carries the roller and holds three layers: the dark disc, the scroll view with the
    // faces, and the single head of the rival.
    eng::GameObject* root = ui::Node(parent, "CompetitorMatcher", pos, {150, 150});
    auto* roller = root->AddComponent<CircularRolling>();
    ui::Picture(root->transform(), "MatcherBg", "circle", {0, 0}, {150, 150},
                {0.05f, 0.07f, 0.14f, 1});
    eng::GameObject* view = ui::Node(root->transform(), "MatcherScroll", {0, 0}, {130, 130});
    auto* sr = view->AddComponent<eng::ScrollRect>();
    // The strip is 130 * 8 = 1040 units tall, eight faces of one window height each. Anchor and
    // pivot both sit at its top edge, so it hangs down from the top of the window.
    eng::GameObject* content =
        ui::Node(view->transform(), "MatcherFaces", {0, 0}, {130, 130 * 8}, {0.5f, 1.f});
    content->GetComponent<eng::RectTransform>()->pivot = {0.5f, 1.f};
    for (int i = 0; i < 8; ++i) {
        // The remainders vary the tint without a random source. Face 1 gets (0.47, 0.63, 0.66).
        // Faces 0 and 5 share red and green but differ in blue, 0.5 against 0.66, so no two of the
        // eight look the same.
        Color c{0.4f + 0.07f * static_cast<float>(i % 5),
                0.45f + 0.06f * static_cast<float>((i * 3) % 5),
                0.5f + 0.08f * static_cast<float>((i * 2) % 4), 1};
        // Positions count down from the strip's top: face 0 is centred at -65 and face 7 at -975,
        // whose slot ends exactly at -1040. Changing the face count means changing the strip's
        // height too.
        ui::Picture(content->transform(), "Face" + std::to_string(i), "icon_user",
                    {0, -65.f - 130.f * static_cast<float>(i)}, {110, 110}, c, {0.5f, 1.f});
    }
    sr->content = content->GetComponent<eng::RectTransform>();
    sr->viewport = view->GetComponent<eng::RectTransform>();
    roller->scrollView = sr;
    roller->damp = 1.6f;
    roller->defaultHead = ui::Picture(root->transform(), "CompetitorHead", "icon_user", {0, 0},
                                      {120, 120}, kCompetitorColor);
    // Inactive from the start, so the rival's head does not show together with the scrolling
    // faces.
    roller->defaultHead->gameObject()->SetActive(false);
    roller->matchEffect = UiBurst(root->transform(), "MatchEffect", {0, 0}, false, 40);
    return roller;
}

// Takes the venue pages as a handle because the Back button uses them long after this function has
// returned.
void BuildMatchPanel(eng::Transform* canvas, eng::Handle<PanelManager> hm,
                     eng::Handle<eng::Animator> venues) {
    eng::Animator* a = ui::Panel(canvas, "Classic_Match", false);
    eng::Transform* t = a->transform();
    ui::Frame(t, "Classic_Match_Frame", {0, -20}, {580, 760});
    ui::Label(t, "Classic_Match_Title", "WAGER MATCH", {0, 290}, {520, 60}, 46, kGold);
    auto* panel = a->gameObject()->AddComponent<ClassicMatchPanel>();
    panel->_titleImage =
        ui::Picture(t, "Classic_Match_TitleImage", "icon_ball", {0, 210}, {80, 80});
    // One entry per venue, all with the same picture, so a venue's zero-based index is valid in
    // this list.
    for (int i = 0; i < VenueCount(); ++i) panel->_titleSprites.push_back({"icon_ball", 80, 80});

    // The rival on the left, the player on the right, as in the match.
    panel->_competitorMatcher = BuildRoller(t, {-150, 80});
    eng::Text* rival = ui::Label(t, "MatchCompetitorName", "searching...", {-150, -20}, {240, 40},
                                 26, kCompetitorColor);
    auto* found = rival->gameObject()->AddComponent<FoundName>();
    found->roller = panel->_competitorMatcher;
    found->text = rival;
    ui::Picture(t, "MatchPlayerHead", "icon_user", {150, 80}, {120, 120}, kPlayerColor);
    // "YOU" stays when there is no global data or no player. The name is read once, while the
    // panel is built, so a later change of name does not reach this label.
    std::string name = "YOU";
    if (GlobalData::share)
        if (PlayerInfo* p = GlobalData::share->Player()) name = p->name;
    ui::Label(t, "MatchPlayerName", name, {150, -20}, {240, 40}, 26, kPlayerColor);
    ui::Label(t, "MatchVs", "VS", {0, 80}, {100, 70}, 56, kGold);
    // The first pass makes the rival's stake, the second the player's. With x = -150 the coin sits
    // at -200 and the fee at -130; with x = 150 they sit at 100 and 170. The conditional at the
    // end picks which panel field receives the text.
    for (bool player : {false, true}) {
        float x = player ? 150.f : -150.f;
        ui::Picture(t, player ? "MatchPlayerCoin" : "MatchCompetitorCoin", "icon_coin",
                    {x - 50, -80}, {40, 40});
        eng::Text* fee = ui::Label(t, player ? "MatchPlayerFee" : "MatchCompetitorFee", "0",
                                   {x + 20, -80}, {130, 44}, 34, kGold);
        (player ? panel->_playerFeeText : panel->_competitorFeeText) = fee;
    }
    eng::Image* pot = ui::Picture(t, "MatchPot", "icon_coin", {0, -190}, {110, 110});
    panel->_goldImage = pot->gameObject();
    ui::Label(t, "MatchPotLabel", "POT", {0, -120}, {200, 40}, 28, {0.85f, 0.9f, 1, 1});
    panel->_prizeCountText = ui::Label(t, "MatchPotText", "0", {0, -270}, {260, 56}, 44, kGold);
    panel->_particle = UiBurst(t, "MatchPotBurst", {0, -190}, true, 50);
    // The handles are captured by value, since the click comes after the locals here are gone.
    // Without a panel manager the click does nothing.
    eng::Button* back = ui::AsBack(
        ui::Btn(t, "Btn_MatchBack", "Back", "button_gray", {0, -350}, {220, 70}, [hm, venues] {
            if (!hm) return;
            hm->ButtonClick();
            hm->OpenPanel(venues.get());
        }));
    panel->_returnButton = back->gameObject();
}

}  // namespace

void BuildMenuWager(eng::Transform* canvas, eng::Animator* mainPanel, PanelManager* panelManager) {
    // Must come before the venue row is built and before "Prefabs/VenueCard" is loaded by name
    // below.
    RegisterVenueCardTemplate();
    // The click handlers keep handles and not the raw pointers, so they can test whether the panel
    // manager is still there.
    eng::Handle<PanelManager> hm = panelManager;
    eng::Handle<eng::Animator> hmain = mainPanel;

    // The venue pages.
    eng::Animator* venues = ui::Panel(canvas, "ClassicSelectPanel", false);
    eng::Handle<eng::Animator> hvenues = venues;
    eng::Transform* v = venues->transform();
    ui::Label(v, "ClassicSelect_Title", "WAGER MATCH", {0, 360}, {520, 70}, 50, kGold);
    ui::Label(v, "ClassicSelect_Sub", "Beat the rival, take the pot!", {0, 315}, {520, 36}, 26,
              {0.8f, 0.86f, 1, 1});
    eng::PageView* row = BuildVenueRow(v, "ClassicSelect_Row");
    auto* mgr = venues->gameObject()->AddComponent<ClassicScenePageManager>();
    mgr->pageView = row;
    mgr->defPage = eng::Resources::Load("Prefabs/VenueCard");
    ui::AsBack(
        ui::Btn(v, "ClassicSelect_Back", "Back", "button_gray", {0, -420}, {240, 76}, [hm, hmain] {
            if (!hm) return;
            hm->ButtonClick();
            hm->OpenPanel(hmain.get());
        }));

    BuildMatchPanel(canvas, hm, hvenues);

    MainMenuLargeEntry(mainPanel->transform(), "Btn_WagerMatch", "Wager Match", "button_green",
                       MainSlot::WagerMatch, [hm, hvenues] {
                           if (!hm) return;
                           hm->ButtonClick();
                           hm->OpenPanel(hvenues.get());
                       });
    // The result screen's "play again" comes back to these pages.
    if (eng::GameObject* core = eng::GameObject::Find("MenuSceneCore"))
        if (auto* c = core->GetComponent<MenuSceneCore>()) c->_classicSelectMenu = venues;
}

}  // namespace swish
