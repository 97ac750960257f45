#include "scenes/tutorial_scene.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/assets.h"
#include "platform/services/automation.h"
#include "platform/services/config_reader.h"
#include "platform/store/store.h"
#include "rules/controller_creator.h"
#include "rules/energy_bar.h"
#include "scenes/game_scene.h"
#include "scenes/swipe_bot.h"
#include "scenes/ui_kit.h"
#include "services/dialogs.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "shell/menu_pages.h"
#include "shooting/effects.h"
#include "shooting/player_shooter.h"
#include "shooting/shoot_base.h"
#include "state/global_data.h"
#include "state/venues.h"
#include "versus/new_guide_controller.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

const Color kGold{1.f, 0.85f, 0.25f, 1.f};
// Ball icons not yet earned.
const Color kIconDim{0.35f, 0.35f, 0.4f, 0.7f};

// ---- scene values -------------------------------------------------------------------------

TutorialConfig LoadConfig() {
    // A load that gives null yields the built-in values whole, whereas a file that parses keeps
    // its good entries and falls back just for the bad ones, each of which is logged.
    std::string err;
    nlohmann::json j = eng::Assets::Load("tutorial.json", &err);
    if (j.is_null()) return TutorialConfig{};
    std::string bad;
    TutorialConfig c = ParseTutorialConfig(j, &bad);
    if (!bad.empty()) eng::Log::Error(bad);
    return c;
}

// ---- the screens of the scene being played ------------------------------------------------------

struct TutorialScreens {
    // Filled by the Build functions below and read by BuildController. Handles are kept here
    // because the widgets are made before the controller that uses them.
    eng::Handle<PanelManager> panelManager;
    eng::Handle<eng::Animator> tipPanel, rewardDialog;
    eng::Handle<eng::Text> guideText, tipText, coinText, cashText, score;
    eng::Handle<eng::Image> finger;
    eng::Handle<eng::GameObject> ballPanel, bonusActiveTip, bonusGetTip;
    std::vector<eng::Handle<eng::Image>> ballImages;
    eng::Handle<EnergyBar> energy;
    eng::Handle<PlusScoreText> popup;
} g_screens;

NewGuideController* Guide() {
    return dynamic_cast<NewGuideController*>(GameController::share.get());
}

void BuildHud(eng::Transform* canvas) {
    eng::GameObject* hud = ui::Fill(canvas, "TutorialHud");
    eng::Transform* h = hud->transform();
    ui::Picture(h, "TopBar", "panel", {0, 0}, {640, 150}, {0.05f, 0.08f, 0.2f, 0.78f}, {0.5f, 1.f});
    g_screens.score =
        ui::Label(h, "ScoreText", "0", {0, -52}, {300, 70}, 58, Color::White(), {0.5f, 1.f});

    g_screens.energy = BuildEnergyBar(h);

    // The points popup: rises and fades, then switches itself off.
    g_screens.popup = BuildPointsPopup(h);
    BuildMissPopup(h);

    BonusTips tips = BuildBonusTips(h, -400);
    // The backboard step says how long a swipe banks it in.
    if (auto* line = tips.active->GetComponent<eng::Text>()) {
        line->text = "Bank it in: swipe a little longer than for a swish, about 2/5 of the screen";
        if (auto* rt = line->GetComponent<eng::RectTransform>()) rt->sizeDelta = {600, 70};
    }
    g_screens.bonusActiveTip = tips.active;
    g_screens.bonusGetTip = tips.got;
}

// A drawn hand pointing up, its index fingertip at the parent's centre: skin-
// coloured pieces with a darker outline so that it reads over the court and the ball.
void BuildPointingHand(eng::Transform* tip) {
    const Color skin{0.96f, 0.78f, 0.64f, 1}, edge{0.45f, 0.28f, 0.2f, 1};
    struct Piece {
        const char* name;
        const char* sprite;
        Vec2 pos, size;
    };
    // From the fingertip down: the index finger, the curled fingers, the palm, the thumb, the cuff.
    const Piece pieces[] = {
        {"HandIndex", "rounded", {0, -34}, {30, 84}},
        {"HandKnuckles", "rounded", {14, -92}, {64, 46}},
        {"HandPalm", "rounded", {6, -128}, {78, 74}},
        {"HandThumb", "rounded", {-34, -118}, {28, 60}},
        {"HandCuff", "rounded", {6, -176}, {70, 30}},
    };
    for (const Piece& p : pieces) {
        ui::Picture(tip, std::string(p.name) + "Edge", p.sprite, p.pos, p.size + Vec2(6, 6), edge);
    }
    for (const Piece& p : pieces) {
        bool cuff = std::string(p.name) == "HandCuff";
        ui::Picture(tip, p.name, p.sprite, p.pos, p.size,
                    cuff ? Color{0.15f, 0.35f, 0.8f, 1} : skin);
    }
}

void BuildTipPanel(eng::Transform* canvas) {
    // The guide panel has no backdrop: the court stays in view and swipes reach the ball.
    eng::Animator* tip = ui::Panel(canvas, "TipPanel", false);
    g_screens.tipPanel = tip;
    eng::Transform* t = tip->transform();

    // The guide layer: the whole screen is one button, drawn under everything else here.
    eng::GameObject* layer = ui::Fill(t, "Btn_GuideLayer");
    layer->AddComponent<eng::Button>()
        ->onClick
        .Subscribe([] {
            if (NewGuideController* g = Guide()) g->GuideLayerClick();
        })
        .Detach();

    eng::Image* box = ui::Picture(t, "GuideBox", "panel", {0, -250}, {600, 130},
                                  {0.05f, 0.08f, 0.2f, 0.82f}, {0.5f, 1.f});
    g_screens.guideText = ui::Label(box->transform(), "GuideText", "", {0, 0}, {560, 120}, 32);
    // Over the court, clear of the hoop and well above the ball at the bottom of the picture.
    g_screens.tipText = ui::Label(t, "TipText", "Tap the screen to continue", {0, 230}, {560, 50},
                                  30, kGold, {0.5f, 0.f});
    g_screens.tipText->outline = ui::kTextOutline;
    g_screens.tipText->gameObject()->SetActive(false);

    // The hand that shows the swipe: its fingertip starts on the ball, low in the
    // picture, and rises through it with the arrow pointing the way.
    eng::Image* finger =
        ui::Picture(t, "Finger", "circle", {0, 0}, {46, 46}, {1, 1, 1, 0.55f}, {0.5f, 0.1f});
    BuildPointingHand(finger->transform());
    ui::Picture(finger->transform(), "FingerArrow", "icon_arrow_up", {0, 110}, {60, 60},
                {1, 1, 1, 0.9f});
    finger->gameObject()->SetActive(false);
    g_screens.finger = finger;

    eng::GameObject* balls = ui::Node(t, "BallPanel", {0, -250}, {360, 110}, {0.5f, 1.f});
    g_screens.ballImages.clear();
    for (int i = 0; i < 3; ++i)
        g_screens.ballImages.push_back(
            ui::Picture(balls->transform(), "BallIcon" + std::to_string(i), "icon_ball",
                        {-110.f + 110.f * static_cast<float>(i), 0}, {90, 90}, kIconDim));
    balls->SetActive(false);
    g_screens.ballPanel = balls;

    auto* home = ui::Once(ui::Btn(t, "Btn_Home", "", "button_blue", {20, -20}, {80, 80},
                                  [] {
                                      if (NewGuideController* g = Guide()) g->HomeButtonCallback();
                                  },
                                  {0.f, 1.f}));
    ui::Picture(home->transform(), "Btn_Home_Icon", "icon_home", {0, 0}, {48, 48});
    ui::Btn(t, "Btn_Skip", "Skip", "button_gray", {-20, -20}, {140, 80},
            [] {
                if (NewGuideController* g = Guide()) g->SkipButtonCallback();
            },
            {1.f, 1.f});
}

void BuildRewardDialog(eng::Transform* canvas) {
    eng::Animator* reward = ui::Panel(canvas, "RewardDialog", true);
    g_screens.rewardDialog = reward;
    eng::Transform* r = reward->transform();
    ui::Frame(r, "RewardFrame", {0, 0}, {520, 520});
    ui::Label(r, "RewardTitle", "New Guide Bonus", {0, 190}, {460, 60}, 44, kGold);
    ui::Picture(r, "RewardCoinIcon", "icon_coin", {-70, 70}, {64, 64});
    g_screens.coinText = ui::Label(r, "CoinText", "0", {50, 70}, {200, 60}, 44, kGold);
    ui::Picture(r, "RewardCashIcon", "icon_cash", {-70, -30}, {64, 64});
    g_screens.cashText =
        ui::Label(r, "CashText", "0", {50, -30}, {200, 60}, 44, {0.55f, 1.f, 0.6f, 1});
    ui::Once(ui::Btn(r, "Btn_RewardHome", "Collect", "button_green", {0, -170}, {280, 90}, [] {
        if (NewGuideController* g = Guide()) g->HomeButtonCallback();
    }));
}

// Joins the handles in g_screens with the checked settings. It must run after BuildTutorialScene,
// because the handles are copied as they stand and are not refreshed if the screens are rebuilt.
eng::GameObject* BuildController() {
    const TutorialConfig& cfg = TutorialSettings();
    eng::GameObject* go = eng::GameObject::Create("NewGuideController");
    auto* c = go->AddComponent<NewGuideController>();
    c->_player.scoreText = g_screens.score;
    c->_player.energyBar = g_screens.energy;
    c->_plusScoreText = g_screens.popup;
    c->_energyIncreaseAmp = cfg.energyIncreaseAmp;
    c->_fixPoint = cfg.fixPoint;
    c->_panelManager = g_screens.panelManager;
    c->_tipPanel = g_screens.tipPanel;
    c->_rewardDialog = g_screens.rewardDialog;
    c->_guideText = g_screens.guideText;
    c->_tipText = g_screens.tipText;
    c->_finger = g_screens.finger;
    c->_ballPanel = g_screens.ballPanel;
    c->_ballImages = g_screens.ballImages;
    c->_coinText = g_screens.coinText;
    c->_cashText = g_screens.cashText;
    // This template has to be registered first, which RegisterTutorialTemplates takes care of.
    c->_confirmDialog = eng::Resources::Load(kConfirmDialogTemplate);
    c->_coinBonus = cfg.coinBonus;
    c->_cashBonus = cfg.cashBonus;
    c->_typeSeconds = cfg.typeSeconds;
    c->_fingerSeconds = cfg.fingerSeconds;
    c->_bonusActiveTip = g_screens.bonusActiveTip;
    c->_bonusGetTip = g_screens.bonusGetTip;
    return go;
}

// ---- the bot ----------------------------------------------------------------------------------

// How long a swipe of each throwing step is, in screen heights: the
// demonstration must reach 30 % of the screen; the bank shot of the bonus step
// is the swipe bot's own (it plays an offered bonus off the board).
float SwipeLengthFor(int step) {
    return step == 2 ? 0.36f : 0.3f;
}

bool Throws(int step) {
    return step == 2 || step == 3 || step == 5 || step == 7;
}

// Plays the tutorial through the ordinary input path: taps the guide layer when
// a tap is asked for, swipes through the SwipeBot in the throwing steps, taps
// the reward dialog's button, and ends the run once the menu is shown.
class TutorialBot : public eng::Component {
public:
    eng::Handle<SwipeBot> swiper;
    // Set once the reward button is about to be pressed; from then on Update just waits for the
    // menu.
    bool wentHome = false;
    // Latches after the summary is printed, so that it is printed once.
    bool reported = false;
    int shots = 0;
    nlohmann::ordered_json summary;

    void OnEnable() override {
        // Counts balls from the shoot event and not from SwipeBot::swipes, so the summary tells of
        // throws that took place, not of gestures made.
        Listen(ShootBase::EventShoot, [this](ShootBase*) { ++shots; });
    }

    void Update() override {
        if (reported) return;
        if (wentHome) {
            eng::Scene* s = eng::SceneManager::GetActiveScene();
            if (s && s->name() == "MenuScene") Report();
            return;
        }
        NewGuideController* g = Guide();
        if (!g) return;
        if (swiper) swiper->swipeLength = SwipeLengthFor(g->_step);
        if (g->_step == 8) {
            PressReward(g);
            return;
        }
        if (g->_tapEnable && !g->IsPause()) {
            wait_ += eng::Time::unscaledDeltaTime;
            if (wait_ < 0.4f) return;
            wait_ = 0.f;
            // A tap in the lower middle of the screen, on the guide layer and clear of the buttons.
            Tap({0.5f * static_cast<float>(eng::Screen::width),
                 0.4f * static_cast<float>(eng::Screen::height)});
            return;
        }
        wait_ = 0.f;
    }

private:
    float wait_ = 0.f;

    static void Tap(Vec2 screen) { eng::TapScreen(screen); }

    void PressReward(NewGuideController* g) {
        eng::GameObject* dialog = g->_rewardDialog ? g->_rewardDialog->gameObject() : nullptr;
        eng::Button* b = eng::FindButton("Btn_RewardHome");
        if (!dialog || !dialog->activeInHierarchy() || !b) return;
        wait_ += eng::Time::unscaledDeltaTime;
        if (wait_ < 0.6f) return;  // let the dialog come in
        const GamePlayer& p = g->_player;
        summary = nlohmann::ordered_json{};
        summary["mode"] = "tutorial";
        summary["step"] = g->_step;
        summary["shots"] = shots;
        summary["goals"] = p.Goals();
        summary["score"] = p.Score();
        summary["coin_bonus"] = g->_coinBonus;
        summary["cash_bonus"] = g->_cashBonus;
        summary["coins"] = GlobalData::share ? GlobalData::share->GetUserMoney(MoneyType::Coin) : 0;
        summary["cash"] = GlobalData::share ? GlobalData::share->GetUserMoney(MoneyType::Cash) : 0;
        summary["new_guide"] = eng::PlayerPrefs::GetInt("New_Guide", 1);
        wentHome = true;
        // Without a menu scene going home ends the run at once: say what happened first.
        if (!eng::SceneManager::Exists("MenuScene")) Report(false);
        eng::TapCentre(b->gameObject());
    }

    void Report(bool quit = true) {
        reported = true;
        eng::Autoplay::Report(summary.dump());
        if (quit) eng::AppControl::RequestQuit(0);
    }
};

// The SwipeBot's mayThrow test. It is false before the controller exists, during a pause and in
// steps without a throw. The bot asks just while waiting, so a swipe already begun is carried
// through.
bool ThrowingStep() {
    NewGuideController* g = Guide();
    return g && !g->IsPause() && Throws(g->_step);
}

}  // namespace

// ---- public -------------------------------------------------------------------------------------

TutorialConfig ParseTutorialConfig(const nlohmann::json& j, std::string* error) {
    TutorialConfig c;
    eng::ConfigReader r(j, "tutorial.json");
    r.Int("_coinBonus", c.coinBonus, 0, 1000000);
    r.Int("_cashBonus", c.cashBonus, 0, 1000000);
    r.Int("_energyIncreaseAmp", c.energyIncreaseAmp, 1, 100);
    r.FloatAbove("typeSeconds", c.typeSeconds, 0.f, 30.f);
    r.FloatAbove("fingerSeconds", c.fingerSeconds, 0.f, 30.f);
    // The shooters' range: nearer than 2 m or beyond 6.8 m is off the court's design.
    if (r.Has("_fixPoint")) ReadShootPoint(r, "_fixPoint", c.fixPoint, 90.f, 2.f, 6.8f);
    if (error) {
        // Every bad value, one a line, with what is used instead.
        error->clear();
        for (const std::string& e : r.Errors())
            *error += (error->empty() ? "" : "\n") + e + "; using the built-in value";
    }
    return c;
}

// Loads the file on the first call and keeps the result for the rest of the run, so later changes
// to the file have no effect and the reference stays valid.
const TutorialConfig& TutorialSettings() {
    static TutorialConfig c = LoadConfig();
    return c;
}

void BuildTutorialScene(ControllerCreator* creator) {
    g_screens = TutorialScreens{};
    if (creator) creator->_newGuideController = eng::Resources::Load("Prefabs/NewGuideController");
    const GameScene& gs = CurrentGameScene();
    if (!gs.canvas) return;
    eng::Transform* canvas = gs.canvas->transform();
    auto* mgr =
        eng::GameObject::Create("TutorialMenuManager", canvas)->AddComponent<PanelManager>();
    mgr->gameObject()->AddComponent<eng::RectTransform>();
    g_screens.panelManager = mgr;
    BuildHud(canvas);
    BuildTipPanel(canvas);
    BuildRewardDialog(canvas);
}

void RegisterTutorialTemplates() {
    RegisterDialogTemplates();
    eng::Resources::Register("Prefabs/NewGuideController", BuildController);
}

bool EnterTutorial() {
    GlobalData* gd = GlobalData::share.get();
    if (!gd || !GameSceneManager::share) return false;
    StartSceneCore::entryChosen = true;
    gd->_playModel = ControllerMode::NewGuide;
    gd->SetGameSceneID(TutorialVenue());
    GameSceneManager::share->Loading("S" + std::to_string(TutorialVenue()));
    return true;
}

void RegisterTutorialAutoplay() {
    eng::Autoplay::Register("tutorial", [] {
        if (!EnterTutorial()) {
            eng::Log::Error("autoplay tutorial: the start scene has not made the shared state");
            return;
        }
        // Made after EnterTutorial succeeds, so a failed start leaves no bot behind.
        eng::GameObject* go = eng::GameObject::Create("TutorialAutoplay");
        auto* swipe = go->AddComponent<SwipeBot>();
        swipe->skill = eng::Autoplay::skill;
        swipe->mayThrow = ThrowingStep;
        go->AddComponent<TutorialBot>()->swiper = swipe;
        // The bot is created in the scene being left and has to outlive that change and the later
        // one to the menu, where TutorialBot ends the run.
        eng::GameObject::DontDestroyOnLoad(go);
    });
}

}  // namespace swish
