// The bridge's registered answers: a name it does not listen to is refused rather than
// kept where no message could ever reach it.
#include "platform/services/automation.h"
#include "services/game_sdk_manager.h"
#include "support/engine_fixture.h"

using namespace swish;

TEST_F(EngineTest, AnAnswerToANameTheBridgeDoesNotListenToIsRefused) {
    GameSDKManager* sdk = eng::GameObject::Create("GameSDKManager")->AddComponent<GameSDKManager>();
    Frames(1);
    ASSERT_TRUE(sdk->isActiveAndEnabled());
    int runs = 0;
    auto answer = [&runs](GameSDKManager&, const std::string&) { ++runs; };
    // A misspelt handler, and one that differs only in case.
    for (const char* name : {"OnMessageBilingSuccess", "onmessagebillingsuccess"}) {
        EXPECT_FALSE(GameSDKManager::SetAnswer(name, answer)) << name;
        EXPECT_FALSE(eng::NativeInbox::Deliver(name, "coins_pack_1")) << name;
    }
    EXPECT_EQ(runs, 0);
}
