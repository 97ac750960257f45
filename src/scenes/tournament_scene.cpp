/*
 * Builds the screens of a tournament match and the controller that runs it. RegisterTournament
 * files BuildController under the template key; BuildTournamentScene later loads that template for
 * the scene's creator and adds the set slots, round panel and game-over layer to the versus
 * screens. The two halves meet in g_tour: the Build functions store handles to their widgets
 * there, and BuildController copies whatever it holds when it runs. The screens must therefore be
 * in place before a controller is made from the template, or it gets empty handles.
 */
#include "scenes/tournament_scene.h"

#include "art/looks.h"
#include "platform/core/scene.h"
#include "rules/controller_creator.h"
#include "scenes/game_scene.h"
#include "scenes/ui_kit.h"
#include "scenes/venue_cards.h"
#include "scenes/versus_scene.h"
#include "services/panel_manager.h"
#include "versus/championships_controller.h"
#include "versus/cs_match_screens.h"

namespace swish {

void RegisterTournamentAutoplay();

using eng::Color;
using eng::Vec2;

namespace {

using ui::kGold;
using ui::kPale;
// An empty set slot; a won set shows the cup picture in its place.
const char* kSlot = "circle_navy";
// Serves as the key for both Register and Load, so its exact spelling matters: the two calls must
// use the same string.
const char* kTemplate = "Prefabs/TouramentController";

// What the controller template wires into a new controller.
struct TournamentScreens {
    eng::Handle<eng::Animator> roundPanel, overPanel;
    eng::Handle<eng::Text> setText;
    std::vector<eng::Handle<eng::Image>> playerCups, competitorCups;
    eng::Handle<eng::Image> actionCup;
    eng::Handle<eng::ParticleSystem> cupEffect;
    eng::Handle<CSRoundPanel> round;
    eng::Handle<CSGameOverLayer> over;
} g_tour;

// Has the same 44 by 44 size as the slots made in BuildSetSlots, so a cup fits exactly where the
// empty circle was.
const eng::Sprite kWinCup{"icon_trophy", 44, 44};

// Emits all `count` particles at time 0 from a single point, in every direction, with gravity
// pulling them back down. At the top speed of 320 against a pull of 600, a particle going straight
// up peaks after about 0.53 s, some 85 units up, which fits within the lifetime of 0.5 to 0.9 s.
eng::ParticleSystem* UiBurst(eng::Transform* parent, const std::string& name, Vec2 pos, Color a,
                             Color b, int count, int look) {
    eng::GameObject* go = ui::Node(parent, name, pos, {10, 10});
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->startColor = a;
    ps->startColor2 = b;
    ps->randomBetweenColors = true;
    ps->bursts = {{0.f, count}};
    ps->duration = 0.3f;
    ps->startSpeedMin = 120.f;
    ps->startSpeedMax = 320.f;
    ps->startSizeMin = 10.f;
    ps->startSizeMax = 22.f;
    ps->startLifetimeMin = 0.5f;
    ps->startLifetimeMax = 0.9f;
    ps->shape = eng::ParticleSystem::Shape::Point;
    ps->coneAngle = 180.f;
    ps->gravity = eng::Vec3(0, -600, 0);
    ps->gravityModifier = 1.f;
    ps->look = look;
    return ps;
}

// The set slots of both sides under the top bar, the set label and the flying cup.
void BuildSetSlots(const VersusScreens& vs) {
    eng::Transform* h = vs.mainMenu->transform();
    for (int side = 0; side < 2; ++side) {
        bool player = side == 1;
        for (int k = 0; k < 3; ++k) {
            // The competitor's slots count in from the left edge at 40, 92 and 144; the player's
            // sit at -144, -92 and -40 from the right edge. Set 1 is thus leftmost on both sides,
            // and index k in either cup list means set k + 1.
            float x = player ? -40.f - 52.f * static_cast<float>(2 - k)
                             : 40.f + 52.f * static_cast<float>(k);
            std::string name =
                std::string(player ? "PlayerSet_" : "CompetitorSet_") + std::to_string(k + 1);
            eng::Image* slot = ui::Picture(h, name, kSlot, {x, -200}, {44, 44}, Color::White(),
                                           {player ? 1.f : 0.f, 1.f});
            (player ? g_tour.playerCups : g_tour.competitorCups).push_back(slot);
        }
    }
    g_tour.setText = ui::Label(h, "SetText", "SET 1", {0, -222}, {160, 36}, 26, kGold, {0.5f, 1.f});
    eng::Image* cup = ui::Picture(h, "ActionCup", "icon_trophy", {0, 0}, {200, 200});
    // Stays hidden until the controller, which receives it as _actionCup, has a use for it.
    cup->gameObject()->SetActive(false);
    g_tour.actionCup = cup;
    g_tour.cupEffect = UiBurst(h, "CupEffect", {0, 0}, kGold, Color::White(), 40, Look::Star);
}

void BuildRoundPanel(eng::Transform* canvas) {
    eng::Animator* panel = ui::Panel(canvas, "CSRoundPanel", true);
    g_tour.roundPanel = panel;
    eng::Transform* p = panel->transform();
    ui::Picture(p, "RoundCup", "icon_trophy", {0, 170}, {150, 150});
    auto* round = panel->gameObject()->AddComponent<CSRoundPanel>();
    round->_roundText = ui::Label(p, "RoundText", "Round 1", {0, 30}, {500, 110}, 96, kGold);
    ui::Label(p, "RoundNote", "First to win two sets takes the match", {0, -60}, {560, 40}, 28,
              kPale);
    // The panel's link back to its controller is still unset here; BuildController fills it in
    // through this handle.
    g_tour.round = round;
}

// One side of the game-over layer: face, winner's tag and frame, its cups and confetti.
struct OverSideWidgets : CSOverInfo {
    eng::Handle<eng::Text> _nameText;
};
OverSideWidgets OverSide(eng::Transform* p, bool player) {
    OverSideWidgets s;
    // The player is on the right and the competitor on the left, matching the set slots and the
    // score rows.
    float x = player ? 140.f : -140.f;
    s._winRect = ui::Picture(p, player ? "PlayerWinRect" : "CompetitorWinRect", "frame_gold",
                             {x, 150}, {220, 250});
    // The frame and the star tag both start hidden, so neither side looks like the winner before
    // the result is known.
    s._winRect->gameObject()->SetActive(false);
    s._headImage =
        ui::Picture(p, player ? "PlayerHead" : "CompetitorHead", "icon_user", {x, 180}, {120, 120});
    s._nameText =
        ui::Label(p, player ? "OverPlayerName" : "OverCompetitorName", "", {x, 95}, {220, 36}, 26);
    s._winTag = ui::Picture(p, player ? "PlayerWinTag" : "CompetitorWinTag", "icon_star",
                            {x + 80, 260}, {56, 56}, kGold);
    s._winTag->gameObject()->SetActive(false);
    for (int k = 0; k < 3; ++k)
        s._cupImage.push_back(ui::Picture(
            p, std::string(player ? "PlayerCup_" : "CompetitorCup_") + std::to_string(k + 1), kSlot,
            {x - 52.f + 52.f * static_cast<float>(k), 45}, {40, 40}));
    s._particle = UiBurst(p, player ? "PlayerConfetti" : "CompetitorConfetti", {x, 180}, kGold,
                          {0.4f, 0.8f, 1, 1}, 60, Look::Confetti);
    return s;
}

void BuildGameOver(eng::Transform* canvas) {
    eng::Animator* panel = ui::Panel(canvas, "CSGameOverPanel", true);
    g_tour.overPanel = panel;
    eng::Transform* p = panel->transform();
    ui::Frame(p, "CSOverFrame", {0, 0}, {580, 760});
    auto* over = panel->gameObject()->AddComponent<CSGameOverLayer>();
    g_tour.over = over;
    over->_victorySprite = {"button_green", 360, 90};
    over->_defeatSprite = {"button_red", 360, 90};
    over->_cupSprite = {"icon_trophy", 40, 40};
    over->_headSprite = {"icon_user", 120, 120};
    // The sets won, as a row of pips.
    over->_scoreSprites = {{"", 0, 24}, {"pill_gold", 24, 24}, {"pill_gold", 56, 24}};
    over->_resultTag = ui::Picture(p, "ResultTag", "button_green", {0, 310}, {360, 90});
    over->_resultText =
        ui::Label(over->_resultTag->transform(), "ResultText", "", {0, 0}, {360, 90}, 50);
    OverSideWidgets me = OverSide(p, true), rival = OverSide(p, false);
    // Only the CSOverInfo part is copied, which drops _nameText. The name labels are therefore
    // handled apart: the player's gets its fixed text here, while the competitor's is handed to
    // the layer to be filled in.
    over->_player = me;
    over->_competitor = rival;
    me._nameText->text = "YOU";
    over->_competitorNameText = rival._nameText;
    over->_playerWin = ui::Picture(p, "PlayerSetsWon", "", {140, 5}, {0, 24});
    over->_competitorWin = ui::Picture(p, "CompetitorSetsWon", "", {-140, 5}, {0, 24});
    over->_setsText = ui::Label(p, "SetsText", "0 : 0", {0, 150}, {120, 70}, 56, kGold);
    // One row for each set a first-to-two match can need, at y -70, -140 and -210. The bars are
    // added in set order, so _scoreBars[0] belongs to SET 1.
    for (int k = 0; k < 3; ++k) {
        float y = -70.f - 70.f * static_cast<float>(k);
        std::string n = std::to_string(k + 1);
        ui::Picture(p, "SetRow_" + n, "rounded", {0, y}, {480, 58}, {0.05f, 0.08f, 0.2f, 0.8f});
        ui::Label(p, "SetRow_" + n + "_Label", "SET " + n, {0, y}, {140, 40}, 26, kPale);
        ScoreBar bar;
        bar.competitorScoreText =
            ui::Label(p, "SetRow_" + n + "_Competitor", "0", {-160, y}, {120, 48}, 36, kGold);
        bar.playerScoreText =
            ui::Label(p, "SetRow_" + n + "_Player", "0", {160, y}, {120, 48}, 36, kGold);
        over->_scoreBars.push_back(bar);
    }
    ui::Label(p, "CSOverNote", "Back to the bracket...", {0, -320}, {400, 36}, 24, kPale);
}

eng::GameObject* BuildController() {
    eng::GameObject* go = eng::GameObject::Create("TouramentController");
    auto* c = go->AddComponent<ChampionshipsController>();
    WireVersusController(c);
    c->_overPanel = g_tour.overPanel;
    c->_roundPanel = g_tour.roundPanel;
    c->_roundText = g_tour.setText;
    c->_winCup = kWinCup;
    c->_playerCups = g_tour.playerCups;
    c->_competitorCups = g_tour.competitorCups;
    c->_actionCup = g_tour.actionCup;
    c->_cupEffect = g_tour.cupEffect;
    // The panels exist before the controller does, so the back links are made here. Both handles
    // are empty when BuildTournamentScene stopped early, hence the checks.
    if (g_tour.round) g_tour.round->_controller = c;
    if (g_tour.over) g_tour.over->_controller = c;
    return go;
}

}  // namespace

void BuildTournamentScene(ControllerCreator* creator) {
    // Clears the handles of the previous scene. The cup lists are only ever appended to, so
    // without this a second match would have six entries a side, the first three from the old
    // scene.
    g_tour = TournamentScreens{};
    // Needs RegisterTournament to have run first. It comes before the canvas check, so the creator
    // is given the template even when no tournament screens are built.
    if (creator) creator->_touramentController = eng::Resources::Load(kTemplate);
    const VersusScreens& vs = BuildVersusScreens();
    if (!vs.canvas || !vs.mainMenu) return;
    BuildSetSlots(vs);
    BuildRoundPanel(vs.canvas.get());
    BuildGameOver(vs.canvas.get());
}

void RegisterTournament() {
    eng::Resources::Register(kTemplate, BuildController);
    RegisterVenueCardTemplate();  // the tournament's venue page is built before the wager's
    RegisterTournamentAutoplay();
}

}  // namespace swish
