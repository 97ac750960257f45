/*
 * Builds the tournament's part of the menu: a venue page, a tournament page holding the opponent
 * search and the bracket, and the main panel's entry. Two panel managers share the work: the
 * menu's outer one switches whole pages, while an inner one on the tournament page switches
 * between search and bracket. The entry opens the venue page, and the Back buttons of both search
 * and bracket lead there too, so that page is built first. The search is built before the bracket
 * and gets its link to it afterwards.
 */
#include "scenes/menu_tournament.h"

#include "platform/core/time.h"
#include "scenes/menu_scene.h"
#include "scenes/ui_kit.h"
#include "scenes/venue_cards.h"
#include "scenes/versus_scene.h"
#include "services/dialogs.h"
#include "services/panel_manager.h"
#include "shell/menu_pages.h"
#include "versus/cs_scene_page_manager.h"
#include "versus/cs_screens.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

using ui::kGold;
using ui::kPale;
const Color kLine{0.45f, 0.65f, 1.f, 0.8f};
// Partly transparent, so the box behind still shows through the highlight.
const Color kMineRow{0.95f, 0.68f, 0.12f, 0.6f};

// Turns its object about the view axis while it is shown (the search's spinner).
class Spin : public eng::Component {
public:
    // One full turn takes 360 / 240 = 1.5 seconds; the sign sets the direction.
    float degreesPerSecond = -240.f;
    void Update() override {
        eng::Vec3 e = transform()->localEulerAngles();
        // Unscaled time keeps the spinner turning even when the game's time scale is slowed or
        // zero.
        e.z += degreesPerSecond * eng::Time::unscaledDeltaTime;
        transform()->setLocalEulerAngles(e);
    }
};

// Lights the search's seats one by one, the player's first, while the search is shown.
class SeatFill : public eng::Component {
public:
    // The order of this list is the order of lighting, and the first entry is the player's seat. A
    // seat whose image is gone is skipped but still takes up its interval.
    std::vector<eng::Handle<eng::Image>> seats;
    float interval = 0.36f;
    // Starts over on each showing, so a search opened a second time begins with dark seats instead
    // of the last run's lit ones.
    void OnEnable() override {
        lit_ = 0;
        clock_ = 0.f;
        for (auto& s : seats)
            if (s) s->color = kSeatOff;
    }
    void Update() override {
        clock_ += eng::Time::unscaledDeltaTime;
        // A loop rather than a single test, so a long frame catches up: 0.8 seconds lights two
        // seats and carries about 0.08 over. The eighth seat lights after about 2.88 seconds, and
        // the count then stops the loop even though the clock runs on.
        while (clock_ >= interval && lit_ < static_cast<int>(seats.size())) {
            clock_ -= interval;
            // The index is raised before the colour is chosen, so a count of 1 here means that
            // seat 0, the player's, has just been reached.
            if (auto& s = seats[static_cast<size_t>(lit_++)])
                s->color = lit_ == 1 ? kGold : kSeatOn;
        }
    }

private:
    static constexpr Color kSeatOff{0.2f, 0.3f, 0.6f, 1.f};
    static constexpr Color kSeatOn{0.3f, 0.7f, 0.45f, 1.f};
    int lit_ = 0;
    float clock_ = 0.f;
};

// The pairing boxes' size and the columns of the bracket's three stages.
constexpr Vec2 kBoxSize{188, 124};
// Columns are 214 apart and boxes 188 wide, which leaves 26 between them for the connecting lines.
// The outer boxes reach 308 from the centre, inside the bracket frame's 318.
constexpr float kColumns[3] = {-214.f, 0.f, 214.f};

// One pairing box: two rows of face, name and medal.
CSMathPanel* PairingBox(eng::Transform* parent, const std::string& name, Vec2 pos) {
    // Each pass of the loop adds one entry to each of the four lists, so an index means the same
    // row in all of them: 0 is the upper row, 1 the lower. Keep the additions together when
    // changing a row.
    eng::Image* frame = ui::Picture(parent, name, "panel", pos, kBoxSize);
    auto* box = frame->gameObject()->AddComponent<CSMathPanel>();
    box->_playerNameColor = eng::Color::White();
    for (int k = 0; k < 2; ++k) {
        float y = k == 0 ? 28.f : -28.f;
        std::string row = name + "_" + std::to_string(k + 1);
        // Under the row's face and name: lit when the row is the player's.
        eng::Image* mine = ui::Picture(frame->transform(), row + "_Mine", "rounded", {0, y},
                                       {kBoxSize.x - 12, 48}, kMineRow);
        // A child of the highlight, so hiding or showing the highlight takes its edge along.
        ui::Picture(mine->transform(), row + "_MineEdge", "frame", {0, 0}, {kBoxSize.x - 12, 48},
                    kGold);
        mine->gameObject()->SetActive(false);
        box->_playerRows.push_back(mine);
        box->_heads.push_back(
            ui::Picture(frame->transform(), row + "_Head", "icon_user", {-66, y}, {40, 40}));
        // Holds the placeholder for an undecided player at first. It spans -46 to 58, exactly the
        // space between the face and the medal, so longer names are cut with an ellipsis.
        auto* label =
            ui::Label(frame->transform(), row + "_Name", kUndecidedSlot, {6, y}, {104, 40}, 20);
        label->alignment = eng::Text::Align::Left;
        label->ellipsis = true;
        box->_names.push_back(label);
        eng::Image* medal =
            ui::Picture(frame->transform(), row + "_Medal", "icon_star", {72, y}, {28, 28}, kGold);
        // No row starts with a medal; the image is kept in the list so that it can be shown later.
        medal->gameObject()->SetActive(false);
        box->_medals.push_back(medal);
    }
    ui::Picture(frame->transform(), name + "_Split", "pill", {0, 0}, {kBoxSize.x - 22, 2},
                {1, 1, 1, 0.25f});
    return box;
}

// The lines from two boxes of one column (at yTop and yBottom, right edges at x) to the
// box between them in the next column (left edge at xNext).
void Connector(eng::Transform* parent, const std::string& name, float x, float yTop, float yBottom,
               float xNext) {
    // The bend lies halfway between the columns. From x -120 to xNext -94 it is at -107; with rows
    // at 226 and 78 the upright is 152 high around y 152, where the last piece leads on. The added
    // 2 and 4 make the pieces overlap at the corners. Pass the higher row as yTop, or the
    // upright's height comes out wrong.
    float mid = (x + xNext) / 2;
    ui::Picture(parent, name + "_T", "pill", {(x + mid) / 2, yTop}, {mid - x + 2, 4}, kLine);
    ui::Picture(parent, name + "_B", "pill", {(x + mid) / 2, yBottom}, {mid - x + 2, 4}, kLine);
    ui::Picture(parent, name + "_V", "pill", {mid, (yTop + yBottom) / 2}, {4, yTop - yBottom + 4},
                kLine);
    ui::Picture(parent, name + "_H", "pill", {(mid + xNext) / 2, (yTop + yBottom) / 2},
                {xNext - mid, 4}, kLine);
}

eng::Animator* BuildSearch(eng::Transform* page, PanelManager* inner,
                           eng::Handle<eng::Animator> venuePage, eng::Handle<PanelManager> outer) {
    eng::Animator* search = ui::Panel(page, "CS_Search", false);
    eng::Transform* s = search->transform();
    auto* start = search->gameObject()->AddComponent<CSMatchStart>();
    // Works with the page's inner manager, while the Back button below leaves through the outer
    // one.
    start->_panelManager = inner;
    eng::Handle<CSMatchStart> hs = start;
    ui::Frame(s, "CS_Search_Frame", {0, -10}, {580, 760});
    ui::Label(s, "CS_Search_Title", "TOURNAMENT", {0, 320}, {520, 70}, 50, kGold);
    ui::Label(s, "CS_Search_Info", "8 players - knock-out - best of 3 sets", {0, 262}, {540, 40},
              24, kPale);
    ui::Picture(s, "CS_Search_Cup", "icon_trophy", {0, 130}, {170, 170});
    // Eight seats, lit one after another while the search runs.
    auto* seats = search->gameObject()->AddComponent<SeatFill>();
    for (int i = 0; i < 8; ++i) {
        // Two rows of four, 130 apart: seat index 5 gives 5 % 4 = 1, so x is -65, and y is -140 in
        // the lower row.
        float x = -195.f + 130.f * static_cast<float>(i % 4), y = i < 4 ? -40.f : -140.f;
        seats->seats.push_back(
            ui::Picture(s, "CS_Seat_" + std::to_string(i + 1), "circle", {x, y}, {84, 84}));
        // Created after its circle, so the head is drawn over the seat and stays visible when the
        // colour changes.
        ui::Picture(s, "CS_Seat_Head_" + std::to_string(i + 1), "icon_user", {x, y}, {58, 58});
    }
    eng::Image* spinner = ui::Picture(s, "CS_Search_Spinner", "icon_ball", {-200, -240}, {48, 48});
    spinner->gameObject()->AddComponent<Spin>();
    auto* searching =
        ui::Label(s, "CS_Search_Text", "Searching for opponents...", {30, -240}, {400, 44}, 27);
    searching->alignment = eng::Text::Align::Left;
    // The match start is told of the return before the page changes, and is told even when the
    // outer manager is gone.
    ui::AsBack(ui::Btn(s, "Btn_CSSearchBack", "Back", "button_gray", {0, -330}, {240, 76},
                       [hs, outer, venuePage] {
                           if (hs) hs->Return();
                           if (!outer) return;
                           outer->ButtonClick();
                           outer->OpenPanel(venuePage.get());
                       }));
    return search;
}

eng::Animator* BuildBracket(eng::Transform* page, eng::Handle<eng::Animator> venuePage,
                            eng::Handle<PanelManager> outer) {
    eng::Animator* bracket = ui::Panel(page, "CS_Bracket", false);
    eng::Transform* b = bracket->transform();
    auto* layer = bracket->gameObject()->AddComponent<CSMathLayer>();
    layer->_dialogPrefab = eng::Resources::Load(kTextDialogTemplate);
    eng::Handle<CSMathLayer> hl = layer;
    ui::Frame(b, "CS_Bracket_Frame", {0, -10}, {636, 860});
    ui::Label(b, "CS_Bracket_Title", "TOURNAMENT", {0, 370}, {520, 70}, 50, kGold);
    const float* cols = kColumns;
    const char* heads[3] = {"QUARTER-FINALS", "SEMI-FINALS", "FINAL"};
    layer->_stageColor = kPale;
    layer->_currentStageColor = kGold;
    // Both notice timings come from the versus settings, so they are tuned there and not here.
    layer->_dialogDelay = VersusSettings().bracketNoticeDelay;
    layer->_dialogFade = VersusSettings().bracketNoticeFade;
    for (int c = 0; c < 3; ++c)
        layer->_stageTitles.push_back(
            ui::Label(b, std::string("CS_Bracket_Stage_") + std::to_string(c + 1), heads[c],
                      {cols[c], 312}, {200, 36}, 20, kPale));
    // Quarter-final boxes are 148 apart and 124 high, leaving 24 between them. Each later box sits
    // midway between the two that feed it: the semi-finals at 152 and -144, the final at 4. Moving
    // a quarter-final therefore moves everything after it.
    const float qf[4] = {226.f, 78.f, -70.f, -218.f};
    const float sf[2] = {(qf[0] + qf[1]) / 2, (qf[2] + qf[3]) / 2};
    const float fin = (sf[0] + sf[1]) / 2;
    const float half = kBoxSize.x / 2;
    // Lines are made before the boxes, so the boxes are drawn over the line ends that run slightly
    // under them.
    Connector(b, "CS_Line_Q12", cols[0] + half, qf[0], qf[1], cols[1] - half);
    Connector(b, "CS_Line_Q34", cols[0] + half, qf[2], qf[3], cols[1] - half);
    Connector(b, "CS_Line_S12", cols[1] + half, sf[0], sf[1], cols[2] - half);
    // List order follows the lines: quarter-finals 0 and 1 lead to semi-final 0, and 2 and 3 to
    // semi-final 1.
    for (int i = 0; i < 4; ++i)
        layer->_panels1.push_back(
            PairingBox(b, "CS_QF_" + std::to_string(i + 1), {cols[0], qf[i]}));
    for (int i = 0; i < 2; ++i)
        layer->_panels2.push_back(
            PairingBox(b, "CS_SF_" + std::to_string(i + 1), {cols[1], sf[i]}));
    layer->_panels3.push_back(PairingBox(b, "CS_Final", {cols[2], fin}));
    // Its lower edge is at 79, above the final box's top at 66, so it moves with the final without
    // touching it.
    ui::Picture(b, "CS_Bracket_Cup", "icon_trophy", {cols[2], fin + 120}, {90, 90});
    eng::Button* back = ui::AsBack(ui::Btn(b, "Btn_CSBracketBack", "Back", "button_gray", {0, -360},
                                           {240, 76}, [hl, outer, venuePage] {
                                               if (hl) hl->ReturnBtonCallback();
                                               if (!outer) return;
                                               outer->ButtonClick();
                                               outer->OpenPanel(venuePage.get());
                                           }));
    // Can only be set now, because the button's own callback needed the layer's handle first.
    layer->_returnButton = back->gameObject();
    return bracket;
}

eng::Animator* BuildVenuePage(eng::Transform* canvas, eng::Handle<eng::Animator> mainPanel,
                              eng::Handle<PanelManager> outer) {
    eng::Animator* page = ui::Panel(canvas, "CSSelectPanel", false);
    eng::Transform* p = page->transform();
    ui::Label(p, "CSSelect_Title", "TOURNAMENT", {0, 360}, {520, 70}, 50, kGold);
    ui::Label(p, "CSSelect_Sub", "Eight players, one champion!", {0, 315}, {520, 36}, 26, kPale);
    auto* mgr = page->gameObject()->AddComponent<CSScenePageManager>();
    mgr->pageView = BuildVenueRow(p, "CSSelect_Row");
    // Looked up by name while the menu is being built, so the text must match the name the card is
    // registered under.
    mgr->defPage = eng::Resources::Load("Prefabs/VenueCard");
    mgr->dialogPrefab = eng::Resources::Load(kTextDialogTemplate);
    ui::AsBack(ui::Btn(p, "CSSelect_Back", "Back", "button_gray", {0, -420}, {240, 76},
                       [outer, mainPanel] {
                           if (!outer) return;
                           outer->ButtonClick();
                           outer->OpenPanel(mainPanel.get());
                       }));
    return page;
}

}  // namespace

// Needs a live main panel, which is used directly for the entry. The raw pointers become handles
// because the button callbacks run long after this call returns.
void BuildMenuTournament(eng::Transform* canvas, eng::Animator* mainPanel,
                         PanelManager* panelManager) {
    eng::Handle<PanelManager> outer = panelManager;
    eng::Handle<eng::Animator> venuePage = BuildVenuePage(canvas, mainPanel, outer);

    // The tournament page: a panel of the menu with a panel switch of its own. The
    // switch sits on the page itself, ahead of CSPanelManager, so that it is ready
    // (enabled first) when CSPanelManager opens its first panel.
    eng::Animator* page = ui::Panel(canvas, "CS_Match", false);
    auto* inner = page->gameObject()->AddComponent<PanelManager>();
    eng::Animator* search = BuildSearch(page->transform(), inner, venuePage, outer);
    eng::Animator* bracket = BuildBracket(page->transform(), venuePage, outer);
    // Closes the loop left open by the build order: the search needs the bracket as its next
    // panel, and the bracket did not exist when the search was built.
    search->GetComponent<CSMatchStart>()->_matchPanel = bracket;
    auto* csm = page->gameObject()->AddComponent<CSPanelManager>();
    // The same inner manager the search was given, so both components switch panels through one
    // object.
    csm->_panelManager = inner;
    csm->_searchPanel = search;
    csm->_matchPanel = bracket;

    // A match returning with MenuType.CSMath reopens this page, and so the bracket.
    if (eng::GameObject* coreGo = eng::GameObject::Find("MenuSceneCore"))
        if (auto* core = coreGo->GetComponent<MenuSceneCore>()) core->_championshipsMenu = page;

    // Leads to the venue page rather than straight to the tournament page, so a venue can be
    // picked before the search.
    MainMenuLargeEntry(mainPanel->transform(), "Btn_Tournament", "Tournament", "button_purple",
                       MainSlot::Tournament, [outer, venuePage] {
                           if (!outer) return;
                           outer->ButtonClick();
                           outer->OpenPanel(venuePage.get());
                       });
}

}  // namespace swish
