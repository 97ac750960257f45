/*
 * Builds the two-faced venue card and the paged row such cards sit in. BuildVenueCard lays out
 * both faces and hands their images and texts to the card's ScenePage; it is registered as a
 * template, so the row itself starts without cards. VenueCardName and PageDots both poll every
 * frame: the one reads the card's index, the other the PageView's page. VenueCount() sizes the
 * sprite lists and the dots, while names come from Venues(). Click handlers capture handles by
 * value and test them before use.
 */
#include "scenes/venue_cards.h"

#include "platform/core/scene.h"
#include "scenes/ui_kit.h"
#include "services/scene_page.h"
#include "state/global_data.h"
#include "state/types.h"
#include "state/venues.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

using ui::kGold;
// Indexed by venue in BuildVenueCard. The array is sized by kMaxVenues, so raising that limit
// without adding colours leaves null entries, which must not reach the string concatenation there.
const char* kVenueColors[kMaxVenues] = {"orange", "blue", "green", "purple", "red"};

// Writes the card's venue name once the card knows its venue.
class VenueCardName : public eng::Component {
public:
    eng::Handle<eng::Text> text;
    void Update() override {
        auto* page = GetComponent<ScenePage>();
        if (!page || !text) return;
        // The assignment inside the call records the index and passes it on, so the text is
        // written only when the index has changed.
        if (shown_ != page->_index) text->text = VenueName(shown_ = page->_index);
    }

private:
    // Matches an _index of -1, so a card with that index keeps its blank label.
    int shown_ = -1;
};

// One dot per page; the current one lit.
class PageDots : public eng::Component {
public:
    eng::Handle<eng::PageView> view;
    // In page order: dot i stands for page i.
    std::vector<eng::Handle<eng::Image>> dots;
    void Update() override {
        if (!view) return;
        for (int i = 0; i < static_cast<int>(dots.size()); ++i) {
            if (!dots[static_cast<size_t>(i)]) continue;
            // Dots are made per venue, but the view may hold fewer pages: with 5 dots and 3 pages,
            // dots 3 and 4 are switched off.
            dots[static_cast<size_t>(i)]->gameObject()->SetActive(i < view->pageCount());
            dots[static_cast<size_t>(i)]->color =
                i == view->currentPage() ? kGold : Color{1, 1, 1, 0.35f};
        }
    }
};

// A face's picture stretched over the face, so that it narrows with it as the card turns.
eng::Image* Stretch(eng::Image* img) {
    auto* rt = img->GetComponent<eng::RectTransform>();
    // The anchors span the whole parent, so the fixed 440 x 560 given to ui::Picture is cleared
    // below; otherwise the picture would not follow the face's width.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, 0};
    return img;
}

// Returns its argument so that it can wrap a label being assigned. It keeps amounts next to their
// coin whatever their length: the fee's box is 150 wide around x = 128, so its text starts at 53,
// just right of the coin's edge at 42.
eng::Text* Left(eng::Text* t) {
    t->alignment = eng::Text::Align::Left;
    return t;
}

eng::GameObject* BuildVenueCard() {
    eng::GameObject* card = eng::GameObject::Create("VenueCard");
    ui::Rect(card, {0, 0}, {440, 560});
    auto* hit = card->AddComponent<eng::Image>();
    hit->color = {0, 0, 0, 0.01f};  // takes the taps of the whole card
    auto* button = card->AddComponent<eng::Button>();
    auto* page = card->AddComponent<ScenePage>();
    eng::Handle<ScenePage> hp = page;
    button->onClick
        .Subscribe([hp] {
            if (hp) hp->OnPointerClick();
        })
        .Detach();
    eng::Transform* t = card->transform();
    // The three lists run in parallel, one entry per venue. VenueCount() has to lie between 1 and
    // kMaxVenues: the front image below reads entry 0, and kVenueColors has no entry beyond the
    // limit.
    for (int i = 0; i < VenueCount(); ++i) {
        page->_frontSprites.push_back({std::string("rounded_") + kVenueColors[i], 440, 560});
        page->_backSprites.push_back({"rounded_navy", 440, 560});
        page->_titleSprites.push_back({"icon_ball", 90, 90});
    }

    // Front: the venue, what it costs, what it pays, who is playing.
    eng::GameObject* front = ui::Node(t, "Front", {0, 0}, {440, 560});
    eng::Transform* f = front->transform();
    page->_frontSide = front;
    page->_frontImage =
        Stretch(ui::Picture(f, "FrontImage", page->_frontSprites[0].name, {0, 0}, {440, 560}));
    ui::Picture(f, "FrontShade", "rounded", {0, -110}, {400, 300}, {0, 0, 0, 0.35f});
    page->_titleImage = ui::Picture(f, "TitleImage", "icon_ball", {0, 190}, {90, 90});
    auto* name = ui::Label(f, "VenueName", "", {0, 110}, {420, 56}, 42);
    // Sits on the card's root, not on the label, because it looks for the ScenePage on its own
    // object.
    card->AddComponent<VenueCardName>()->text = name;
    ui::Label(f, "FeeLabel", "ENTRY", {-110, 0}, {160, 40}, 28, {0.85f, 0.9f, 1, 1});
    page->_moneyImage1 = ui::Picture(f, "FeeCoin", "icon_coin", {20, 0}, {44, 44});
    page->_payText = Left(ui::Label(f, "FeeText", "0", {128, 0}, {150, 48}, 36, kGold));
    ui::Label(f, "PrizeLabel", "WIN", {-110, -70}, {160, 40}, 28, {0.85f, 0.9f, 1, 1});
    page->_moneyImage2 = ui::Picture(f, "PrizeCoin", "icon_coin", {20, -70}, {44, 44});
    page->_moneyCountText = Left(ui::Label(f, "PrizeText", "0", {128, -70}, {150, 48}, 36, kGold));
    ui::Picture(f, "OnlineIcon", "icon_user", {-150, -160}, {40, 40});
    page->_onlineText = Left(ui::Label(f, "OnlineText", "0", {-60, -160}, {130, 40}, 28));
    Left(ui::Label(f, "OnlineLabel", "online", {75, -160}, {140, 40}, 26, {0.85f, 0.9f, 1, 1}));
    ui::Label(f, "TapHint", "Tap to play", {0, -230}, {400, 40}, 26, {1, 1, 1, 0.8f});
    // The info button asks for the back face directly, whereas the card's own button leaves the
    // decision to OnPointerClick.
    eng::Button* info = ui::Btn(f, "Btn_CardInfo", "", "button_blue", {170, 230}, {64, 64}, [hp] {
        if (hp) hp->TurnToBack();
    });
    ui::Picture(info->transform(), "Btn_CardInfo_Icon", "icon_info", {0, 0}, {40, 40});

    // Back: the rules of the venue.
    eng::GameObject* back = ui::Node(t, "Back", {0, 0}, {440, 560});
    eng::Transform* b = back->transform();
    page->_backSide = back;
    page->_backImage = Stretch(ui::Picture(b, "BackImage", "rounded_navy", {0, 0}, {440, 560}));
    ui::Label(b, "BackTitle", "HOW TO WIN", {0, 200}, {400, 50}, 38, kGold);
    page->_backDescText = ui::Label(b, "BackDesc", "", {0, 80}, {380, 160}, 30);
    ui::Label(b, "BackPrizeLabel", "PRIZE", {0, -40}, {300, 40}, 28, {0.85f, 0.9f, 1, 1});
    ui::Picture(b, "BackPrizeCoin", "icon_coin", {-60, -100}, {48, 48});
    page->_backPrizeText =
        Left(ui::Label(b, "BackPrizeText", "0", {52, -100}, {160, 52}, 40, kGold));
    ui::Label(b, "BackHint", "Tap to turn back", {0, -230}, {400, 40}, 26, {1, 1, 1, 0.8f});
    // A turned card is the topmost thing the back key closes: it turns to its front.
    back->AddComponent<eng::Layer>()->onBack = [hp] {
        if (hp) hp->TurnToFront();
        return true;
    };
    // The front shows first. The Layer sits on the back object itself, so it is inactive too until
    // the card is turned.
    back->SetActive(false);
    return card;
}

}  // namespace

// An index outside the list still gives a readable name, counted from 1: with 5 entries, index 7
// gives "Venue 8".
std::string VenueName(int index) {
    const std::vector<VenueEntry>& all = Venues();
    if (index >= 0 && static_cast<size_t>(index) < all.size())
        return all[static_cast<size_t>(index)].name;
    return "Venue " + std::to_string(index + 1);
}

void RegisterVenueCardTemplate() {
    // Passes the builder, not a finished card, so VenueCount() and the sprite lists are evaluated
    // when the builder runs.
    eng::Resources::Register("Prefabs/VenueCard", BuildVenueCard);
}

eng::PageView* BuildVenueRow(eng::Transform* page, const std::string& name) {
    eng::GameObject* row = ui::Node(page, name, {0, -30}, {640, 580});
    auto* view = row->AddComponent<eng::PageView>();
    // Cards are 440 wide, which leaves 40 between neighbours. The next card starts at x = 260
    // while the row reaches to 320, so its edge lies within the row, under the arrow at 285.
    view->pageSpacing = 480.f;
    auto* dots = ui::Node(page, name + "_Dots", {0, -345}, {200, 24})->AddComponent<PageDots>();
    dots->view = view;
    const int venues = VenueCount();
    // Dots stand 30 apart and centred: 5 venues give x = -60, -30, 0, 30 and 60, a single venue
    // gives 0.
    for (int i = 0; i < venues; ++i)
        dots->dots.push_back(ui::Picture(
            dots->transform(), name + "_Dot" + std::to_string(i), "circle",
            {-15.f * static_cast<float>(venues - 1) + 30.f * static_cast<float>(i), 0}, {16, 16}));
    eng::Handle<eng::PageView> hv = view;
    eng::Button* prev =
        ui::Btn(page, "Btn_PagePrev", "", "button_gray", {-285, -30}, {56, 110}, [hv] {
            // The current page is read at the click, so the arrow steps from wherever the row is
            // by then.
            if (hv) hv->GoToPage(hv->currentPage() - 1);
        });
    ui::Picture(prev->transform(), "Btn_PagePrev_Icon", "icon_arrow_left", {0, 0}, {36, 36});
    eng::Button* next =
        ui::Btn(page, "Btn_PageNext", "", "button_gray", {285, -30}, {56, 110}, [hv] {
            if (hv) hv->GoToPage(hv->currentPage() + 1);
        });
    ui::Picture(next->transform(), "Btn_PageNext_Icon", "icon_arrow", {0, 0}, {36, 36});
    return view;
}

}  // namespace swish
