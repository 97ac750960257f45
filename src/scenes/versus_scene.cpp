/*
 * Builds the screens of a versus match and passes them to its controller. BuildVersusScreens
 * clears g_versus, then lays the match screen, the waiting panel and the pause panel on the
 * current game scene's canvas and records their parts; WireVersusController copies those parts and
 * the tuning from versus.json into a MultiModelController. The game scene has to be built first,
 * as its canvas, ring and InterruptionGuard are used. The pause button, an interruption and the
 * back key all pause through OpenVersusPause. The competitor is a separate template that reads the
 * same settings.
 */
#include "scenes/versus_scene.h"

#include "art/pictures.h"
#include "platform/core/log.h"
#include "platform/scene/render_data.h"
#include "platform/services/config_reader.h"
#include "rules/energy_bar.h"
#include "scenes/game_scene.h"
#include "scenes/ui_kit.h"
#include "scenes/venue.h"
#include "services/interruption.h"
#include "services/panel_manager.h"
#include "shell/back_key.h"
#include "shell/pause_panel.h"
#include "shooting/effects.h"
#include "shooting/hoop_core.h"
#include "shooting/miss_cue.h"
#include "shooting/shoot_ai.h"
#include "state/global_data.h"
#include "versus/cs_match_core.h"
#include "versus/multi_model_controller.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

// The one set of screens, replaced at each build. Handlers look in here when they fire instead of
// capturing parts, so they can be set up before the part they need exists.
VersusScreens g_versus;

using ui::kGold;
const Color kPlayerColor{0.45f, 0.8f, 1.f, 1.f};
const Color kCompetitorColor{1.f, 0.5f, 0.4f, 1.f};

// Starts from the built-in values and overwrites them key by key, each within the range given in
// its call. An unreadable file leaves all of them as they are.
VersusConfig LoadVersusConfig() {
    VersusConfig c;
    eng::ConfigReader r = eng::ConfigReader::Load("versus.json");
    if (!r.Readable()) return c;
    r.Int("energyIncreaseAmp", c.energyIncreaseAmp, 1, 100);
    r.Int("energyDecreaseAmp", c.energyDecreaseAmp, 0, 100);
    r.Int("scoreBonusPercent", c.scoreBonusPercent, 0, 100);
    r.Int("ballBonusPercent", c.ballBonusPercent, 0, 100);
    // The two percentages are parts of one hundred, and BuildVersusScreens gives the remainder to
    // a third share. 60 and 30 leave 10, but 70 and 40 would leave -10, so such a pair is replaced
    // as a whole by 100 and 0.
    if (c.scoreBonusPercent + c.ballBonusPercent > 100) {
        r.Fail("ballBonusPercent",
               "at most 100 less \"scoreBonusPercent\" (score bonuses only, then)");
        c.scoreBonusPercent = 100;
        c.ballBonusPercent = 0;
    }
    r.Float("competitorDelay", c.competitorDelay, 0.f, 10.f);
    r.Float("competitorOffset", c.competitorOffset, 0.f, 45.f);
    r.Float("scorePanelDelay", c.scorePanelDelay, 0.f, 30.f);
    r.Float("bracketNoticeDelay", c.bracketNoticeDelay, 0.f, 30.f);
    r.Float("bracketNoticeFade", c.bracketNoticeFade, 0.f, 2.f);
    // Both lists are indexed by venue and may be shorter than the number of venues:
    // BuildCompetitorShooter uses the single values above for a venue beyond the end.
    r.FloatList("competitorDelayByVenue", c.competitorDelayByVenue, 0, 0.f, 10.f);
    r.FloatList("competitorOffsetByVenue", c.competitorOffsetByVenue, 0, 0.f, 45.f);
    // The spots are taken all together or not at all.
    if (const size_t n = r.List("shootPoints", 1)) {
        // Read into a separate list, so one bad spot leaves the default spots whole instead of
        // half replaced.
        std::vector<ShootPoint> pts(n);
        bool ok = true;
        // The read stands to the left of "&& ok", so the remaining spots are still read after one
        // has failed and their errors reach the log as well.
        for (size_t i = 0; i < n; ++i)
            ok = ReadShootPoint(r, "shootPoints[" + std::to_string(i) + "]", pts[i], 90.f, 1.f,
                                7.17f) &&
                 ok;
        if (ok) c.shootPoints = pts;
    }
    r.LogErrors("using the default");
    return c;
}

// One side's energy bar: a fill, its background and the "X1" multiplier.
EnergyBar* SideEnergyBar(eng::Transform* parent, const std::string& name, Vec2 pos, Vec2 anchor,
                         Color fill) {
    eng::GameObject* go = ui::Node(parent, name, pos, {220, 26}, anchor);
    auto* eb = go->AddComponent<EnergyBar>();
    eb->_barBg = ui::Picture(go->transform(), name + "_Bg", "bar_bg", {0, 0}, {220, 24});
    eng::Image* bar =
        ui::Picture(go->transform(), name + "_Fill", "bar_fill", {0, 0}, {212, 16}, fill);
    // Drawn as Filled so that fillAmount can shorten it; 0 starts the match with an empty bar.
    bar->type = eng::Image::Type::Filled;
    bar->fillAmount = 0.f;
    eb->_bar = bar;
    eb->_text = ui::Label(go->transform(), name + "_Text", "X1", {0, -26}, {80, 26}, 22);
    // Two looks for each part, in matching order. The fill is the same in both, while the
    // background turns from "bar_bg" to "glow" and the text from white to orange. The first
    // sprites repeat what the bar was built with, so a change there belongs here too.
    eb->_barSprites = {eng::Sprite{"bar_fill", 212, 16}, eng::Sprite{"bar_fill", 212, 16}};
    eb->_bgSprites = {eng::Sprite{"bar_bg", 220, 24}, eng::Sprite{"glow", 220, 24}};
    eb->_textColors = {Color::White(), Color{1, 0.5f, 0.1f, 1}};
    return eb;
}

// One side of the top bar: name, score and energy, mirrored for the two sides.
void SideHeader(eng::Transform* h, bool player) {
    // The player has the right edge and the competitor the left. Offsets are multiplied by -side
    // so that they point inwards: the name sits at x = -20 from the right anchor for the player
    // and at +20 from the left one for the competitor.
    const float side = player ? 1.f : -1.f;
    const Vec2 anchor{player ? 1.f : 0.f, 1.f};
    const std::string who = player ? "Player" : "Competitor";
    const Color color = player ? kPlayerColor : kCompetitorColor;
    eng::Text* name = ui::Label(h, who + "Name", player ? GlobalData::kUnnamedPlayer : "",
                                {-side * 20, -16}, {230, 34}, 26, color, anchor);
    eng::Text* score =
        ui::Label(h, who + "Score", "0", {-side * 25, -54}, {220, 66}, 58, Color::White(), anchor);
    EnergyBar* bar = SideEnergyBar(h, who + "Energy", {-side * 25, -128}, anchor,
                                   player ? Color{0.35f, 0.75f, 1, 1} : Color{1, 0.55f, 0.3f, 1});
    if (player) {
        g_versus.playerName = name;
        g_versus.playerScore = score;
        g_versus.playerEnergy = bar;
    } else {
        g_versus.competitorName = name;
        g_versus.competitorScore = score;
        g_versus.competitorEnergy = bar;
    }
}

// Adapts the general points popup to half the screen. Each is 300 wide and centred 150 from the
// middle, so the competitor's covers -300 to 0 and the player's 0 to 300, and points scored at the
// same moment do not overlap.
PlusScoreText* SidePopup(eng::Transform* h, bool player) {
    PlusScoreText* p = BuildPointsPopup(h);
    p->gameObject()->setName(player ? "PlayerPlusScore" : "CompetitorPlusScore");
    auto* rt = p->GetComponent<eng::RectTransform>();
    rt->sizeDelta = {300, 140};
    rt->anchoredPosition = {player ? 150.f : -150.f, 60.f};
    // The texts have widths of their own, so narrowing the popup alone would leave them reaching
    // into the other side. Either text may be absent.
    for (const auto& t : {p->_descText, p->_scoreText})
        if (t)
            if (auto* r = t->GetComponent<eng::RectTransform>()) r->sizeDelta.x = 300;
    if (p->_descText) p->_descText->fontSize = 30;
    return p;
}

// Runs as a template builder and reads the ring and the venue being played at that moment, so the
// game scene must already be current when a competitor is made.
eng::GameObject* BuildCompetitorShooter() {
    const VersusConfig& vc = VersusSettings();
    eng::GameObject* go = eng::GameObject::Create("Competitor");
    auto* s = go->AddComponent<ShootAI>();
    s->_ballPrefab = BallPrefab();
    s->_ringTrans = CurrentGameScene().ring;
    s->_ballRadius = VenueSettings().ballRadius;
    // The venue being played picks its own competitor, when the table names one.
    size_t venue = GlobalData::share && GlobalData::share->GameSceneID() > 0
                       ? static_cast<size_t>(GlobalData::share->GameSceneID() - 1)
                       : 0;
    // GameSceneID() counts from 1 and the lists from 0, so ID 3 picks entry 2; without shared
    // data, or with an ID below 1, the first venue's entry is used. With lists of 3 entries, ID 4
    // falls back on the value for all venues.
    auto pick = [venue](const std::vector<float>& byVenue, float all) {
        return venue < byVenue.size() ? byVenue[venue] : all;
    };
    s->_shootDelayTime = pick(vc.competitorDelayByVenue, vc.competitorDelay);
    s->_shootOffset = pick(vc.competitorOffsetByVenue, vc.competitorOffset);
    // The competitor's balls wear another colour, so each side can tell its own.
    s->_ballMat = BallMaterial("competitor_ball", {0.25f, 0.55f, 0.95f, 1}, "ball_seams");
    return go;
}

// Opens the versus pause panel over the match, as the pause button does.
void OpenVersusPause(const eng::Handle<PanelManager>& hm) {
    if (!hm || !g_versus.pausePanel) return;
    hm->ButtonClick();
    // The tournament's own quit is offered only in a tournament match.
    const bool tournament = PausePanel::InTournamentMatch();
    // Decided at each opening, not when the panel is built, from the match being played at that
    // time.
    if (g_versus.quitTournamentButton) g_versus.quitTournamentButton->SetActive(tournament);
    // The frame keeps its top and ends under the last button shown.
    if (eng::Transform* f = g_versus.pausePanel->transform()->Find("PauseFrame"))
        if (auto* rt = f->gameObject()->GetComponent<eng::RectTransform>()) {
            // The top edge stays at 280, half of the full height. At 560 the centre is 0 and the
            // bottom -280; at 450 the centre moves to 55 and the bottom to -170. Either way 58
            // remain below the last button, which ends at -222 or, without the tournament's, at
            // -112.
            float h = tournament ? 560.f : 450.f;
            rt->sizeDelta.y = h;
            rt->anchoredPosition.y = 280.f - h / 2.f;
        }
    hm->OpenSubPanel(g_versus.pausePanel.get());
}

}  // namespace

// The file is read at the first call and the result kept for the whole process, so later edits of
// versus.json show only after a restart.
const VersusConfig& VersusSettings() {
    static VersusConfig c = LoadVersusConfig();
    return c;
}

// A reference to the live set, not a snapshot: its members are empty before the first build and
// change with the next one.
const VersusScreens& CurrentVersusScreens() {
    return g_versus;
}

void RegisterCompetitorTemplate() {
    eng::Resources::Register("Prefabs/Competitor", BuildCompetitorShooter);
}

// Needs the game scene's canvas, with its InterruptionGuard already on it, and returns an empty
// set when there is no canvas. The result goes to WireVersusController.
const VersusScreens& BuildVersusScreens() {
    // Cleared before the canvas is tested, so that an early return does not hand out the parts of
    // the previous match.
    g_versus = VersusScreens{};
    const GameScene& gs = CurrentGameScene();
    if (!gs.canvas) return g_versus;
    eng::Transform* canvas = gs.canvas->transform();
    g_versus.canvas = canvas;
    const VersusConfig& vc = VersusSettings();
    // The hoop has to exist by now, because the shares are set only here; without one the step is
    // skipped. The third share is whatever the two settings leave of 100.
    if (HoopCore::share)
        HoopCore::share->SetPercent(vc.scoreBonusPercent, vc.ballBonusPercent,
                                    100 - vc.scoreBonusPercent - vc.ballBonusPercent);

    auto* mgrGo = eng::GameObject::Create("MenuManager", canvas);
    mgrGo->AddComponent<eng::RectTransform>();
    auto* mgr = mgrGo->AddComponent<PanelManager>();
    g_versus.menuManager = mgr;
    eng::Handle<PanelManager> hm = mgr;

    // ---- the match screen ---------------------------------------------------------------
    eng::Animator* hud = ui::Panel(canvas, "VersusMainMenu", false);
    g_versus.mainMenu = hud;
    eng::Transform* h = hud->transform();
    ui::Picture(h, "TopBar", "rounded", {0, 10}, {640, 190}, {0.05f, 0.08f, 0.2f, 0.8f},
                {0.5f, 1.f});
    SideHeader(h, false);
    SideHeader(h, true);

    // The clock between the two sides: its fill empties as the match runs.
    eng::GameObject* clock = ui::Node(h, "Clock", {0, -12}, {116, 116}, {0.5f, 1.f});
    ui::Picture(clock->transform(), "ClockBg", "circle", {0, 0}, {116, 116},
                {0.05f, 0.07f, 0.14f, 0.9f});
    eng::Image* fill = ui::Picture(clock->transform(), "ClockFill", "circle", {0, 0}, {108, 108},
                                   {1, 0.8f, 0.2f, 0.55f});
    fill->type = eng::Image::Type::Filled;
    fill->fillMethod = eng::Image::FillMethod::Radial360;
    g_versus.timeImage = fill;
    g_versus.timeText = ui::Label(clock->transform(), "TimeText", "0", {0, 0}, {110, 60}, 46);

    eng::Handle<eng::GameObject> quitTour;
    // The pause panel is built further down. That works because OpenVersusPause looks it up in
    // g_versus when the button is pressed.
    eng::Button* pauseBtn = ui::Btn(h, "Btn_Pause", "", "button_blue", {0, -134}, {64, 48},
                                    [hm] { OpenVersusPause(hm); }, {0.5f, 1.f});
    // An interruption pauses the player's throwing as the pause button does.
    canvas->gameObject()->GetComponent<InterruptionGuard>()->pauseGame = [hm] {
        // The result tells whether the match is paused: true when the pause panel was already open
        // or has just been opened, false when the screens are gone or something other than the
        // match screen is open. Testing the pause panel first keeps it from being opened twice.
        if (!hm || !g_versus.pausePanel || !g_versus.mainMenu) return false;
        if (g_versus.pausePanel->gameObject()->activeSelf()) return true;
        if (hm->m_Open.get() != g_versus.mainMenu.get()) return false;  // the match is over
        OpenVersusPause(hm);
        return true;
    };
    ui::Picture(pauseBtn->transform(), "Btn_Pause_Icon", "icon_pause", {0, 0}, {36, 36});

    g_versus.countDown = ui::Label(h, "CountDown", "3", {0, 60}, {300, 200}, 160, kGold);
    // Starts hidden, like the two tips below; the controller receives it through
    // WireVersusController.
    g_versus.countDown->gameObject()->SetActive(false);
    g_versus.competitorPopup = SidePopup(h, false);
    g_versus.playerPopup = SidePopup(h, true);
    // The player's misses are cued on the player's side, where its points rise.
    if (MissCue* miss = BuildMissPopup(h))
        if (miss->_popup)
            if (auto* rt = miss->_popup->GetComponent<eng::RectTransform>()) {
                rt->sizeDelta = {300, 120};
                rt->anchoredPosition = {150.f, 60.f};
            }

    auto* activeTip = ui::Label(h, "BonusActiveTip", "Bank it off the board for the bonus!",
                                {0, -250}, {600, 40}, 26, {0.5f, 0.9f, 1, 1}, {0.5f, 1.f});
    activeTip->gameObject()->SetActive(false);
    auto* getTip = ui::Label(h, "BonusGetTip", "BONUS!", {0, 230}, {400, 70}, 56, kGold);
    getTip->gameObject()->SetActive(false);
    // Both tips go again by themselves: the versus flow only switches them on.
    for (eng::GameObject* tip : {activeTip->gameObject(), getTip->gameObject()}) {
        auto* a = tip->AddComponent<eng::Animator>();
        // The clip runs for 2 seconds and its "Hide" event is set at the same 2 seconds, for the
        // AnimateComplete added below. Change both together, or the tip goes in the middle of its
        // slide or the event falls outside the clip.
        eng::AnimClip c = eng::AnimClip::Slide(2.f, eng::Vec3(0, 12, 0), false);
        c.Event(2.f, "Hide");
        a->AddState("Show", c);
        tip->AddComponent<AnimateComplete>();
    }
    g_versus.bonusActiveTip = activeTip->gameObject();
    g_versus.bonusGetTip = getTip->gameObject();

    // ---- waiting for the last ball ----------------------------------------------------------
    eng::Animator* waiting = ui::Panel(canvas, "WaitingPanel", false);
    g_versus.waitingPanel = waiting;
    ui::Picture(waiting->transform(), "WaitingBg", "rounded", {0, 0}, {460, 90},
                {0.02f, 0.03f, 0.08f, 0.75f});
    ui::Label(waiting->transform(), "WaitingText", "TIME UP! Last ball in the air...", {0, 0},
              {440, 60}, 30, kGold);

    // ---- pause ---------------------------------------------------------------------------------
    eng::Animator* pause = ui::Panel(canvas, "VersusPausePanel", true);
    g_versus.pausePanel = pause;
    eng::Transform* p = pause->transform();
    // OpenVersusPause finds this frame by its name and works from its top edge at 280, so a new
    // name, height or position has to be carried over there.
    ui::Frame(p, "PauseFrame", {0, 0}, {500, 560});
    ui::Label(p, "PauseTitle", "PAUSED", {0, 200}, {400, 60}, 48, kGold);
    ui::Label(p, "PauseNote", "The clock keeps running!", {0, 135}, {440, 40}, 26,
              {0.8f, 0.86f, 1, 1});
    auto* pp = pause->gameObject()->AddComponent<PausePanel>();
    eng::Handle<PausePanel> hp = pp;
    eng::Handle<eng::Animator> hpause = pause;
    // AsBack makes this the button that the back key stands for while the pause panel is open.
    ui::AsBack(ui::Once(
        ui::Btn(p, "Btn_Resume", "Resume", "button_green", {0, 40}, {320, 84}, [hp, hm, hpause] {
            // The panel is closed before the match resumes. Each handle is tested by itself, so a
            // missing manager does not keep Resume() from being called.
            if (hm) hm->CloseSubPanel(hpause.get());
            if (hp) hp->Resume();
        })));
    ui::Once(ui::Btn(p, "Btn_Quit", "Quit match", "button_orange", {0, -70}, {320, 84}, [hp] {
        if (hp) hp->Quit();
    }));
    eng::Button* qt = ui::Once(ui::Btn(p, "Btn_QuitTournament", "Quit tournament", "button_red",
                                       {0, -180}, {320, 84}, [hp] {
                                           if (hp) hp->QuitChampionShips();
                                       }));
    // Kept so that OpenVersusPause can show or hide the button to suit the match.
    g_versus.quitTournamentButton = qt->gameObject();
    // The back key pauses a match in play, as the pause button does; on the pause panel it resumes.
    mgrGo->AddComponent<BackKeyReader>();
    // Pauses only while the match screen is the open panel and the pause panel is not yet showing.
    // The answer is true in every case, so a press that opens nothing, such as one after the
    // match, also counts as dealt with.
    SetSceneBack(canvas->gameObject(), [hm] {
        if (hm && g_versus.mainMenu && hm->m_Open.get() == g_versus.mainMenu.get() &&
            g_versus.pausePanel && !g_versus.pausePanel->gameObject()->activeSelf())
            OpenVersusPause(hm);
        return true;
    });
    return g_versus;
}

// Call it with the set returned by BuildVersusScreens; the controller pointer is used untested and
// must not be null. A new screen part needs a line both there and here to reach the controller.
void WireVersusController(MultiModelController* c, const VersusScreens& s) {
    const VersusConfig& vc = VersusSettings();
    c->_menuManager = s.menuManager;
    c->_mainMenu = s.mainMenu;
    c->_waitingPanel = s.waitingPanel;
    c->_countDownText = s.countDown;
    c->_timeText = s.timeText;
    c->_timeImage = s.timeImage;
    c->_playerPlusScore = s.playerPopup;
    c->_competitorPlusScore = s.competitorPopup;
    c->_bonusActiveTip = s.bonusActiveTip;
    c->_bonusGetTip = s.bonusGetTip;
    c->_player.nameText = s.playerName;
    c->_player.scoreText = s.playerScore;
    c->_player.energyBar = s.playerEnergy;
    c->_competitor.nameText = s.competitorName;
    c->_competitor.scoreText = s.competitorScore;
    c->_competitor.energyBar = s.competitorEnergy;
    // From here on the values come from versus.json, not from the screens. The competitor's delay
    // and offset are not among them: BuildCompetitorShooter gives those to the shooter itself.
    c->_shootPoints = vc.shootPoints;
    c->_energyIncreaseAmp = vc.energyIncreaseAmp;
    c->_energyDecreaseAmp = vc.energyDecreaseAmp;
}

}  // namespace swish
