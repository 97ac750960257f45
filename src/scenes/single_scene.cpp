/*
 * Turns the single-player settings into a playable screen set and a controller object.
 * BuildSingleScreens creates the HUD and the panels on the current scene's canvas and leaves their
 * handles in g_screens; BuildSingleController later makes one switched-off child per mode, and
 * AddMode copies those handles into it. The screens therefore have to be built first, or the
 * controllers are wired to empty handles. Both halves take their numbers from SingleModeSettings,
 * which loads the config once. Button callbacks hold handles and look up panels in g_screens when
 * pressed, so a panel may be created after the button that opens it.
 */
#include "scenes/single_scene.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/particles.h"
#include "platform/scene/render_data.h"
#include "platform/services/config_reader.h"
#include "rules/challenge_controller.h"
#include "rules/energy_bar.h"
#include "rules/single_modes.h"
#include "rules/single_screens.h"
#include "scenes/challenge_scene.h"
#include "scenes/game_scene.h"
#include "scenes/ui_kit.h"
#include "services/interruption.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "shell/back_key.h"
#include "shell/single_main_menu.h"
#include "shooting/ball_catalogue.h"
#include "shooting/effects.h"
#include "shooting/hoop_core.h"
#include "shooting/miss_tip.h"
#include "state/global_data.h"

namespace swish {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

namespace {

// The screens of the scene being played, found by the controller template.
struct SingleScreens {
    // BuildSingleController takes no arguments, so this file-wide set is the way the screens reach
    // it. BuildSingleScreens replaces the whole set each time it runs.
    eng::Handle<PanelManager> menuManager;
    eng::Handle<eng::Animator> mainMenu, extraMenu, gameOverMenu, pauseMenu;
    eng::Handle<eng::Text> countDown, score, time, balls;
    eng::Handle<EnergyBar> energy;
    eng::Handle<PlusScoreText> popup;
    eng::Handle<eng::GameObject> bonusActiveTip, bonusGetTip;
} g_screens;

// The result starts with the defaults of SingleModeConfig and the reads write into it, so a file
// that cannot be read at all simply yields those defaults.
SingleModeConfig LoadConfig() {
    // Infinite bounds leave the range open, for values that are corrected after reading or have no
    // fixed limit here.
    constexpr float kAny = std::numeric_limits<float>::infinity();
    SingleModeConfig c;
    eng::ConfigReader r = eng::ConfigReader::Load("single_modes.json");
    if (!r.Readable()) return c;
    r.Int("arcadeBalls", c.arcadeBalls, 1, 99);
    r.Int("freeThrowBalls", c.freeThrowBalls, 1, 99);
    r.Int("notMissBalls", c.notMissBalls, 1, 99);
    r.Int("gameTime", c.gameTime, 5, 600);
    r.Int("extraTime", c.extraTime, 1, 600);
    r.Int("extraBall", c.extraBall, 1, 99);
    r.Int("extraCost", c.extraCost, 0, 100000);
    r.Int("energyIncreaseAmp", c.energyIncreaseAmp, 1, 100);
    // The lower bound is 0 here but 1 for the increase: the loss can be turned off by the file,
    // the gain cannot.
    r.Int("energyDecreaseAmp", c.energyDecreaseAmp, 0, 100);
    r.Int("threePointEnergyIncreaseAmp", c.threePointEnergyIncreaseAmp, 1, 100);
    // The file's range starts at 0, so -1 can come only from the struct's default.
    // BuildSingleController takes it to mean that the shared amplitude stays.
    r.Int("threePointEnergyDecreaseAmp", c.threePointEnergyDecreaseAmp, 0, 100);
    if (r.Has("freeThrowStep")) {
        // The three go together: a spot that steps back needs all of them.
        int goals = 0;
        float metres = 0.f, maxZ = 0.f;
        // Each result goes into its own bool instead of one && chain, because a chain would stop
        // at the first failure and leave the other two entries unchecked.
        const bool g = r.Int("freeThrowStep.goals", goals, 0, 1000, eng::ConfigReader::Required);
        const bool m =
            r.Float("freeThrowStep.metres", metres, 0.f, 3.f, eng::ConfigReader::Required);
        const bool z = r.Float("freeThrowStep.maxZ", maxZ, 1.f, 6.8f, eng::ConfigReader::Required);
        // The values wait in locals until all three are good. If goals and metres read well but
        // maxZ fails, freeThrowStepGoals keeps its default of 0 and the spot stays where it is.
        if (g && m && z) {
            c.freeThrowStepGoals = goals;
            c.freeThrowStepMetres = metres;
            c.freeThrowStepMaxZ = maxZ;
        }
    }
    float stay = 0.f;
    // Read into a local so that the default survives a failed read. A negative time is raised to
    // 0: -2 in the file is stored as 0.
    if (r.Float("offerStayTime", stay, -kAny, kAny)) c.offerStayTime = std::max(0.f, stay);
    if (r.Has("fixPoint")) ReadShootPoint(r, "fixPoint", c.fixPoint, kAny, -kAny, kAny);
    // Three Point throws from five spots; a bad one stands at the middle of the arc.
    if (const size_t n = r.List("threePoints", 5, 5)) {
        std::vector<ShootPoint> pts(n, ShootPoint{0.f, 6.75f});
        for (size_t i = 0; i < n; ++i)
            ReadShootPoint(r, "threePoints[" + std::to_string(i) + "]", pts[i], kAny, -kAny, kAny);
        // The list replaces the default arc as a whole. A bad second entry thus ends up at angle 0
        // and not at the default -30. When List gives 0, this block is skipped and the default arc
        // stays.
        c.threePoints = pts;
    }
    // Comes after the last read, so one call reports what all of them gathered.
    r.LogErrors("using the built-in value");
    return c;
}

// The button gets an empty label and a centred icon at 60% of its size, so an 80 by 80 button
// carries a 48 by 48 icon. The anchor places the button; the icon is placed relative to the
// button.
eng::Button* IconButton(eng::Transform* parent, const std::string& name, const std::string& icon,
                        Vec2 pos, Vec2 size, std::function<void()> fn, Vec2 anchor = {0.5f, 0.5f}) {
    eng::Button* b = ui::Btn(parent, name, "", "button_blue", pos, size, std::move(fn), anchor);
    ui::Picture(b->transform(), name + "_Icon", "icon_" + icon, {0, 0}, size * 0.6f);
    return b;
}

// Eight statistics rows with their labels; returns the value texts.
std::vector<eng::Handle<eng::Text>> StatRows(eng::Transform* parent, float top) {
    // The label order fixes the index of each returned text. The pause and result managers receive
    // the texts by position as _infoTexts, so code that fills them has to follow this same order.
    static const char* kLabels[8] = {"Score",   "Best",    "Shots",      "Goals",
                                     "Swishes", "Success", "Bank shots", "Best combo"};
    std::vector<eng::Handle<eng::Text>> out;
    for (int i = 0; i < 8; ++i) {
        // Rows go down in steps of 46. With top 220 the last one is at 220 - 7 * 46 = -102, above
        // the Continue button at -175; with top 250 it is at -72, above the reward at -150. A
        // ninth row or a wider step has to fit these gaps.
        float y = top - 46.f * static_cast<float>(i);
        auto* l = ui::Label(parent, std::string("Stat") + std::to_string(i) + "_Label", kLabels[i],
                            {-110, y}, {240, 40}, 26, {0.75f, 0.82f, 1, 1});
        l->alignment = eng::Text::Align::Left;
        auto* v = ui::Label(parent, "Stat" + std::to_string(i), "0", {120, y}, {200, 40}, 28);
        v->alignment = eng::Text::Align::Right;
        out.push_back(v);
    }
    return out;
}

}  // namespace

const SingleModeConfig& SingleModeSettings() {
    // A function-local static: the file is read on the first call and the same object serves the
    // rest of the run, so the reference stays valid and later edits to the file have no effect
    // until a restart.
    static SingleModeConfig c = LoadConfig();
    return c;
}

// The match is exact and case-sensitive, and an unknown name gives NONE. "challenge" is not
// accepted here although SingleModeName returns it, so that one name does not convert back.
SingleType SingleTypeFromName(const std::string& n) {
    if (n == "arcade") return SingleType::ARCADE;
    if (n == "freethrow") return SingleType::FREE_THROW;
    if (n == "notmiss") return SingleType::NOT_MISS;
    if (n == "timeattack") return SingleType::TIME_ATTACK;
    if (n == "threepoint") return SingleType::THREE_POINT;
    return SingleType::NONE;
}

// Returns string literals, so the caller must not free them and never gets null. A value without a
// case of its own gives "none".
const char* SingleModeName(SingleType t) {
    switch (t) {
        case SingleType::ARCADE:
            return "arcade";
        case SingleType::FREE_THROW:
            return "freethrow";
        case SingleType::NOT_MISS:
            return "notmiss";
        case SingleType::TIME_ATTACK:
            return "timeattack";
        case SingleType::THREE_POINT:
            return "threepoint";
        case SingleType::CHALLENGE:
            return "challenge";
        default:
            return "none";
    }
}

void BuildSingleScreens() {
    // Cleared before the canvas check, so a scene without a canvas leaves empty handles here and
    // not those of an earlier scene.
    g_screens = SingleScreens{};
    const GameScene& gs = CurrentGameScene();
    if (!gs.canvas) return;
    const SingleModeConfig& cfg = SingleModeSettings();
    eng::Transform* canvas = gs.canvas->transform();

    auto* mgr = eng::GameObject::Create("MenuManager", canvas)->AddComponent<PanelManager>();
    mgr->gameObject()->AddComponent<eng::RectTransform>();
    g_screens.menuManager = mgr;

    // ---- HUD -------------------------------------------------------------------------
    eng::Animator* hud = ui::Panel(canvas, "MainMenu", false);
    // This handle also marks a game in play: the back key and the interruption hook below pause
    // only while the panel manager's open panel is this one.
    g_screens.mainMenu = hud;
    eng::Transform* h = hud->transform();
    // The top of the HUD stays one 640-wide block over the centre of the screen, so that
    // on a wide screen its parts do not drift apart to the edges.
    eng::Transform* top = ui::Node(h, "HudTop", {0, 0}, {640, 200}, {0.5f, 1.f})->transform();
    ui::Picture(top, "TopBar", "panel", {0, 0}, {640, 150}, {0.05f, 0.08f, 0.2f, 0.78f},
                {0.5f, 1.f});
    auto* header = hud->gameObject()->AddComponent<SingleMainMenu>();
    auto* name =
        ui::Label(top, "PlayerName", "", {20, -14}, {260, 34}, 22, {0.8f, 0.86f, 1, 1}, {0.f, 1.f});
    name->alignment = eng::Text::Align::Left;
    header->_playerName = name;
    g_screens.score =
        ui::Label(top, "ScoreText", "0", {0, -52}, {300, 70}, 58, {1, 1, 1, 1}, {0.5f, 1.f});
    eng::GameObject* ballPanel = ui::Node(top, "BallPanel", {28, -84}, {170, 56}, {0.f, 1.f});
    // The balls left, shown as the ball the player plays with.
    eng::Sprite ballIcon{"icon_ball", 46, 46};
    // Has to come before the GetProfile call below, which looks the player's ball up in the
    // catalogue.
    EnsureBallCatalogue();
    // The plain icon_ball stays when there is no shared state, no profile for the ball in use, or
    // a profile whose sprite has no name.
    if (GlobalData::share)
        if (const BallProfile* b = Ball::GetProfile(GlobalData::share->UsingBall());
            b && !b->imageSprite.name.empty())
            ballIcon = b->imageSprite;
    // Only the sprite's name is taken from the profile; its own size is ignored, so each ball is
    // drawn at 46 by 46 and fits the panel.
    ui::Picture(ballPanel->transform(), "BallIcon", ballIcon.name, {-45, 0}, {46, 46});
    g_screens.balls = ui::Label(ballPanel->transform(), "BallText", "0", {25, 0}, {100, 50}, 38);
    ballPanel->SetActive(false);
    // Has the same place and size as the ball panel, so the two would overlap if shown together.
    // Both start hidden, and the header component gets both handles.
    eng::GameObject* timePanel = ui::Node(top, "TimePanel", {28, -84}, {170, 56}, {0.f, 1.f});
    ui::Picture(timePanel->transform(), "TimeIcon", "icon_clock", {-45, 0}, {46, 46});
    g_screens.time = ui::Label(timePanel->transform(), "TimeText", "0", {25, 0}, {100, 50}, 38);
    timePanel->SetActive(false);
    header->_ballPanel = ballPanel;
    header->_timePanel = timePanel;
    eng::GameObject* targetPanel = ui::Node(top, "TargetPanel", {0, -130}, {300, 40}, {0.5f, 1.f});
    targetPanel->SetActive(false);
    header->_targetPanel = targetPanel;

    // Energy bar under the top bar.
    g_screens.energy = BuildEnergyBar(top);

    // Pause button, top right.
    eng::Handle<PanelManager> hm = mgr;
    eng::Button* pauseButton = IconButton(top, "Btn_Pause", "pause", {-20, -20}, {80, 80},
                                          [hm] {
                                              // The pause panel is created further down, so it is
                                              // looked up at the press; a handle copied into the
                                              // capture here would be empty.
                                              if (hm && g_screens.pauseMenu) {
                                                  hm->ButtonClick();
                                                  hm->OpenPanel(g_screens.pauseMenu.get());
                                              }
                                          },
                                          {1.f, 1.f});

    g_screens.countDown =
        ui::Label(h, "CountDown", "3", {0, 60}, {300, 200}, 160, {1, 0.85f, 0.25f, 1});
    g_screens.countDown->outline = ui::kTextOutline;
    g_screens.countDown->gameObject()->SetActive(false);

    // The points popup: rises and fades, then switches itself off.
    g_screens.popup = BuildPointsPopup(h);
    BuildMissPopup(h);

    BonusTips tips = BuildBonusTips(h, -230);
    g_screens.bonusActiveTip = tips.active;
    g_screens.bonusGetTip = tips.got;

    // ---- the offer ---------------------------------------------------------------------
    eng::Animator* extra = ui::Panel(canvas, "ExtraMenu", true);
    g_screens.extraMenu = extra;
    eng::Transform* x = extra->transform();
    ui::Frame(x, "ExtraFrame", {0, 0}, {520, 560});
    auto* offer = extra->gameObject()->AddComponent<SingleExtraUIManager>();
    offer->_titleText =
        ui::Label(x, "ExtraTitle", "Extra Ball", {0, 220}, {480, 60}, 46, {1, 0.85f, 0.25f, 1});
    offer->_extraImage = ui::Picture(x, "ExtraImage", "icon_ball", {0, 100}, {120, 120});
    offer->_sprites = {{"icon_clock", 120, 120}, {"icon_ball", 120, 120}};
    offer->_extraText = ui::Label(x, "ExtraText", "+3 Ball", {0, 0}, {400, 60}, 44);
    eng::Image* gauge =
        ui::Picture(x, "ExtraProgress", "circle", {0, 100}, {170, 170}, {1, 0.85f, 0.25f, 0.5f});
    // The gauge shares its centre with the offer's picture and is wider, 170 against 120, so a rim
    // of 25 shows around it. The radial fill makes it a round sweep.
    gauge->type = eng::Image::Type::Filled;
    gauge->fillMethod = eng::Image::FillMethod::Radial360;
    offer->_progressImage = gauge;
    offer->_stayTime = cfg.offerStayTime;
    eng::Handle<SingleExtraUIManager> ho = offer;
    eng::Button* use =
        ui::Once(ui::Btn(x, "Btn_Use", "", "button_green", {0, -110}, {300, 90}, [ho, hm] {
            if (hm) hm->ButtonClick();
            if (ho) ho->Use();
        }));
    offer->_useImage = ui::Picture(use->transform(), "UseIcon", "icon_cash", {-70, 0}, {54, 54});
    offer->_costBg =
        ui::Picture(use->transform(), "CostBg", "pill", {30, 0}, {130, 56}, {0, 0, 0, 0.35f});
    offer->_costText = ui::Label(use->transform(), "CostText", "10", {30, 0}, {130, 56}, 36);
    // At {0, 0} and 64 wide, this icon lies over the cost pill, which spans -35 to 95. The price
    // and the video icon are thus alternatives, and the manager holds the parts of both.
    offer->_videoImage = ui::Picture(use->transform(), "VideoIcon", "icon_video", {0, 0}, {64, 64});
    ui::Once(ui::Btn(x, "Btn_NoUse", "No thanks", "button_gray", {0, -220}, {260, 70}, [ho, hm] {
        if (hm) hm->ButtonClick();
        if (ho) ho->NoUse();
    }));
    offer->_extraTime = cfg.extraTime;
    offer->_extraBall = cfg.extraBall;
    offer->_extraCost = cfg.extraCost;

    // The miss explainer, when the player has switched it on for games.
    canvas->gameObject()->AddComponent<MissTip>()->_tipText = BuildShotTipText(h);

    // An interruption pauses a running game as the pause button does.
    canvas->gameObject()->GetComponent<InterruptionGuard>()->pauseGame = [hm] {
        // Returns true when the pause screen is up, whether it was open already or is opened here.
        // It returns false when a handle is gone or another panel is open, and then changes
        // nothing.
        if (!hm || !g_screens.pauseMenu || !g_screens.mainMenu) return false;
        if (hm->m_Open.get() == g_screens.pauseMenu.get()) return true;
        if (hm->m_Open.get() != g_screens.mainMenu.get())
            return false;  // an offer or a result is up
        hm->OpenPanel(g_screens.pauseMenu.get());
        return true;
    };

    // ---- pause -----------------------------------------------------------------------------
    eng::Animator* pause = ui::Panel(canvas, "PauseMenu", true);
    g_screens.pauseMenu = pause;
    eng::Transform* p = pause->transform();
    ui::Frame(p, "PauseFrame", {0, 10}, {520, 720});
    ui::Label(p, "PauseTitle", "PAUSED", {0, 300}, {400, 60}, 48, {1, 0.85f, 0.25f, 1});
    auto* pm = pause->gameObject()->AddComponent<SinglePauseUIManager>();
    pm->_infoTexts = StatRows(p, 220);
    eng::Handle<SinglePauseUIManager> hp = pm;
    eng::Button* resume = ui::Once(
        ui::Btn(p, "Btn_Continue", "Continue", "button_green", {0, -175}, {300, 80}, [hp, hm] {
            if (!hm) return;
            hm->ButtonClick();
            // The HUD is opened before the game is told to go on, because the back key and the
            // interruption hook recognise a running game by the HUD being open.
            hm->OpenPanel(g_screens.mainMenu.get());
            if (hp) hp->Continue();
        }));
    // The back key in a game: the topmost screen answers it (an ad, a dialog, the shop over
    // the offer, the pause screen as its Continue button); under them, a game in play (the
    // HUD is the open screen) pauses.
    mgr->gameObject()->AddComponent<BackKeyReader>();
    pause->GetComponent<eng::Layer>()->backButton = resume;
    eng::Handle<eng::Button> hpause = pauseButton;
    SetSceneBack(canvas->gameObject(), [hm, hpause] {
        // Pressing the real button keeps one path for pausing. The result is true even when
        // nothing was pressed, for example while the offer is up.
        if (hm && hpause && hm->m_Open.get() == g_screens.mainMenu.get()) hpause->Press();
        return true;
    });
    ui::Once(IconButton(p, "Btn_PauseReplay", "replay", {-80, -275}, {100, 90}, [hp, hm] {
        if (!hm) return;
        hm->ButtonClick();
        hm->OpenPanel(g_screens.mainMenu.get());
        if (hp) hp->Replay();
    }));
    // Unlike Continue and Replay, Home opens no panel here, so it goes ahead even if the panel
    // manager is gone.
    ui::Once(IconButton(p, "Btn_PauseHome", "home", {80, -275}, {100, 90}, [hp, hm] {
        if (hm) hm->ButtonClick();
        if (hp) hp->Home();
    }));

    // ---- result ---------------------------------------------------------------------------
    eng::Animator* over = ui::Panel(canvas, "GameOverMenu", true);
    g_screens.gameOverMenu = over;
    eng::Transform* o = over->transform();
    ui::Frame(o, "OverFrame", {0, 20}, {540, 760});
    ui::Label(o, "OverTitle", "GAME OVER", {0, 330}, {460, 60}, 48, {1, 0.85f, 0.25f, 1});
    auto* gm = over->gameObject()->AddComponent<SingleGameOverUIManager>();
    gm->_infoTexts = StatRows(o, 250);
    // Beside the title, clear of the score it celebrates.
    gm->_highScoreTag =
        ui::Picture(o, "HighScoreTag", "icon_star", {205, 330}, {72, 72}, {1, 0.85f, 0.2f, 1});
    ui::Picture(o, "RewardIcon", "icon_coin", {-60, -150}, {56, 56});
    gm->_rewardText =
        ui::Label(o, "RewardText", "0", {40, -150}, {200, 56}, 42, {1, 0.85f, 0.25f, 1});
    eng::Handle<SingleGameOverUIManager> hg = gm;
    // The high-score tag appears once the panel has finished coming in.
    struct MoveEndHook : eng::Component {
        // Assigned after AddComponent returns, so it may still be empty when OnEnable runs. It is
        // therefore tested when the event arrives, not when the listener is added.
        eng::Handle<SingleGameOverUIManager> target;
        void OnEnable() override {
            if (auto* a = GetComponent<eng::Animator>())
                Listen(a->onStateEntered, [this](const std::string& s) {
                    if (s == "Opened" && target) target->MoveEnd();
                });
        }
    };
    over->gameObject()->AddComponent<MoveEndHook>()->target = gm;
    ui::Once(IconButton(o, "Btn_Replay", "replay", {-90, -270}, {140, 100}, [hg, hm] {
        if (!hm) return;
        hm->ButtonClick();
        // Same order as on the pause screen: the HUD becomes the open panel, then the new game
        // starts.
        hm->OpenPanel(g_screens.mainMenu.get());
        if (hg) hg->Replay();
    }));
    ui::Once(IconButton(o, "Btn_Home", "home", {90, -270}, {140, 100}, [hg, hm] {
        if (hm) hm->ButtonClick();
        if (hg) hg->Home();
    }));

    BuildChallengeScreens(canvas);
}

namespace {
// Wires one mode controller to the screens of the scene.
template <class C>
C* AddMode(eng::Transform* parent, const char* name, eng::Handle<eng::GameObject>* slot) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    // Switched off before the controller is added and wired, so that it does not run with half its
    // fields set. AddMode leaves it off and hands the object to the selector through slot.
    go->SetActive(false);
    auto* c = go->AddComponent<C>();
    const SingleModeConfig& cfg = SingleModeSettings();
    // The handles are copied as they stand now. Building the screens again does not update a
    // controller that already exists.
    c->_menuManager = g_screens.menuManager;
    c->_mainMenu = g_screens.mainMenu;
    c->_extraMenu = g_screens.extraMenu;
    c->_gameOverMenu = g_screens.gameOverMenu;
    c->_countDownText = g_screens.countDown;
    c->_plusScoreText = g_screens.popup;
    c->_timeText = g_screens.time;
    c->_ballText = g_screens.balls;
    c->_bonusActiveTip = g_screens.bonusActiveTip;
    c->_bonusGetTip = g_screens.bonusGetTip;
    c->_player.scoreText = g_screens.score;
    c->_player.energyBar = g_screens.energy;
    // Values common to the modes. Settings of a single mode are applied by BuildSingleController
    // after this returns, and may overwrite these.
    c->_gameTime = cfg.gameTime;
    c->_energyIncreaseAmp = cfg.energyIncreaseAmp;
    c->_energyDecreaseAmp = cfg.energyDecreaseAmp;
    WireMissionScreens(c);
    *slot = go;
    return c;
}

eng::GameObject* BuildSingleController() {
    const SingleModeConfig& cfg = SingleModeSettings();
    eng::GameObject* root = eng::GameObject::Create("SingleController");
    // The selector sits on the root, and each AddMode call below fills one of its slots with the
    // child it made.
    auto* sel = root->AddComponent<ModelSelectController>();
    eng::Transform* t = root->transform();
    SetUpChallenge(
        AddMode<ChallengeController>(t, "ChallengeController", &sel->_challengeController));
    AddMode<ArcadeController>(t, "ArcadeController", &sel->_arcadeController)->_ballCount =
        cfg.arcadeBalls;
    auto* free = AddMode<FreeThrowController>(t, "FreeThrowController", &sel->_freethrowController);
    free->_ballCount = cfg.freeThrowBalls;
    free->_fixPoint = cfg.fixPoint;
    free->_stepGoals = cfg.freeThrowStepGoals;
    free->_stepMetres = cfg.freeThrowStepMetres;
    free->_stepMaxZ = cfg.freeThrowStepMaxZ;
    AddMode<NotMissController>(t, "NotMissController", &sel->_notmissController)->_ballCount =
        cfg.notMissBalls;
    AddMode<TimeAttackController>(t, "TimeAttackController", &sel->_timeattackController);
    auto* three = AddMode<ThreePointController>(t, "ThreePointController", &sel->_3PointController);
    // Bounded by both lists, so neither is overrun; a spot without a configured value keeps the
    // controller's own.
    for (size_t i = 0; i < three->_shootPoints.size() && i < cfg.threePoints.size(); ++i)
        three->_shootPoints[i] = cfg.threePoints[i];
    // AddMode has already set the shared amplitudes, so the default -1 fails both tests and leaves
    // 40 and 10 in place. The second test is >= 0 because a decrease of 0 is a real setting, while
    // the increase has to be positive.
    if (cfg.threePointEnergyIncreaseAmp > 0)
        three->_energyIncreaseAmp = cfg.threePointEnergyIncreaseAmp;
    if (cfg.threePointEnergyDecreaseAmp >= 0)
        three->_energyDecreaseAmp = cfg.threePointEnergyDecreaseAmp;
    return root;
}
}  // namespace

void RegisterSingleTemplates() {
    // Registers the builder function, not a finished object, so this may run before any screens
    // exist; building the template may not.
    eng::Resources::Register("Prefabs/SingleController", BuildSingleController);
}

}  // namespace swish
