#include "platform/ui/widgets.h"
#include "scenes/registry.h"
#include "shell/menu_pages.h"
#include "shell/scene_flow.h"
#include "shooting/sound_controller.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {
class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartSceneCore::entryChosen = false;
        RegisterGame();
    }
    void TearDown() override {
        StartSceneCore::entryChosen = false;
        EngineTest::TearDown();
    }
    // Runs frames until the named scene is active (or gives up).
    bool ReachScene(const std::string& name, int maxFrames = 400) {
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
    EXPECT_TRUE(ReachScene("S3"));

    eng::Engine::Get().Reset();
    eng::PlayerPrefs::Use(eng::KeyValueStore::InMemory());
    eng::PlayerPrefs::SetInt("New_Guide", 0);
    eng::SceneManager::LoadScene("StartScene");
    EXPECT_TRUE(ReachScene("MenuScene", 5));
}

TEST_F(MenuTest, ModeButtonsPickTheirVenueAndReturningReopensTheMainPanel) {
    eng::PlayerPrefs::SetInt("New_Guide", 0);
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
    auto* panel = eng::GameObject::Find("Canvas")->transform()->Find("SettingsPanel")->gameObject();
    panel->SetActive(true);
    auto* sp = panel->GetComponent<SettingPanel>();
    EXPECT_FLOAT_EQ(sp->_musicBar->value(), 1.f);
    GameBMGController::share->PlayOutGame();
    sp->MusicSetting(0.4f);  // acts as 0
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music", -1), 0);
    EXPECT_FALSE(GameBMGController::share->audioSource->isPlaying());
    eng::PlayerPrefs::DeleteKey("Music");  // a later read would create it as 1 ...
    eng::PlayerPrefs::SetInt("Music", 0);
    sp->MusicSetting(0.f);  // ... but the stored value already matches: nothing is saved or touched
    EXPECT_FALSE(GameBMGController::share->audioSource->isPlaying());
    sp->MusicSetting(1.f);
    EXPECT_TRUE(GameBMGController::share->audioSource->isPlaying());
    sp->AudioSetting(0.f);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Audio", -1), 0);
    EXPECT_FLOAT_EQ(GameSoundController::share->thisAudio->volume(), 0.f);
}
