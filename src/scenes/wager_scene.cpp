/*
 * Builds the wager match's closing screens on top of the shared versus screens and registers the
 * template of the controller that uses them. BuildWagerScene creates the score panel, then the
 * result panel, links the first to the second and keeps handles to both in g_wager. The factory
 * BuildClassicController reads g_wager when it runs, so the panels are stored there before the
 * template is registered. OverSide fills one half of the result panel, and UiBurst supplies its
 * particle effects. VersusResultTitle sets the win or lose heading of both panels when they are
 * enabled.
 */
#include "scenes/wager_scene.h"

#include "art/looks.h"
#include "platform/core/scene.h"
#include "platform/scene/particles.h"
#include "rules/controller_creator.h"
#include "scenes/game_scene.h"
#include "scenes/ui_kit.h"
#include "scenes/versus_scene.h"
#include "services/panel_manager.h"
#include "shooting/effects.h"
#include "state/global_data.h"
#include "versus/classic_model_controller.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

using ui::kGold;

// Carries the panels from BuildWagerScene to the template factory, which takes no arguments and so
// cannot be handed them directly.
struct WagerScreens {
    eng::Handle<eng::Animator> scorePanel, overPanel;
} g_wager;

// One side of the result panel, mirrored for the two sides (competitor left).
void OverSide(eng::Transform* o, OverInfo& info, bool player) {
    // Everything on a side is placed relative to x. The player's fee coin lands at 135 - 55 = 80
    // and its amount at 155; the competitor's land at -190 and -115.
    const float x = player ? 135.f : -135.f;
    const std::string who = player ? "Player" : "Competitor";
    eng::Image* rect =
        ui::Picture(o, who + "WinRect", "glow", {x, 40}, {250, 380}, {1, 0.85f, 0.3f, 0.45f});
    info._winRect = rect;
    info._headImage = ui::Picture(o, who + "Head", "icon_user", {x, 150}, {110, 110},
                                  player ? Color{0.45f, 0.8f, 1, 1} : Color{1, 0.5f, 0.4f, 1});
    // The fixed names are fallbacks: the player's is replaced when global data and a player record
    // exist, while the rival keeps its own.
    std::string name = player ? "YOU" : "Rival";
    if (player && GlobalData::share)
        if (PlayerInfo* p = GlobalData::share->Player()) name = p->name;
    info._nameText = ui::Label(o, who + "OverName", name, {x, 75}, {240, 40}, 28);
    info._cupImage = ui::Picture(o, who + "Cup", "icon_trophy", {x, 5}, {80, 80});
    info._scoreText = ui::Label(o, who + "OverScore", "0", {x, -65}, {220, 70}, 60);
    ui::Picture(o, who + "FeeIcon", "icon_coin", {x - 55, -130}, {40, 40});
    info._feeText = ui::Label(o, who + "Fee", "0", {x + 20, -130}, {140, 44}, 32, kGold);
    eng::Image* tag = ui::Picture(o, who + "WinTag", "pill_green", {x, 215}, {150, 44});
    ui::Label(tag->transform(), who + "WinTag_Label", "WINNER", {0, 0}, {150, 44}, 26);
    info._winTag = tag;
    info._particle = UiBurst(o, who + "Confetti", {x, 150}, false, 60);
    info._goldEffect = UiBurst(o, who + "GoldEffect", {x, -130}, true, 30);
}

// The wiring runs before the names are written because it hands the controller its screens. A
// label that is still absent afterwards is skipped.
eng::GameObject* BuildClassicController() {
    eng::GameObject* go = eng::GameObject::Create("ClassicController");
    auto* c = go->AddComponent<ClassicModelController>();
    WireVersusController(c);
    c->_scorePanel = g_wager.scorePanel;
    c->_overMenu = g_wager.overPanel;
    if (GlobalData::share)
        if (PlayerInfo* p = GlobalData::share->Player())
            if (c->_player.nameText) c->_player.nameText->text = p->name;
    if (c->_competitor.nameText) c->_competitor.nameText->text = "Rival";
    return go;
}

}  // namespace

eng::ParticleSystem* UiBurst(eng::Transform* parent, const std::string& name, Vec2 pos, bool coins,
                             int count) {
    eng::GameObject* go = ui::Node(parent, name, pos, {10, 10});
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->look = coins ? Look::Coin : Look::Confetti;
    ps->blend = eng::ParticleSystem::Blend::Alpha;
    ps->startColor = coins ? Color{1, 0.85f, 0.3f, 1} : Color{1, 0.4f, 0.5f, 1};
    ps->startColor2 = coins ? Color{1, 0.7f, 0.1f, 1} : Color{0.4f, 0.8f, 1, 1};
    ps->randomBetweenColors = true;
    // A single burst at time 0 emits the full count; the settings below spread the particles by
    // speed, size, life and rotation.
    ps->bursts = {{0.f, count}};
    ps->duration = 0.5f;
    ps->shape = eng::ParticleSystem::Shape::Point;
    ps->coneAngle = 70.f;
    ps->startSpeedMin = 180.f;
    ps->startSpeedMax = 420.f;
    ps->startSizeMin = 14.f;
    ps->startSizeMax = 26.f;
    ps->startLifetimeMin = 0.7f;
    ps->startLifetimeMax = 1.2f;
    // In canvas units. A particle sent straight up at 420 peaks after about 0.47 seconds, roughly
    // 98 units high, and is back at its start after 0.93, so the longest-lived ones end below it.
    ps->gravity = {0, -900.f, 0};
    ps->gravityModifier = 1.f;
    ps->startRotationMax = 360.f;
    ps->angularSpeedMax = 360.f;
    ps->space = eng::ParticleSystem::Space::Local;
    return ps;
}

// Reads the result at the moment of showing, since it is not known while the scene is being built.
// Without a text, or when the current controller is not a versus one, the label keeps what it had.
void VersusResultTitle::OnEnable() {
    auto* c = dynamic_cast<MultiModelController*>(GameController::share.get());
    if (text && c) text->text = c->IsPlayerWin() ? "YOU WIN!" : "YOU LOSE";
}

void BuildWagerScene(ControllerCreator* creator) {
    const VersusScreens& vs = BuildVersusScreens();
    // Cleared before the canvas check, so that a build which stops there leaves no panels of an
    // earlier scene behind. In that case nothing is registered and the creator is left untouched.
    g_wager = WagerScreens{};
    if (!vs.canvas) return;
    eng::Transform* canvas = vs.canvas.get();
    // A copy of the handle for the button callbacks, which outlive this function.
    eng::Handle<PanelManager> hm = vs.menuManager;

    // ---- the final score ------------------------------------------------------------------
    eng::Animator* score = ui::Panel(canvas, "ScorePanel", true);
    g_wager.scorePanel = score;
    eng::Transform* s = score->transform();
    ui::Frame(s, "ScoreFrame", {0, 0}, {520, 420});
    auto* sp = score->gameObject()->AddComponent<ScorePanel>();
    sp->_menuManager = vs.menuManager;
    sp->_delay = VersusSettings().scorePanelDelay;
    sp->_title = ui::Picture(s, "ScoreTitleImage", "icon_trophy", {0, 130}, {100, 100});
    // Trophy first, heart second: the same pair the result panel uses below for victory and
    // defeat.
    sp->_titleSprites = {eng::Sprite{"icon_trophy", 100, 100}, eng::Sprite{"icon_heart", 100, 100}};
    auto* st = ui::Label(s, "ScoreTitle", "", {0, 50}, {460, 60}, 48, kGold);
    // The component sits on the panel's own object, so opening the panel is what enables it and
    // refreshes the title.
    score->gameObject()->AddComponent<VersusResultTitle>()->text = st;
    ui::Label(s, "ScoreCompetitorLabel", "RIVAL", {-120, -20}, {200, 40}, 28, {1, 0.5f, 0.4f, 1});
    ui::Label(s, "ScorePlayerLabel", "YOU", {120, -20}, {200, 40}, 28, {0.45f, 0.8f, 1, 1});
    sp->_competitorScore = ui::Label(s, "ScoreCompetitor", "0", {-120, -100}, {200, 100}, 84);
    sp->_playerScore = ui::Label(s, "ScorePlayer", "0", {120, -100}, {200, 100}, 84);
    ui::Label(s, "ScoreVs", ":", {0, -100}, {40, 100}, 84);

    // ---- the result and the pot ---------------------------------------------------------------
    eng::Animator* over = ui::Panel(canvas, "ClassicOverPanel", true);
    g_wager.overPanel = over;
    // This link has to wait until here because the result panel is created after the score panel
    // that leads to it.
    sp->_overPanel = over;
    eng::Transform* o = over->transform();
    ui::Frame(o, "OverFrame", {0, 0}, {580, 760});
    auto* op = over->gameObject()->AddComponent<ClassicOverPanel>();
    op->_titleImage = ui::Picture(o, "OverTitleImage", "icon_trophy", {0, 320}, {90, 90});
    op->_victorySprite = {"icon_trophy", 90, 90};
    op->_defeatSprite = {"icon_heart", 90, 90};
    op->_winCupSprite = {"icon_trophy", 80, 80};
    op->_defeatCupSprite = {"icon_star", 80, 80};
    auto* ot = ui::Label(o, "OverTitle", "", {0, 255}, {460, 60}, 46, kGold);
    over->gameObject()->AddComponent<VersusResultTitle>()->text = ot;
    OverSide(o, op->_competitor, false);
    OverSide(o, op->_player, true);
    op->_prizeText = ui::Label(o, "PotText", "0", {0, -265}, {240, 50}, 40, kGold);
    // The pot's coin belongs to its count: once the pot is paid out both go, leaving no lone coin.
    ui::Picture(op->_prizeText->transform(), "PotIcon", "icon_coin", {0, 50}, {70, 70});
    op->_prizeEffect = UiBurst(o, "PotEffect", {0, -215}, true, 40);
    eng::Handle<ClassicOverPanel> ho = op;
    // Both buttons test their handles when pressed, not when built, and play the click sound
    // before acting on the panel.
    ui::Once(ui::Btn(o, "Btn_Home", "Menu", "button_gray", {-130, -335}, {220, 76}, [ho, hm] {
        if (hm) hm->ButtonClick();
        if (ho) ho->BackToMainMenu();
    }));
    ui::Once(
        ui::Btn(o, "Btn_Replay", "Play again", "button_green", {130, -335}, {220, 76}, [ho, hm] {
            if (hm) hm->ButtonClick();
            if (ho) ho->Replay();
        }));

    // Registration must come before the load, which looks the template up by this name.
    eng::Resources::Register("Prefabs/ClassicController", BuildClassicController);
    if (creator) creator->_classicController = eng::Resources::Load("Prefabs/ClassicController");
}

}  // namespace swish
