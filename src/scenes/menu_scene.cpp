#include "scenes/menu_scene.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "scenes/economy_scene.h"
#include "scenes/game_scene.h"
#include "scenes/menu_missions.h"
#include "scenes/menu_social.h"
#include "scenes/menu_tournament.h"
#include "scenes/menu_wager.h"
#include "scenes/ui_kit.h"
#include "scenes/venue_cards.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "shell/menu_pages.h"
#include "shooting/ball_catalogue.h"
#include "state/global_data.h"

namespace swish {

using eng::Color;
using eng::Vec2;

eng::Button* MainMenuSmallEntry(eng::Transform* mainPanel, const std::string& name,
                                const std::string& caption, const std::string& sprite,
                                const std::string& icon, MainSlot slot,
                                std::function<void()> onClick) {
    eng::Button* b = ui::Btn(mainPanel, name, "", sprite, MainMenuSlot(slot), kMainSmallSize,
                             std::move(onClick));
    ui::Picture(b->transform(), name + "_Icon", icon, {0, 14}, {54, 54});
    ui::Label(b->transform(), name + "_Label", caption, {0, -30}, {kMainSmallSize.x - 8, 30}, 22);
    return b;
}

eng::Button* MainMenuLargeEntry(eng::Transform* mainPanel, const std::string& name,
                                const std::string& title, const std::string& sprite, MainSlot slot,
                                std::function<void()> onClick) {
    return ui::Btn(mainPanel, name, title, sprite, MainMenuSlot(slot), kMainLargeSize,
                   std::move(onClick));
}

namespace {

// The player's name in the menu's corner, changed at once when the native side names the player.
class PlayerNameLabel : public eng::Component {
public:
    void OnEnable() override {
        Show();
        Listen(GameSDKManager::EventUserName, [this] { Show(); });
    }

private:
    void Show() {
        auto* text = GetComponent<eng::Text>();
        PlayerInfo* p = GlobalData::share ? GlobalData::share->Player() : nullptr;
        if (text && p) text->text = p->name;
    }
};

using ui::kGold;

// A page: a framed panel with a title and a back button to the main panel.
eng::Animator* Page(eng::Transform* canvas, const std::string& name, const std::string& title,
                    eng::Handle<PanelManager> mgr, eng::Handle<eng::Animator>* mainPanel) {
    eng::Animator* a = ui::Panel(canvas, name, false);
    // Kept clear of the bottom edge, where the banner ad shows on every screen shape.
    ui::Frame(a->transform(), name + "_Frame", {0, 15}, {580, 810});
    ui::Label(a->transform(), name + "_Title", title, {0, 365}, {520, 70}, 50, kGold);
    ui::AsBack(ui::Btn(a->transform(), name + "_Back", "Back", "button_gray", {0, -340}, {240, 76},
                       [mgr, mainPanel] {
                           if (!mgr) return;
                           mgr->ButtonClick();
                           mgr->OpenPanel(mainPanel->get());
                       }));
    return a;
}

// BuildMenu overwrites this on every build, before it makes the pages whose back buttons read it.
// It must not become a local of BuildMenu, since those buttons keep its address.
eng::Handle<eng::Animator> g_main;  // the main panel of the menu scene being shown

}  // namespace

eng::Vec2 MainMenuSlot(MainSlot slot) {
    // Large entries: one column; small entries: two rows of four.
    switch (slot) {
        // The lowest row ends 100 units above the bottom of the design height, clear of the
        // banner ad on every screen shape.
        case MainSlot::SinglePlayer:
            return {0, 195};
        case MainSlot::WagerMatch:
            return {0, 97};
        case MainSlot::Tournament:
            return {0, -1};
        case MainSlot::Missions:
            return {0, -99};
        case MainSlot::BallStore:
            return {-225, -215};
        case MainSlot::Shop:
            return {-75, -215};
        case MainSlot::RewardCenter:
            return {75, -215};
        case MainSlot::Settings:
            return {225, -215};
        case MainSlot::Leaderboard:
            return {-225, -330};
        case MainSlot::Facebook:
            return {-75, -330};
        case MainSlot::Google:
            return {75, -330};
        case MainSlot::FreeAim:
            return {225, -330};
    }
    return {0, 0};
}

namespace {

void BuildMenu() {
    eng::Transform* canvas = ui::RootCanvas()->transform();

    // Backdrop: a dark arena with the title.
    auto* bg = ui::Fill(canvas, "Backdrop")->AddComponent<eng::Image>();
    bg->color = {0.07f, 0.09f, 0.2f, 1};
    bg->raycastTarget = false;
    ui::Picture(canvas, "BackdropGlow", "glow", {0, 200}, {900, 900}, {0.25f, 0.35f, 0.9f, 0.35f});

    auto* mgrGo = eng::GameObject::Create("MenuManager", canvas);
    mgrGo->AddComponent<eng::RectTransform>();
    auto* mgr = mgrGo->AddComponent<PanelManager>();
    eng::Handle<PanelManager> hm = mgr;

    auto* core = eng::GameObject::Create("MenuSceneCore")->AddComponent<MenuSceneCore>();
    core->_menuManager = mgr;
    eng::Handle<MenuSceneCore> hc = core;

    // Main panel.
    eng::Animator* main = ui::Panel(canvas, "MainMenuPanel", false);
    g_main = main;
    core->_mainMenu = main;
    eng::Transform* mt = main->transform();
    ui::Picture(mt, "Logo", "icon_ball", {0, -20}, {105, 105}, Color::White(), {0.5f, 1.f});
    ui::Label(mt, "Title", "SWISH", {0, -128}, {560, 100}, 84, kGold, {0.5f, 1.f});

    // Single-player page: the six modes with their best scores.
    eng::Animator* single = Page(canvas, "SinglePlayerPanel", "SINGLE PLAYER", hm, &g_main);
    auto* page = single->gameObject()->AddComponent<SinglePlayerPage>();
    page->records.resize(6);
    eng::Handle<SinglePlayerPage> hp = page;
    struct ModeButton {
        SingleType type;
        const char* name;
        const char* label;
        const char* sprite;
    } modes[] = {{SingleType::CHALLENGE, "Btn_Mode_Challenge", "Challenge", "button_cyan"},
                 {SingleType::ARCADE, "Btn_Mode_Arcade", "Arcade", "button_orange"},
                 {SingleType::FREE_THROW, "Btn_Mode_FreeThrow", "Free Throw", "button_green"},
                 {SingleType::NOT_MISS, "Btn_Mode_NotMiss", "Not Miss", "button_red"},
                 {SingleType::TIME_ATTACK, "Btn_Mode_TimeAttack", "Time Attack", "button_blue"},
                 {SingleType::THREE_POINT, "Btn_Mode_ThreePoint", "Three Point", "button_purple"}};
    // Six rows clear of the page's Back button below them.
    float y = 255;
    for (const ModeButton& m : modes) {
        int type = static_cast<int>(m.type);
        eng::Button* b = ui::Once(
            ui::Btn(single->transform(), m.name, "", m.sprite, {0, y}, {460, 90}, [hp, hm, type] {
                if (hm) hm->ButtonClick();
                if (hp) hp->GotoScene(type);
            }));
        auto* l = ui::Label(b->transform(), std::string(m.name) + "_Label", m.label, {-60, 0},
                            {300, 60}, 40);
        l->alignment = eng::Text::Align::Left;
        ui::Picture(b->transform(), std::string(m.name) + "_Star", "icon_trophy", {120, 0},
                    {44, 44});
        auto* rec = ui::Label(b->transform(), std::string("Record_") + m.label, "0", {185, 0},
                              {90, 50}, 34, kGold);
        page->records[static_cast<size_t>(type)] = rec;
        y -= 100;
    }

    // Settings: music and sound switches.
    eng::Animator* settings = Page(canvas, "SettingsPanel", "SETTINGS", hm, &g_main);
    auto* sp = settings->gameObject()->AddComponent<SettingPanel>();
    eng::Handle<SettingPanel> hs = sp;
    auto sw = [&](const char* name, const char* label, const char* icon, float yy) {
        ui::Picture(settings->transform(), std::string(name) + "_Icon", icon, {-200, yy}, {70, 70});
        ui::Label(settings->transform(), std::string(name) + "_Label", label, {-40, yy}, {220, 60},
                  40);
        eng::Image* track = ui::Picture(settings->transform(), name, "pill", {170, yy}, {140, 60},
                                        {0.2f, 0.25f, 0.4f, 1});
        track->raycastTarget = true;
        eng::Image* fill = ui::Picture(track->transform(), std::string(name) + "_Fill", "pill",
                                       {0, 0}, {140, 60}, {0.3f, 0.85f, 0.4f, 1});
        fill->type = eng::Image::Type::Filled;
        // The knob rides over the track; a tap anywhere on the switch flips it.
        eng::Image* knob = ui::Picture(track->transform(), std::string(name) + "_Knob", "circle",
                                       {0, 0}, {54, 54});
        auto* s = track->gameObject()->AddComponent<eng::Slider>();
        s->wholeNumbers = true;
        s->flipOnTap = true;
        s->fill = fill;
        s->handleRect = knob->GetComponent<eng::RectTransform>();
        s->SetValueWithoutNotify(s->value());
        return s;
    };
    sp->_musicBar = sw("Slider_Music", "Music", "icon_music_on", 240);
    sp->_audioBar = sw("Slider_Sound", "Sound", "icon_sound_on", 135);
    // The miss explainer: a line after each miss that says what was off.
    ui::Label(settings->transform(), "ShotTipsTitle", "Shot tips", {0, 40}, {400, 50}, 34, kGold);
    sp->_practiceTipsBar = sw("Slider_TipsPractice", "Practice", "icon_info", -50);
    sp->_gameTipsBar = sw("Slider_TipsGames", "Games", "icon_info", -140);
    sp->_practiceTipsBar->onValueChanged
        .Subscribe([hs](float v) {
            if (hs) hs->TipsSetting(true, v);
        })
        .Detach();
    sp->_gameTipsBar->onValueChanged
        .Subscribe([hs](float v) {
            if (hs) hs->TipsSetting(false, v);
        })
        .Detach();
    // A buzz with each goal, where the device has a motor (a phone's browser).
    sp->_vibrationBar = sw("Slider_Vibration", "Vibration", "icon_heart", -240);
    sp->_vibrationBar->onValueChanged
        .Subscribe([hs](float v) {
            if (hs) hs->VibrationSetting(v);
        })
        .Detach();
    sp->_musicBar->onValueChanged
        .Subscribe([hs](float v) {
            if (hs) hs->MusicSetting(v);
        })
        .Detach();
    sp->_audioBar->onValueChanged
        .Subscribe([hs](float v) {
            if (hs) hs->AudioSetting(v);
        })
        .Detach();

    // The main panel's layout: a column of large entries (matches) and rows of
    // small entries (stores, social, settings). Every entry has a fixed slot so
    // the panel stays tidy as features arrive; see MainMenuSlot.
    eng::Handle<eng::Animator> hsingle = single, hsettings = settings;
    MainMenuLargeEntry(mt, "Btn_SinglePlayer", "Single Player", "button_orange",
                       MainSlot::SinglePlayer, [hm, hsingle] {
                           if (!hm) return;
                           hm->ButtonClick();
                           hm->OpenPanel(hsingle.get());
                       });
    MainMenuSmallEntry(mt, "Btn_Leaderboard", "Ranks", "button_blue", "icon_trophy",
                       MainSlot::Leaderboard, [hm, hc] {
                           if (hm) hm->ButtonClick();
                           if (hc) hc->gPlusRank();
                       });
    MainMenuSmallEntry(mt, "Btn_Settings", "Settings", "button_green", "icon_settings",
                       MainSlot::Settings, [hm, hsettings] {
                           if (!hm) return;
                           hm->ButtonClick();
                           hm->OpenPanel(hsettings.get());
                       });
    BuildMenuTournament(canvas, main, mgr);
    BuildMenuSocial(canvas, mt, hm);
    core->_missionsMenu = BuildMenuMissions(canvas, main, hm);
    BuildMenuWager(canvas, main, mgr);
    // Bottom left, just above the banner ad's strip (the money bar holds the top).
    auto* name = ui::Label(canvas, "PlayerName", "", {24, 90}, {400, 40}, 26, {0.75f, 0.82f, 1, 1},
                           {0.f, 0.f});
    name->alignment = eng::Text::Align::Left;
    name->gameObject()->AddComponent<PlayerNameLabel>();
    BuildMenuEconomy(canvas, mt, mgr);
}

}  // namespace

// The loading screen: a ball and the percentage counting up.
namespace {
// Turns a picture steadily, on real time (the loading screen runs whatever the time scale).
class Spin : public eng::Component {
public:
    float degreesPerSecond = -140.f;
    void Update() override {
        angle_ += degreesPerSecond * eng::Time::unscaledDeltaTime;
        transform()->setLocalEulerAngles(eng::Vec3(0.f, 0.f, angle_));
    }

private:
    float angle_ = 0.f;
};

// Fills the loading bar as the counter runs.
class LoadingBar : public eng::Component {
public:
    eng::Handle<LoadingScene> loading;
    eng::Handle<eng::Image> fill;
    void LateUpdate() override {
        if (loading && fill) fill->fillAmount = static_cast<float>(loading->_nowprocess) / 100.f;
    }
};

// The venue that the loading screen leads to: "S3" -> 3, 0 when it is not a venue.
int NextVenue() {
    if (!GameSceneManager::share) return 0;
    const std::string& s = GameSceneManager::share->NextScene;
    if (s.size() != 2 || s[0] != 'S' || s[1] < '1' || s[1] > '5') return 0;
    return s[1] - '0';
}
}  // namespace

void BuildLoading() {
    eng::Transform* canvas = ui::RootCanvas()->transform();
    auto* bg = canvas->gameObject()->AddComponent<eng::Image>();
    bg->color = {0.05f, 0.07f, 0.16f, 1};
    const int venue = NextVenue();
    const Color accent = venue ? VenueAccent(venue) : Color{0.25f, 0.35f, 0.9f, 1};
    // The venue's colour glowing behind the ball, and a band of it across the screen.
    ui::Picture(canvas, "LoadingGlow", "glow", {0, 60}, {820, 820},
                {accent.r, accent.g, accent.b, 0.45f});
    ui::Picture(canvas, "LoadingBand", "pill", {0, -150}, {560, 86}, {0.02f, 0.03f, 0.08f, 0.6f});

    ui::Label(canvas, "LoadingTitle", "NEXT UP", {0, 300}, {500, 40}, 28, {0.7f, 0.78f, 1, 1});
    eng::Text* name = ui::Label(canvas, "LoadingVenue", venue ? VenueName(venue - 1) : "Swish",
                                {0, 245}, {600, 70}, 52, {1, 0.85f, 0.25f, 1});
    name->outline = ui::kTextOutline;

    // The ball the player plays with, turning as if it were thrown.
    eng::Sprite ball{"icon_ball", 180, 180};
    EnsureBallCatalogue();
    if (GlobalData::share)
        if (const BallProfile* b = Ball::GetProfile(GlobalData::share->UsingBall());
            b && !b->imageSprite.name.empty())
            ball = b->imageSprite;
    eng::Image* pic = ui::Picture(canvas, "LoadingBall", ball.name, {0, 40}, {190, 190});
    pic->gameObject()->AddComponent<Spin>();

    eng::Image* barBg = ui::Picture(canvas, "LoadingBarBg", "bar_bg", {0, -150}, {440, 34});
    eng::Image* fill =
        ui::Picture(barBg->transform(), "LoadingBarFill", "bar_fill", {0, 0}, {430, 24}, accent);
    fill->type = eng::Image::Type::Filled;
    fill->fillMethod = eng::Image::FillMethod::Horizontal;
    fill->fillAmount = 0.f;
    eng::Text* text = ui::Label(canvas, "LoadingText", "0%", {0, -205}, {400, 50}, 34);
    ui::Label(canvas, "LoadingHint", "Swipe up through the ball to shoot", {0, -330}, {600, 40}, 24,
              {0.75f, 0.8f, 0.95f, 1});

    auto* loading = eng::GameObject::Create("Loading")->AddComponent<LoadingScene>();
    loading->processText = text;
    auto* bar = canvas->gameObject()->AddComponent<LoadingBar>();
    bar->loading = loading;
    bar->fill = fill;
}

void RegisterMenuScene() {
    eng::SceneManager::Register("MenuScene", BuildMenu);
}

void RegisterLoadingScene() {
    eng::SceneManager::Register("LoadingScene", BuildLoading);
}

}  // namespace swish
