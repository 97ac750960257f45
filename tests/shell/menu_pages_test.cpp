/*
 * Drives the menu from the start scene onward as a player would: load a scene, press buttons by
 * name or queue the back key, run frames, then look at which objects are open, what was stored and
 * what was sent to the native side. MenuTest registers the game for each test and holds the
 * helpers that wait for a scene. Scene changes and panel moves take frames, so checks on them
 * follow a wait, while globals and stored values are read straight after the call that sets them.
 * Stored preferences steer the start, so a test that wants the menu sets New_Guide before it loads
 * StartScene.
 */
#include "shell/menu_pages.h"

#include <algorithm>
#include <functional>

#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/ui/widgets.h"
#include "scenes/registry.h"
#include "services/ad_manager.h"
#include "services/dialogs.h"
#include "services/scene_flow.h"
#include "services/sound_controller.h"
#include "shell/native_desktop.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {
class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The flag is static and outlives the fixture, so it is cleared on both sides of a test; a
        // start made by one test must not decide where the next one goes.
        StartSceneCore::entryChosen = false;
        RegisterGame();
    }
    void TearDown() override {
        StartSceneCore::entryChosen = false;
        EngineTest::TearDown();
    }
    // A later start: straight to the menu, waiting there.
    void EnterMenu() {
        // Must be written before the load: with this value at 0 the start scene goes to the menu,
        // and without it the first start leads to the tutorial.
        eng::PlayerPrefs::SetInt("New_Guide", 0);
        eng::SceneManager::LoadScene("StartScene");
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(ReachScene("MenuScene", 5));
        Frames(2);
    }
    // Runs frames until the named scene is active (or gives up).
    bool ReachScene(const std::string& name, int maxFrames = 400) {
        // The name is checked before each frame, so a scene that is already active costs no
        // frames. With maxFrames 5 there are up to five checks with a frame after each, and the
        // return line makes the sixth.
        for (int i = 0; i < maxFrames; ++i) {
            if (eng::SceneManager::GetActiveScene()->name() == name) return true;
            Frames(1);
        }
        return eng::SceneManager::GetActiveScene()->name() == name;
    }
};
}  // namespace

TEST_F(MenuTest, FirstStartGoesToTheTutorialThroughLoadingAndLaterStartsGoToTheMenu) {
    eng::SceneManager::LoadScene("StartScene");
    ASSERT_TRUE(ReachScene("LoadingScene", 5));
    EXPECT_EQ(GlobalData::share->_playModel, ControllerMode::NewGuide);
    // Needs the default of 400 frames, because the loading screen takes more than 100 before it
    // lets the venue in.
    EXPECT_TRUE(ReachScene("S3"));

    // The later start is played within the same test: the engine is reset and given a new
    // in-memory store, so New_Guide is the only preference this test has put there.
    eng::Engine::Get().Reset();
    eng::PlayerPrefs::Use(eng::KeyValueStore::InMemory());
    eng::PlayerPrefs::SetInt("New_Guide", 0);
    eng::SceneManager::LoadScene("StartScene");
    EXPECT_TRUE(ReachScene("MenuScene", 5));
}

TEST_F(MenuTest, ModeButtonsPickTheirVenueAndReturningReopensTheMainPanel) {
    eng::PlayerPrefs::SetInt("New_Guide", 0);
    // Stored before the menu loads, so that the record label has something to show once the single
    // player page opens.
    eng::PlayerPrefs::SetInt("SR_ThreePoint", 42);
    eng::SceneManager::LoadScene("StartScene");
    ASSERT_TRUE(ReachScene("MenuScene", 5));
    Frames(2);
    ASSERT_TRUE(eng::FindButton("Btn_SinglePlayer"));
    eng::FindButton("Btn_SinglePlayer")->Press();
    Frames(30);
    EXPECT_EQ(eng::GameObject::Find("Record_Three Point")->GetComponent<eng::Text>()->text, "42");
    ASSERT_TRUE(eng::FindButton("Btn_Mode_ThreePoint"));
    eng::FindButton("Btn_Mode_ThreePoint")->Press();
    // No frame runs between the press and these checks: the button sets the mode and venue itself,
    // before the loading starts to show.
    EXPECT_EQ(GlobalData::share->_playModel, ControllerMode::Single);
    EXPECT_EQ(GlobalData::share->_singleType, SingleType::THREE_POINT);
    EXPECT_EQ(GlobalData::share->GameSceneID(), 5);  // the same venue as Free Throw
    EXPECT_TRUE(ReachScene("S5"));
    EXPECT_GT(eng::Time::frameCount, 100);  // the loading screen counted to 100 first
    // Back to the menu asking for a panel that has no page of its own: the main panel.
    GameSceneManager::share->GotoMainMenuScene(MenuType::SinglePalyer);
    ASSERT_TRUE(ReachScene("MenuScene", 5));
    Frames(30);
    EXPECT_NE(eng::GameObject::Find("MainMenuPanel"), nullptr);
    EXPECT_EQ(eng::GameObject::Find("SinglePlayerPanel"), nullptr);
}

TEST_F(MenuTest, SettingsSwitchOnlyOnAChangeAndTruncateTheSlider) {
    eng::PlayerPrefs::SetInt("New_Guide", 0);
    eng::SceneManager::LoadScene("StartScene");
    ASSERT_TRUE(ReachScene("MenuScene", 5));
    Frames(2);
    // The panel is still closed, so it is reached through the Canvas transform and switched on by
    // hand instead of by its menu button.
    auto* panel = eng::GameObject::Find("Canvas")->transform()->Find("SettingsPanel")->gameObject();
    panel->SetActive(true);
    auto* sp = panel->GetComponent<SettingPanel>();
    EXPECT_FLOAT_EQ(sp->_musicBar->value(), 1.f);
    // Music has to be playing first, or the later check that it stopped would prove nothing.
    GameBMGController::share->PlayOutGame();
    sp->MusicSetting(0.4f);  // acts as 0
    // The default of -1 tells a missing value apart from a stored 0.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music", -1), 0);
    EXPECT_FALSE(GameBMGController::share->audioSource->isPlaying());
    // With the music playing and a stored value that already reads as off (any value but
    // 1), a switch to off finds nothing to change: the value is not rewritten and the
    // music is not paused.
    GameBMGController::share->Resume();
    ASSERT_TRUE(GameBMGController::share->audioSource->isPlaying());
    eng::PlayerPrefs::SetInt("Music", 2);
    sp->MusicSetting(0.f);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music", -1), 2);
    EXPECT_TRUE(GameBMGController::share->audioSource->isPlaying());
    // Puts the stored value and the player both in the off state, so that the switch to 1 is a
    // real change and has to start the music again.
    eng::PlayerPrefs::SetInt("Music", 0);
    GameBMGController::share->Pause();
    sp->MusicSetting(1.f);
    EXPECT_TRUE(GameBMGController::share->audioSource->isPlaying());
    // Sound effects are checked by their volume, not by a play state as the music is.
    sp->AudioSetting(0.f);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Audio", -1), 0);
    EXPECT_FLOAT_EQ(GameSoundController::share->thisAudio->volume(), 0.f);
}

TEST_F(MenuTest, TheBackKeyClosesADialogThenReturnsToTheMainPanelThenAsksBeforeQuitting) {
    std::vector<std::string> bridge;
    // The callback holds a reference to the local vector, which is why it is taken off again at
    // the end of the test.
    eng::NativeOutbox::log = [&](const std::string& line) { bridge.push_back(line); };
    // Counts the logged lines that contain the text anywhere, so a message is found whatever else
    // its line carries.
    auto sent = [&](const char* m) {
        return std::count_if(bridge.begin(), bridge.end(),
                             [&](const std::string& l) { return l.find(m) != std::string::npos; });
    };
    auto back = [] {
        eng::Input::Queue(eng::Input::Kind::Back);
        // The frames let the queued key be read and the closing finish before anything is checked.
        Frames(30);
    };
    auto open = [](const char* name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        // A missing object and an inactive one both count as not open.
        return go && go->activeInHierarchy();
    };
    eng::PlayerPrefs::SetInt("New_Guide", 0);
    eng::SceneManager::LoadScene("StartScene");
    ASSERT_TRUE(ReachScene("MenuScene", 5));
    Frames(2);
    // Any page goes back to the main panel, a dialog over it closing first.
    for (const char* entry : {"Btn_Settings", "Btn_SinglePlayer"}) {
        eng::FindButton(entry)->Press();
        Frames(30);
        ASSERT_FALSE(open("MainMenuPanel")) << entry;
        ShowTextDialog(eng::Resources::Load(kTextDialogTemplate),
                       eng::GameObject::FindWithTag("Canvas")->transform(), "a notice");
        Frames(1);
        back();
        // The first press may take only the dialog. The main panel still being closed shows that
        // the page underneath did not go with it.
        EXPECT_EQ(eng::GameObject::Find("TextDialog"), nullptr) << entry;
        EXPECT_FALSE(open("MainMenuPanel")) << entry;
        back();
        EXPECT_TRUE(open("MainMenuPanel")) << entry;
    }
    // Two rounds of two presses have gone by, and none of the four may have asked the native side
    // to quit.
    EXPECT_EQ(sent("exitGame"), 0);
    // On the main panel it asks; back again (or no) keeps the game, yes quits.
    back();
    ConfirmDialog* ask = eng::GameObject::Find("ConfirmDialog")
                             ? eng::GameObject::Find("ConfirmDialog")->GetComponent<ConfirmDialog>()
                             : nullptr;
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->_content->text, "Quit the game?");
    // Back on the question counts as a no: the dialog goes and nothing is sent.
    back();
    EXPECT_EQ(eng::GameObject::Find("ConfirmDialog"), nullptr);
    EXPECT_EQ(sent("exitGame"), 0);
    back();
    ASSERT_NE(eng::FindButton("Btn_DialogConfirm"), nullptr);
    eng::FindButton("Btn_DialogConfirm")->Press();
    // Read with no frame in between, so the message goes out during the press itself, and exactly
    // once.
    EXPECT_EQ(sent("exitGame"), 1);
    eng::NativeOutbox::log = nullptr;
}

// A sub-panel laid over a page (the shop, opened from the page's money bar) is closed on
// its own by one press: the page under it stays, and only the next press leaves the page.
TEST_F(MenuTest, TheBackKeyClosesASubPanelAloneAndLeavesItsPageOpen) {
    auto open = [](const char* name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        return go && go->activeInHierarchy();
    };
    auto back = [] {
        eng::Input::Queue(eng::Input::Kind::Back);
        Frames(30);
    };
    eng::PlayerPrefs::SetInt("New_Guide", 0);
    eng::SceneManager::LoadScene("StartScene");
    ASSERT_TRUE(ReachScene("MenuScene", 5));
    Frames(2);
    eng::FindButton("Btn_SinglePlayer")->Press();
    Frames(30);
    ASSERT_TRUE(open("SinglePlayerPanel"));
    ASSERT_NE(eng::FindButton("Btn_AddCoin"), nullptr);
    eng::FindButton("Btn_AddCoin")->Press();
    Frames(30);
    ASSERT_TRUE(open("Shop"));

    back();
    EXPECT_FALSE(open("Shop"));
    EXPECT_TRUE(open("SinglePlayerPanel"));
    // These two checks rule out the press being handled twice, once by the shop and again by the
    // page or by the quit question.
    EXPECT_FALSE(open("MainMenuPanel"));
    EXPECT_EQ(eng::GameObject::Find("ConfirmDialog"), nullptr);
    back();
    EXPECT_FALSE(open("SinglePlayerPanel"));
    EXPECT_TRUE(open("MainMenuPanel"));
}

// The back key closes the topmost layer, and only that one.
TEST_F(MenuTest, TheBackKeyClosesTheTopmostLayerOnly) {
    // "Object" or "Object/Child/...".
    auto open = [](const char* name) {
        // Splits off the first name and looks the rest up below it: "CSCard_1/Back" finds
        // CSCard_1, then its child Back. Without a slash, find gives npos and substr keeps the
        // whole name.
        std::string path = name;
        size_t slash = path.find('/');
        eng::GameObject* go = eng::GameObject::Find(path.substr(0, slash));
        if (go && slash != std::string::npos) {
            eng::Transform* t = go->transform()->Find(path.substr(slash + 1));
            go = t ? t->gameObject() : nullptr;
        }
        return go && go->activeInHierarchy();
    };
    // Reports a missing button as false, so a chain joined with && stops at the first step that
    // cannot be taken and the case fails at its ASSERT.
    auto click = [](const char* name) {
        eng::Button* b = eng::FindButton(name);
        if (b) b->Press();
        Frames(30);
        return b != nullptr;
    };
    // One layer per case: openIt brings it up from a fresh menu and says whether that worked, and
    // the two lists hold after a single back press. The closed list also names things that must
    // not have appeared, such as ConfirmDialog after a Facebook dialog is closed.
    struct Case {
        const char* layer;
        std::function<bool()> openIt;
        std::vector<const char*> closed, stillOpen;
    } cases[] = {
        {"a notice over a page",
         [&] {
             return click("Btn_Settings") &&
                    ShowTextDialog(eng::Resources::Load(kTextDialogTemplate),
                                   eng::GameObject::FindWithTag("Canvas")->transform(), "n");
         },
         {"TextDialog"},
         {"SettingsPanel"}},
        {"a closable ad over the menu",
         [&] { return AdOverlay::Open("TestAd", "Ad", 0.f, true) != nullptr; },
         {"TestAd"},
         {"MainMenuPanel"}},
        {"the Facebook dialog",
         [&] { return click("Btn_Facebook"); },
         {"FacebookDialog", "ConfirmDialog"},
         {"MainMenuPanel"}},
        {"the Google dialog",
         [&] { return click("Btn_Google"); },
         {"GoogleDialog", "ConfirmDialog"},
         {"MainMenuPanel"}},
        {"the friends ranking over its dialog",
         [&] { return click("Btn_Facebook") && click("Btn_FacebookRank"); },
         {"FacebookRankLayer"},
         {"FacebookDialog"}},
        {"the shop over the ball store",
         [&] { return click("Btn_BallStore") && click("Btn_AddCoin"); },
         {"Shop"},
         {"BallStorePanel"}},
        {"the test purchase over the shop",
         [&] {
             // Has to come before the pack is pressed, since the test purchase dialog belongs to
             // the desktop native side.
             InstallNativeSide(true);
             return click("Btn_Shop") && click("Btn_Pack_coins_pack_2") && open("NativeBilling");
         },
         {"NativeBilling"},
         {"Shop"}},
        {"a turned venue card",
         [&] { return click("Btn_Tournament") && click("Btn_CardInfo") && open("CSCard_1/Back"); },
         {"CSCard_1/Back", "CS_Match"},
         {"CSSelectPanel", "CSCard_1/Front"}},
        {"the tournament search",
         [&] { return click("Btn_Tournament") && click("CSCard_1"); },
         {"CS_Match"},
         {"CSSelectPanel"}},
        {"a page",
         [&] { return click("Btn_SinglePlayer"); },
         {"SinglePlayerPanel"},
         {"MainMenuPanel"}},
        {"the main panel", [&] { return true; }, {}, {"MainMenuPanel", "ConfirmDialog"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.layer);
        // Repeats by hand what a new test would get, so that no case inherits open layers, stored
        // values or the entry flag from the one before it.
        eng::Engine::Get().Reset();
        eng::PlayerPrefs::Use(eng::KeyValueStore::InMemory());
        StartSceneCore::entryChosen = false;
        RegisterGame();
        EnterMenu();
        ASSERT_TRUE(k.openIt());
        Frames(2);
        eng::Input::Queue(eng::Input::Kind::Back);
        Frames(30);
        for (const char* name : k.closed) EXPECT_FALSE(open(name)) << name;
        for (const char* name : k.stillOpen) EXPECT_TRUE(open(name)) << name;
        // An empty closed list marks the main panel case, where back closes nothing and asks
        // instead. Any case added with an empty list gets this check too.
        if (k.closed.empty()) {
            ConfirmDialog* ask = eng::GameObject::FindObjectOfType<ConfirmDialog>();
            ASSERT_TRUE(ask);
            EXPECT_EQ(ask->_content->text, "Quit the game?");
        }
        // Undone after each case, so the purchase case does not leave the desktop side answering
        // in the cases that follow.
        InstallNativeSide(false);
    }
}

TEST_F(MenuTest, AnUnnamedPlayerIsYouAndTheNativeNameShowsAtOnce) {
    EnterMenu();
    // The same label is read before and after the name arrives: the text changes in place within
    // one frame, without the menu being reopened.
    eng::Text* label = eng::GameObject::Find("PlayerName")->GetComponent<eng::Text>();
    EXPECT_EQ(label->text, "You");
    eng::NativeInbox::Deliver("OnMessageGoogleUserName", "Ada");
    Frames(1);
    EXPECT_EQ(label->text, "Ada");
}

TEST_F(MenuTest, TheSinglePlayerPagesBackClearsTheLastMode) {
    EnterMenu();
    eng::FindButton("Btn_SinglePlayer")->Press();
    Frames(30);
    auto rect = [](const char* name) {
        return eng::GameObject::Find(name)->GetComponent<eng::RectTransform>()->CanvasRect();
    };
    // In these rects y is the lower edge and w the height, so y + w is the top. A Back button at y
    // 40 with height 60 ends at 100, and the last mode has to start at 100 or higher; touching is
    // allowed.
    eng::Vec4 back = rect("SinglePlayerPanel_Back"), last = rect("Btn_Mode_ThreePoint");
    EXPECT_LE(back.y + back.w, last.y);  // the Back button's top stays under the last mode
}
