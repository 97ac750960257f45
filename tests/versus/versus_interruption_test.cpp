// A call comes in during a wager match: the player's throwing pauses as the
// pause panel does, all sound is held, and nothing resumes until the player does.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/core/scene.h"
#include "platform/input/focus.h"
#include "platform/services/automation.h"
#include "platform/ui/widgets.h"
#include "rules/game_controller.h"
#include "scenes/registry.h"
#include "shell/menu_pages.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

TEST_F(EngineTest, AnInterruptionPausesTheVersusThrowingAndHoldsTheSoundUntilResumed) {
    auto silent = std::make_unique<eng::SilentAudio>();
    eng::SilentAudio* audio = silent.get();
    eng::AudioBackend::Install(std::move(silent));
    RegisterGame();
    StartSceneCore::entryChosen = true;
    eng::SceneManager::LoadScene("StartScene");
    Frames(1);
    ASSERT_TRUE(GlobalData::share);
    GlobalData::share->_playModel = ControllerMode::Classic;
    GlobalData::share->SetGameSceneID(1);
    eng::SceneManager::LoadScene("S1");
    Frames(300);  // past the countdown: both sides throwing
    GameController* c = GameController::share.get();
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->IsPause());

    eng::AppFocus::Set(false);
    Frames(2);
    eng::GameObject* pause = eng::GameObject::Find("VersusPausePanel");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_TRUE(c->IsPause());
    EXPECT_TRUE(audio->allPaused);
    eng::AppFocus::Set(true);
    Frames(30);
    EXPECT_TRUE(c->IsPause());
    EXPECT_TRUE(audio->allPaused);
    eng::Button* resume = eng::FindButton("Btn_Resume");
    ASSERT_NE(resume, nullptr);
    resume->Press();
    Frames(2);
    EXPECT_FALSE(c->IsPause());
    EXPECT_FALSE(audio->allPaused);

    StartSceneCore::entryChosen = false;
    eng::AppControl::Reset();
    eng::AudioBackend::Install(nullptr);
}
