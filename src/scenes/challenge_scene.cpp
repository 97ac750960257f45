/*
 * Builds the challenge panel and the mission intro, success and failure panels in code, each with
 * its component and with buttons that call back into it. The handles land in one file-wide struct,
 * and WireMissionScreens and SetUpChallenge later hand them to the controllers, so
 * BuildChallengeScreens has to run first for a scene. The numbers of the ladder come from
 * challenge.json, read once through ChallengeSettings, and are split between the screen, which
 * takes the retry cost, and the controller, which takes the scores, the step and the time.
 */
#include "scenes/challenge_scene.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/config_reader.h"
#include "rules/challenge_controller.h"
#include "rules/challenge_screens.h"
#include "scenes/ui_kit.h"
#include "services/panel_manager.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

const Color kGold{1.f, 0.85f, 0.25f, 1.f};
const Color kGreen{0.76f, 1.f, 0.33f, 1.f};
const Color kSoft{0.75f, 0.82f, 1.f, 1.f};

// Holds the latest build alone: a second canvas replaces what the first one left, so a controller
// has to be wired before the next build.
struct ChallengeScreens {
    eng::Handle<eng::Animator> challengeMenu, missionDisplay, missionSucceed, missionFailed;
    eng::Handle<eng::Text> targetText;
    eng::Handle<ChallengeUIManger> ui;
} g_screens;

// Starts from the defaults written in ChallengeConfig, and the reads below replace fields one by
// one, so one bad entry does not cost the good ones. An unreadable file gives the whole set of
// defaults.
ChallengeConfig LoadConfig() {
    ChallengeConfig c;
    eng::ConfigReader r = eng::ConfigReader::Load("challenge.json");
    if (!r.Readable()) {
        eng::Log::Error(r.Error() + "; using the built-in ladder");
        return c;
    }
    // Read into a list of its own, so that a list rejected by the order test leaves the built-in
    // ladder whole.
    std::vector<int> scores;
    if (r.Ints("levelScores", scores, 1, 1, 1000000)) {
        // is_sorted accepts equal neighbours: 60, 60, 130 passes, while 60, 50 is refused and
        // reported.
        if (std::is_sorted(scores.begin(), scores.end()))
            c.levelScores = scores;
        else
            r.Fail("levelScores", "a list of rising scores (the built-in ladder is used)");
    }
    r.Int("gameTime", c.gameTime, 5, 600);
    r.Int("reliveCost", c.reliveCost, 0, 100000);
    r.Int("stepBeyondTable", c.stepBeyondTable, 1, 100000);
    r.LogErrors("using the built-in value");
    return c;
}

// A score card: a caption over a big number, with its three tags hidden.
eng::GameObject* BuildCard(const char* name, const char* caption, const char* sprite) {
    eng::GameObject* go = eng::GameObject::Create(name);
    ui::Rect(go, {0, 0}, {190, 180});
    auto* bg = go->AddComponent<eng::Image>();
    bg->sprite = {sprite, 190, 180};
    auto* card = go->AddComponent<ChallengeScorePage>();
    eng::Transform* t = go->transform();
    ui::Label(t, std::string(name) + "_Caption", caption, {0, 55}, {170, 40}, 26, kSoft);
    card->_scoreText = ui::Label(t, std::string(name) + "_Score", "0", {0, -10}, {180, 80}, 56);
    // The check and the cross occupy the same corner, so whoever shows one has to keep the other
    // hidden.
    card->_successTag =
        ui::Picture(t, std::string(name) + "_Success", "icon_check", {70, 70}, {56, 56}, kGreen);
    card->_failedTag = ui::Picture(t, std::string(name) + "_Failed", "icon_close", {70, 70},
                                   {56, 56}, {1, 0.35f, 0.3f, 1});
    card->_newTag = ui::Picture(t, std::string(name) + "_New", "pill", {0, -70}, {110, 34}, kGold);
    ui::Label(card->_newTag->transform(), std::string(name) + "_NewLabel", "NEXT", {0, 0},
              {110, 34}, 22, {0.1f, 0.1f, 0.2f, 1});
    for (auto* tag : {card->_successTag.get(), card->_failedTag.get(), card->_newTag.get()})
        tag->gameObject()->SetActive(false);
    return go;
}

eng::Button* IconBtn(eng::Transform* parent, const std::string& name, const std::string& label,
                     const std::string& icon, const std::string& sprite, Vec2 pos, Vec2 size,
                     std::function<void()> fn) {
    eng::Button* b = ui::Btn(parent, name, "", sprite, pos, size, std::move(fn));
    if (label.empty()) {
        ui::Picture(b->transform(), name + "_Icon", icon, {0, 0}, {size.y * 0.6f, size.y * 0.6f});
    } else {
        // For a 340 by 96 button the icon is centred at -170 + 40 = -130 and is 52.8 across, while
        // the label is 340 - 80 = 260 wide around 25, so its box begins at -105, right beside the
        // icon. Its text size would be 0.42 * 96 = 40.3 and is held at 32.
        ui::Picture(b->transform(), name + "_Icon", icon, {-size.x / 2 + 40, 0},
                    {size.y * 0.55f, size.y * 0.55f});
        ui::Label(b->transform(), name + "_Label", label, {25, 0}, {size.x - 80, size.y},
                  std::min(size.y * 0.42f, 32.f));
    }
    return b;
}

// Creates the panel, hangs ChallengeUIManger on it and then fills that component's fields piece by
// piece. The component is given two card prefabs, a panel manager and four button panels, one for
// each state of the ladder: new, continued, failed and cleared.
void BuildChallengeMenu(eng::Transform* canvas) {
    const ChallengeConfig& cfg = ChallengeSettings();
    eng::Animator* panel = ui::Panel(canvas, "ChallengeMenu", true);
    g_screens.challengeMenu = panel;
    eng::Transform* p = panel->transform();
    ui::Frame(p, "ChallengeFrame", {0, 0}, {560, 760});
    auto* m = panel->gameObject()->AddComponent<ChallengeUIManger>();
    g_screens.ui = m;
    m->_reliveCost = cfg.reliveCost;
    m->_titleImage =
        ui::Picture(p, "ChallengeTitleImage", "icon_star", {-150, 310}, {80, 80}, kGold);
    m->_newSprite = {"icon_star", 80, 80};
    m->_successSprite = {"icon_check", 80, 80};
    m->_failSprite = {"icon_close", 80, 80};
    ui::Label(p, "ChallengeTitle", "CHALLENGE", {40, 310}, {320, 70}, 48, kGold);
    ui::Label(p, "ChallengeLevelLabel", "LEVEL", {-50, 235}, {160, 56}, 36, kSoft);
    m->_levelText = ui::Label(p, "ChallengeLevel", "1", {70, 235}, {120, 64}, 56);
    m->_newCheckTag = ui::Picture(p, "ChallengeNewCheck", "pill", {0, 175}, {300, 44}, kGreen);
    ui::Label(m->_newCheckTag->transform(), "ChallengeNewCheckLabel", "CHECKPOINT NEXT", {0, 0},
              {300, 44}, 26, {0.1f, 0.15f, 0.1f, 1});
    m->_newCheckTag->gameObject()->SetActive(false);

    m->_pageParent = ui::Node(p, "ChallengeCards", {0, 50}, {560, 190});
    // The path has to be registered before the Load of the same path below. The registered
    // function builds the card in code, so the card is not read from a file.
    eng::Resources::Register("Prefabs/ChallengeTargetCard",
                             [] { return BuildCard("TargetCard", "TARGET", "panel_blue"); });
    eng::Resources::Register("Prefabs/ChallengeSelfCard",
                             [] { return BuildCard("SelfCard", "YOU", "panel"); });
    m->_targetPrefab = eng::Resources::Load("Prefabs/ChallengeTargetCard");
    m->_selfPrefab = eng::Resources::Load("Prefabs/ChallengeSelfCard");

    // The four button panels share the lower part of the screen.
    eng::GameObject* area = ui::Node(p, "ChallengeButtons", {0, -220}, {560, 300});
    // The manager lives outside the screen: it must be alive before the screen opens its first
    // panel.
    auto* bm =
        eng::GameObject::Create("ChallengeButtonManager", canvas)->AddComponent<PanelManager>();
    bm->gameObject()->AddComponent<eng::RectTransform>();
    m->_buttonManager = bm;
    // The callbacks outlive this function, so they capture this handle by value and test it; a
    // click after the component is gone then does nothing.
    eng::Handle<ChallengeUIManger> h = m;
    auto play = [h] {
        if (h) h->Play();
    };
    auto home = [h] {
        if (h) h->GoStartMenu();
    };
    auto reset = [h] {
        if (h) h->ResetGame();
    };
    // Captures by reference, which holds because it is called only while this function runs.
    auto buttons = [&](const char* name) {
        eng::Animator* a = ui::Panel(area->transform(), name, false);
        return a;
    };
    // New ladder: play, home.
    eng::Animator* m1 = buttons("ChallengeMenu1");
    ui::Once(IconBtn(m1->transform(), "Btn_ChallengePlay", "Play", "icon_play", "button_green",
                     {0, 60}, {340, 96}, play));
    ui::Once(IconBtn(m1->transform(), "Btn_ChallengeHome", "", "icon_home", "button_blue", {0, -60},
                     {120, 90}, home));
    // Continued ladder: play on from the checkpoint, start over, home.
    eng::Animator* m2 = buttons("ChallengeMenu2");
    ui::Once(IconBtn(m2->transform(), "Btn_ChallengePlay", "Continue", "icon_play", "button_green",
                     {0, 60}, {340, 96}, play));
    ui::Once(IconBtn(m2->transform(), "Btn_ChallengeStartOver", "Start over", "icon_replay",
                     "button_orange", {-70, -60}, {260, 90}, reset));
    ui::Once(IconBtn(m2->transform(), "Btn_ChallengeHome", "", "icon_home", "button_blue",
                     {150, -60}, {120, 90}, home));
    // Failed level: retry (video or cash), back to the checkpoint, start over, home.
    eng::Animator* m3 = buttons("ChallengeMenu3");
    // Built with ui::Btn and not IconBtn because it carries three things: the label at -45, the
    // picture at 45 and the cost at 95. The cost box is 54 wide, so it ends at 122, inside the
    // button's half width of 125.
    eng::Button* retry = ui::Once(ui::Btn(m3->transform(), "Btn_ChallengeRetry", "", "button_green",
                                          {-95, 75}, {250, 96}, [h] {
                                              if (h) h->RetryLevel();
                                          }));
    ui::Label(retry->transform(), "ChallengeRetryLabel", "Retry", {-45, 0}, {130, 60}, 38);
    m->_reliveImage =
        ui::Picture(retry->transform(), "ChallengeReliveImage", "icon_cash", {45, 0}, {50, 50});
    // Video first, cash second. The picture itself starts out as cash, so it has to be switched
    // when a video is what pays for the retry.
    m->_reliveSprite = {{"icon_video", 56, 56}, {"icon_cash", 50, 50}};
    m->_costImage = ui::Picture(retry->transform(), "ChallengeCostBg", "pill", {95, 0}, {54, 40},
                                {0, 0, 0, 0.35f});
    // Sits inside the cost box, so hiding the box takes the number away too. The 2 is a starting
    // text; the configured cost is in _reliveCost.
    m->_costText =
        ui::Label(m->_costImage->transform(), "ChallengeCost", "2", {0, 0}, {54, 40}, 28);
    eng::Button* back = ui::Once(ui::Btn(m3->transform(), "Btn_ChallengeReturn", "",
                                         "button_orange", {135, 75}, {200, 96}, [h] {
                                             if (h) h->ReturnLevel();
                                         }));
    ui::Label(back->transform(), "ChallengeReturnLabel", "Level", {-25, 0}, {110, 56}, 34);
    m->_returnLevelText =
        ui::Label(back->transform(), "ChallengeReturnLevel", "1", {55, 0}, {70, 56}, 38, kGold);
    ui::Once(IconBtn(m3->transform(), "Btn_ChallengeStartOver", "Start over", "icon_replay",
                     "button_purple", {-70, -45}, {260, 90}, reset));
    ui::Once(IconBtn(m3->transform(), "Btn_ChallengeHome", "", "icon_home", "button_blue",
                     {150, -45}, {120, 90}, home));
    // Cleared level: the coins of the level, next level, home.
    eng::Animator* m4 = buttons("ChallengeMenu4");
    ui::Picture(m4->transform(), "ChallengeRewardIcon", "icon_coin", {-60, 110}, {52, 52});
    m->_rewardText =
        ui::Label(m4->transform(), "ChallengeReward", "0", {40, 110}, {200, 56}, 42, kGold);
    // Play, Continue and Next level share one callback; the button itself passes nothing about
    // which of them was clicked.
    ui::Once(IconBtn(m4->transform(), "Btn_ChallengePlay", "Next level", "icon_play",
                     "button_green", {0, 10}, {340, 96}, play));
    ui::Once(IconBtn(m4->transform(), "Btn_ChallengeHome", "", "icon_home", "button_blue",
                     {0, -100}, {120, 90}, home));
    m->_menu1 = m1;
    m->_menu2 = m2;
    m->_menu3 = m3;
    m->_menu4 = m4;
}

// The reward line of the mission screens: a picture (coin or cash) and an amount.
void RewardLine(eng::Transform* p, const char* prefix, float y, eng::Handle<eng::Image>* image,
                eng::Handle<eng::Text>* text, std::vector<eng::Sprite>* sprites) {
    *image = ui::Picture(p, std::string(prefix) + "RewardImage", "icon_coin", {-60, y}, {60, 60});
    *text = ui::Label(p, std::string(prefix) + "RewardText", "0", {40, y}, {200, 60}, 44, kGold);
    *sprites = {{"icon_coin", 60, 60}, {"icon_cash", 60, 60}};
}

eng::Text* Description(eng::Transform* p, const char* name, float y) {
    eng::Text* t = ui::Label(p, name, "", {0, y}, {480, 150}, 32);
    return t;
}

// Repeats one pattern three times: make the panel, keep its animator in g_screens, add the
// component, fill its fields, and give the buttons a handle to it. A new mission screen also needs
// a member in ChallengeScreens and a line in WireMissionScreens.
void BuildMissionScreens(eng::Transform* canvas) {
    // Intro.
    eng::Animator* display = ui::Panel(canvas, "MissionDisplay", true);
    g_screens.missionDisplay = display;
    eng::Transform* d = display->transform();
    ui::Frame(d, "MissionDisplayFrame", {0, 0}, {540, 560});
    ui::Label(d, "MissionDisplayTitle", "MISSION", {0, 210}, {440, 70}, 52, kGold);
    auto* md = display->gameObject()->AddComponent<MissionDisplay>();
    md->_descText = Description(d, "MissionDisplayDesc", 80);
    // RewardLine writes the picture, the text and the sprite list through the three pointers. The
    // list is coin first, cash second.
    RewardLine(d, "MissionDisplay", -40, &md->_rewardImage, &md->_rewardText, &md->_rewardSprite);
    eng::Handle<MissionDisplay> hd = md;
    ui::Once(IconBtn(d, "Btn_MissionPlay", "Play", "icon_play", "button_green", {0, -170},
                     {300, 96}, [hd] {
                         if (hd) hd->Play();
                     }));
    // A visible way out before playing, which the back key takes too: back to the mission list.
    ui::AsBack(ui::Once(
        IconBtn(d, "Btn_MissionClose", "", "icon_close", "button_red", {220, 230}, {72, 72}, [hd] {
            if (hd) hd->Close();
        })));

    // Success.
    eng::Animator* succeed = ui::Panel(canvas, "MissionSucceed", true);
    g_screens.missionSucceed = succeed;
    eng::Transform* s = succeed->transform();
    ui::Frame(s, "MissionSucceedFrame", {0, 0}, {540, 500});
    ui::Picture(s, "MissionSucceedStar", "icon_star", {0, 170}, {100, 100}, kGold);
    ui::Label(s, "MissionSucceedTitle", "MISSION COMPLETE!", {0, 80}, {500, 70}, 44, kGreen);
    auto* ms = succeed->gameObject()->AddComponent<MissionSucceed>();
    RewardLine(s, "MissionSucceed", -20, &ms->_rewardImage, &ms->_rewardText, &ms->_rewardSprite);
    eng::Handle<MissionSucceed> hs = ms;
    ui::Once(IconBtn(s, "Btn_MissionGoTask", "Collect", "icon_gift", "button_green", {0, -150},
                     {300, 96}, [hs] {
                         if (hs) hs->GoTask();
                     }));

    // Failure.
    eng::Animator* failed = ui::Panel(canvas, "MissionFailed", true);
    g_screens.missionFailed = failed;
    eng::Transform* f = failed->transform();
    ui::Frame(f, "MissionFailedFrame", {0, 0}, {540, 640});
    ui::Label(f, "MissionFailedTitle", "MISSION FAILED", {0, 250}, {480, 70}, 48,
              {1, 0.4f, 0.35f, 1});
    auto* mf = failed->gameObject()->AddComponent<MissionFailed>();
    mf->_descText = Description(f, "MissionFailedDesc", 130);
    RewardLine(f, "MissionFailed", 20, &mf->_rewardImage, &mf->_rewardText, &mf->_rewardSprite);
    eng::Handle<MissionFailed> hf = mf;
    eng::Button* skip =
        ui::Once(ui::Btn(f, "Btn_MissionSkip", "", "button_orange", {0, -90}, {340, 90}, [hf] {
            if (hf) hf->Skip();
        }));
    ui::Label(skip->transform(), "MissionSkipLabel", "Skip", {-80, 0}, {140, 56}, 38);
    ui::Picture(skip->transform(), "MissionSkipCoin", "icon_coin", {20, 0}, {46, 46});
    mf->_skipCostText =
        ui::Label(skip->transform(), "MissionSkipCost", "0", {95, 0}, {110, 56}, 36, kGold);
    ui::Once(IconBtn(f, "Btn_MissionRetry", "Retry", "icon_replay", "button_green", {-80, -210},
                     {240, 90}, [hf] {
                         if (hf) hf->Retry();
                     }));
    ui::Once(
        IconBtn(f, "Btn_MissionHome", "", "icon_home", "button_blue", {120, -210}, {120, 90}, [hf] {
            if (hf) hf->Home();
        }));
}

}  // namespace

// The function's static is filled on the first call and stays for the rest of the run, so later
// changes to the file have no effect until a restart. The returned reference stays valid, which
// lets callers keep it.
const ChallengeConfig& ChallengeSettings() {
    static ChallengeConfig c = LoadConfig();
    return c;
}

void BuildChallengeScreens(eng::Transform* canvas) {
    // Clears what an earlier scene left. targetText is set only when the canvas has a MainMenu
    // with a TargetPanel in it, so without this reset a stale handle could reach the next
    // controller.
    g_screens = ChallengeScreens{};
    BuildChallengeMenu(canvas);
    BuildMissionScreens(canvas);
    // The HUD's target line (shown in the challenge only).
    if (eng::Transform* hud = canvas->Find("MainMenu"))
        if (eng::Transform* target = hud->Find("TargetPanel")) {
            ui::Label(target, "TargetLabel", "TARGET", {-60, 0}, {140, 40}, 26, kSoft);
            g_screens.targetText =
                ui::Label(target, "TargetText", "0", {60, 0}, {140, 40}, 32, kGold);
        }
}

// Needs a non-null controller and a finished build; before the first build the handles it copies
// are empty.
void WireMissionScreens(SingleModelController* c) {
    c->_missionDisplay = g_screens.missionDisplay;
    c->_missionSucceed = g_screens.missionSucceed;
    c->_missionFailed = g_screens.missionFailed;
}

// Links both sides: the controller gets the menu's animator and the target text, and the screen's
// component gets the controller.
void SetUpChallenge(ChallengeController* c) {
    const ChallengeConfig& cfg = ChallengeSettings();
    c->_challengeLevelScores = cfg.levelScores;
    // With the defaults the table ends at 1000 for level ten, and a step of 250 makes level eleven
    // 1250 and level twelve 1500.
    c->_stepBeyondTable = cfg.stepBeyondTable;
    c->_gameTime = cfg.gameTime;
    c->_challengeMenu = g_screens.challengeMenu;
    c->_targetText = g_screens.targetText;
    if (g_screens.ui) g_screens.ui->_controller = c;
}

}  // namespace swish
