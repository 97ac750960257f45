#pragma once
// The tutorial's venue "S3" as the program builds it on a first start: the
// real venue, camera rig, player's shooter and tutorial screens, driven by
// injected pointer events. Every goal and miss comes from real contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "rules/controller_creator.h"
#include "scenes/game_scene.h"
#include "scenes/registry.h"
#include "scenes/start_scene.h"
#include "scenes/tutorial_scene.h"
#include "shooting/hoop_core.h"
#include "shooting/player_shooter.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"
#include "support/pointer.h"
#include "support/strength.h"
#include "versus/new_guide_controller.h"

using namespace test_pointer;

class TutorialScene : public EngineTest {
protected:
    swish::NewGuideController* guide = nullptr;
    swish::ShootTest* shooter = nullptr;
    swish::GlobalData* gd = nullptr;
    std::vector<std::string> results;    // "CLEAR", "NORMAL", "HOOP", "MISS" in order
    std::vector<std::string> analytics;  // analytics log lines
    std::vector<std::string> bridge;     // bridge request lines

    void SetUp() override {
        EngineTest::SetUp();
        eng::AudioBackend::Install(nullptr);
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        eng::Analytics::sink = [this](const std::string& l) { analytics.push_back(l); };
        eng::NativeOutbox::log = [this](const std::string& l) { bridge.push_back(l); };
        swish::RegisterGame();  // the venues, and the tutorial's templates
        gd = swish::CreateSharedState();
        gd->_playModel = swish::ControllerMode::NewGuide;
        ASSERT_TRUE(eng::SceneManager::LoadScene("S3"));
        eng::Engine::Get().Frame(0.f);  // builds the scene
        Frame();                        // the creator makes the controller, which starts
        Frame();
        guide = dynamic_cast<swish::NewGuideController*>(swish::GameController::share.get());
        ASSERT_TRUE(guide);
        shooter = swish::ShootTest::instance.get();
        ASSERT_TRUE(shooter);
        conns_.push_back(
            swish::ShootBase::EventOnGoal.Subscribe([this](swish::GoalType t, swish::ShootBase*) {
                results.push_back(t == swish::GoalType::CLEAR    ? "CLEAR"
                                  : t == swish::GoalType::NORMAL ? "NORMAL"
                                                                 : "HOOP");
            }));
        conns_.push_back(swish::ShootBase::EventOnFail.Subscribe(
            [this](swish::ShootBase*) { results.push_back("MISS"); }));
    }
    void TearDown() override {
        conns_.clear();
        eng::Analytics::sink = nullptr;
        eng::NativeOutbox::log = nullptr;
        EngineTest::TearDown();
        eng::Time::timeScale = 1.f;
    }

    static void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.f + 0.5f); ++i) Frame();
    }
    /// A tap on the middle of the screen (the guide layer). The shooter takes it for
    /// a short swipe and eases the ball back; `settle` lets that end before a throw.
    static void Tap(bool settle = false) {
        eng::Input::Queue(eng::Input::Kind::Down, At(0.5f, 0.4f));
        eng::Input::Queue(eng::Input::Kind::Up, At(0.5f, 0.4f));
        Frame();
        Frame();
        if (settle) Seconds(0.9f);
    }
    /// Waits for the typed text to end, then taps.
    void TapWhenAsked() {
        for (int i = 0; i < 300 && !guide->_tapEnable; ++i) Frame();
        ASSERT_TRUE(guide->_tapEnable);
        Tap(true);
    }
    bool WaitReady(int maxFrames = 400) {
        for (int i = 0; i < maxFrames && !(shooter->_ballIsReady && shooter->_cameraIsReady); ++i)
            Frame();
        return shooter->_ballIsReady && shooter->_cameraIsReady;
    }
    /// Runs until the next shot resolves; its result, or "" after `seconds`.
    std::string Resolve(float seconds = 8.f) {
        size_t seen = results.size();
        for (int i = 0; i < static_cast<int>(seconds * 60.f) && results.size() == seen; ++i)
            Frame();
        return results.size() == seen ? "" : results.back();
    }
    /// Waits for the ball, swipes and runs the shot to its result.
    std::string Throw(float v, float dx = 0.f) {
        if (!WaitReady()) return "not ready";
        SwipeUp(v, dx);
        return Resolve();
    }
    /// From a fresh start to step 3 through taps and the demonstration swipe (whose
    /// release throws nothing), then the first aimed throw; returns its result.
    /// A swipe a little longer than the planned speed's scores cleanly from the tutorial's spot.
    std::string PlayToFirstShot(float v = SwipeAdding(0.04f), float dx = 0.f) {
        TapWhenAsked();
        EXPECT_EQ(guide->_step, 2);
        if (!WaitReady()) return "not ready";
        SwipeUp(0.34f);
        EXPECT_EQ(guide->_step, 3);
        return Throw(v, dx);
    }
    int Events(const std::string& fragment) const {
        int n = 0;
        for (auto& l : analytics) n += l.find(fragment) != std::string::npos;
        return n;
    }

private:
    std::vector<eng::Connection> conns_;
};
